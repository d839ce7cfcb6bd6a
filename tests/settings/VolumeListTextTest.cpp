// The [Volumes] Ticked value: the volumes written as readable text that any mount point, a
// line break or a comma in it included, cannot break, and read back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/VolumeListText.h"

namespace korvane {
namespace {

TEST(VolumeListTextTest, WritesEachVolumeAsFieldsAndReadsItBack) {
    struct Case {
        std::vector<VolumeIdentity> volumes;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"1b2c-33ff", "/dev/sdb1", "/media/me/STICK/"}},
         "uuid=1b2c-33ff device=/dev/sdb1 mount=/media/me/STICK/,"},
        {{{"", "server:/export", "/net/export/"}, {"", "overlay", "/"}},
         "device=server:/export mount=/net/export/,device=overlay mount=/,"},
        {{{"", "//nas/my share", "/mnt/a,b\\c=d/"}},
         "device=//nas/my\\x20share mount=/mnt/a\\x2Cb\\x5Cc=d/,"},
        // A line break would end the settings line; a control byte, DEL and a tab are as bad.
        {{{"", "/dev/sdb1", "/media/me/x\ny\t\x7F/"}},
         "device=/dev/sdb1 mount=/media/me/x\\x0Ay\\x09\\x7F/,"},
        // Other bytes, UTF-8 or not, stand as they are; a literal "\x41" keeps its backslash.
        {{{"", "/dev/sdb1", "/media/caf\xc3\xa9/\xff\\x41/"}},
         "device=/dev/sdb1 mount=/media/caf\xc3\xa9/\xff\\x5Cx41/,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(volumeListText(c.volumes), c.text);
        EXPECT_EQ(parseVolumeList(c.text), c.volumes);
    }
}

TEST(VolumeListTextTest, ReadsAHandEditedValue) {
    // Any field order, a backslash before a plain character, unknown fields and empty entries
    // passed over, no comma after the last entry.
    EXPECT_EQ(parseVolumeList(",mount=/a\\ b/ colour=red uuid=U,,nonsense,device=/dev/x mount=/x/"),
              (std::vector<VolumeIdentity>{{"U", "", "/a b/"}, {"", "/dev/x", "/x/"}}));
}

}  // namespace
}  // namespace korvane
