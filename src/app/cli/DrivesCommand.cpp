// korvane-cli drives: the drive rows in list order, caption, mount point and drive type.
#include <ostream>

#include "app/cli/CliCommands.h"
#include "platform/Platform.h"
#include "platform/linux/DriveList.h"
#include "posix/TextEscape.h"

namespace korvane::cli {

int runDrives(const Context& context) {
    const Platform platform = createSystemPlatform();
    std::string out;
    for (const Drive& drive : platform.volumes->drives()) {
        out += escapeText(drive.caption) + "\t" + escapeText(drive.mountPoint) + "\t" +
               driveTypeName(drive.type) + "\n";
    }
    context.out << out;
    return kExitOk;
}

}  // namespace korvane::cli
