// The saved list of found files: every byte of a path comes back, and a list that is not ours,
// damaged or cut short is refused whole.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "clean/FoundFileList.h"

namespace korvane {
namespace {

// Builds a row the way a scan would: the folder text is root followed by the part below it, and
// rootLength marks where the root ends, so row("/media/x/", "a\tb/new\nline/", ...) gives a 9-byte
// root inside a longer folder.
FoundFile row(std::string root, const std::string& below, std::string name, std::uint64_t size,
              std::uint64_t device, std::uint64_t inode, std::uint64_t changeTime = 0) {
    FoundFile file;
    // Each call makes its own shared folder string, so the rows written here never share one; any
    // sharing seen after reading comes from the reader.
    file.directory = std::make_shared<const std::string>(root + below);
    file.rootLength = static_cast<std::uint32_t>(root.size());
    file.name = std::move(name);
    file.sizeBytes = size;
    file.device = device;
    file.inode = inode;
    file.changeTime = changeTime;
    return file;
}

TEST(FoundFileListTest, KeepsEveryByteOfEveryRow) {
    // The rows reach the edges of the format: tabs, newlines, backslashes, control bytes and
    // invalid UTF-8 in folders and names, the largest 64-bit inode and change time, a zero size
    // and a relative root.
    const std::vector<FoundFile> rows = {
        row("/tmp/", "", "a.tmp", 1536, 2049, 17, 1700000000123456789u),
        row("/media/x/", "a\tb/new\nline/", "back\\slash \x01\x7F.tmp", 0, 1, 18446744073709551615u,
            18446744073709551615u),
        row("/media/x/", "a\tb/new\nline/", "\xFF\xC3(bad) \xC3\xBC [*?].tmp", 5, 1, 3),
        row("relative/", "", "x", 1, 0, 1),
    };

    const std::string text = writeFoundFileList(rows);
    const FoundFileListReading reading = readFoundFileList(text);

    ASSERT_EQ(reading.error, "");
    // Fields come in the order device, inode, size, change time, root, folder below the root,
    // name; an empty part below the root leaves two tabs side by side.
    EXPECT_TRUE(text.starts_with(
        "korvane found files 2\n2049\t17\t1536\t1700000000123456789\t/tmp/\t\ta.tmp\n"));
    // The last line counts the rows, which is how a list cut short is told from a whole one.
    EXPECT_TRUE(text.ends_with("\nend 4\n"));
    ASSERT_EQ(reading.rows.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(*reading.rows[index].directory, *rows[index].directory);
        EXPECT_EQ(reading.rows[index].rootLength, rows[index].rootLength);
        EXPECT_EQ(reading.rows[index].name, rows[index].name);
        EXPECT_EQ(reading.rows[index].sizeBytes, rows[index].sizeBytes);
        EXPECT_EQ(reading.rows[index].device, rows[index].device);
        EXPECT_EQ(reading.rows[index].inode, rows[index].inode);
        EXPECT_EQ(reading.rows[index].changeTime, rows[index].changeTime);
    }
    // Rows of one folder share its text, as a scan's do.
    EXPECT_EQ(reading.rows[1].directory, reading.rows[2].directory);
    // A list of no rows is still whole: a header and an end line that says 0.
    EXPECT_EQ(readFoundFileList(writeFoundFileList({})).error, "");
    std::istringstream stream(text);
    std::vector<std::string> names;
    // The stream form hands each row to the callback as it is read and returns only the error
    // text, empty on success.
    EXPECT_EQ(readFoundFileList(stream, [&](FoundFile&& file) { names.push_back(file.name); }), "");
    EXPECT_EQ(names.size(), rows.size());
}

TEST(FoundFileListTest, RefusesAListThatIsNotWhole) {
    const std::string header = "korvane found files 2\n";
    // A well-formed row, which the cases below break one field at a time or wrap in a broken
    // header or end line.
    const std::string line = "1\t2\t3\t4\t/tmp/\tsub/\tx.tmp\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    // Each reason is matched as a part of the error text, not the whole of it. Version 1 rows have
    // six fields, without the change time, and get their own message; '.' and empty components are
    // refused under the same message as '..'.
    const Case cases[] = {
        {"", "not a list of found files"},
        {"/tmp/\tx.tmp\t1k\n", "not a list of found files"},
        {"korvane found files 3\nend 0\n", "another version"},
        {"korvane found files 1\n1\t2\t3\t/tmp/\t\tx.tmp\nend 1\n",
         "written by an older version of korvane-cli and must be saved again"},
        {header, "cut short"},
        {header + line, "cut short"},
        {header + line + "end 1", "cut short"},
        {header + line + "end 2\n", "holds 1 rows where its last line says 2"},
        {header + line + "end 1\nmore\n", "last line is damaged"},
        {header + "1\t2\t3\t/tmp/\t\tx.tmp\nend 1\n", "line 2: a row does not have seven fields"},
        {header + "1\t2\tbig\t4\t/tmp/\t\tx.tmp\nend 1\n", "not a number"},
        {header + "1\t-2\t3\t4\t/tmp/\t\tx.tmp\nend 1\n", "not a number"},
        {header + "1\t2\t3\t-4\t/tmp/\t\tx.tmp\nend 1\n", "not a number"},
        {header + "1\t2\t3\t4\t/tmp/\t\tx\\q.tmp\nend 1\n", "broken escape"},
        {header + "1\t2\t3\t4\t/tmp/\t\tx\\x4.tmp\nend 1\n", "broken escape"},
        {header + "1\t2\t3\t4\t/tmp\t\tx.tmp\nend 1\n", "does not end in '/'"},
        {header + "1\t2\t3\t4\t/tmp/\tsub\tx.tmp\nend 1\n", "does not end in '/'"},
        {header + "1\t2\t3\t4\t/tmp/\t\ta/b\nend 1\n", "holds '/'"},
        {header + "1\t2\t3\t4\t/tmp/\t\t\nend 1\n", "name is empty"},
        // A NUL ends the path where the kernel reads it: "..\0x/" would pass for a folder
        // "..\0x" here and climb out of the starting folder there.
        {header + "1\t2\t3\t4\t/tmp/\t..\\x00x/\tx.tmp\nend 1\n", "NUL byte"},
        {header + "1\t2\t3\t4\t/tmp/\t\tx.tmp\\x00/etc/passwd\nend 1\n", "NUL byte"},
        {header + "1\t2\t3\t4\t/tmp\\x00/\t\tx.tmp\nend 1\n", "NUL byte"},
        {header + "1\t2\t3\t4\t/tmp/\t\tx" + std::string(1, '\0') + ".tmp\nend 1\n", "NUL byte"},
        {header + "1\t2\t3\t4\t/tmp/\t../\tx.tmp\nend 1\n", "'..' component"},
        {header + "1\t2\t3\t4\t/tmp/\tsub/../../\tx.tmp\nend 1\n", "'..' component"},
        {header + "1\t2\t3\t4\t/tmp/\t./\tx.tmp\nend 1\n", "'..' component"},
        {header + "1\t2\t3\t4\t/tmp/\tsub//\tx.tmp\nend 1\n", "'..' component"},
        {header + "1\t2\t3\t4\t/tmp/\t\t..\nend 1\n", "'..' component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FoundFileListReading reading = readFoundFileList(c.text);
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << reading.error;
        // Refused whole: rows parsed before the fault are not handed back.
        EXPECT_TRUE(reading.rows.empty());
        // Read from a stream, line by line, the same.
        std::istringstream stream(c.text);
        // The stream reader must reach the very same error, so a list is judged alike whichever
        // way it is read.
        EXPECT_EQ(readFoundFileList(stream, [](FoundFile&&) {}), reading.error);
    }
}

}  // namespace
}  // namespace korvane
