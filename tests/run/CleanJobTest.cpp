// A clean fed rows while the scan goes on: when each option disposes of the rows, in which
// order, what it counts and which failures it tells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/CleanJob.h"
#include "support/FakeFileOperations.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

class CleanJobTest : public testing::Test {
protected:
    // Each row is 2048 bytes, so it counts 2 kilobytes: three rows give 6 and four give 8.
    FoundFile row(const std::shared_ptr<const std::string>& folder, const std::string& name) {
        return {folder,
                name,
                2048,
                DeleteOption::Delete,
                static_cast<std::uint32_t>(tree.root().size() + 1),
                1,
                1};
    }
    // The folder text ends with "/", so folder plus name forms the full path, as in the expected
    // paths built from a->data().
    std::shared_ptr<const std::string> folder(const std::string& name) {
        return std::make_shared<const std::string>(tree.path(name) + "/");
    }
    std::vector<std::string> disposedPaths() const {
        std::vector<std::string> paths;
        // calls() lists the paths handed to the fake, in the order it received them.
        for (const FakeFileOperations::Call& call : files.calls()) {
            paths.push_back(call.path);
        }
        return paths;
    }

    TempTree tree;
    FakeFileOperations files{tree.path("trash")};
};

TEST_F(CleanJobTest, DeletionDisposesOfAFoldersRowsOnceTheWalkHasLeftIt) {
    tree.file("a/x.tmp", 2048);
    tree.file("a/y.tmp", 2048);
    tree.file("b/z.tmp", 2048);
    const auto a = folder("a");
    const auto b = folder("b");
    CleanJob clean(DeleteOption::Delete, {}, files, {});

    // Rows of a arrive first and nothing is disposed; when rows of b arrive, a's rows are disposed
    // in their order, and finish handles the rest.
    clean.add({row(a, "x.tmp"), row(a, "y.tmp")});
    EXPECT_TRUE(disposedPaths().empty());
    clean.add({row(b, "z.tmp")});
    EXPECT_EQ(disposedPaths(), (std::vector<std::string>{a->data() + std::string("x.tmp"),
                                                         a->data() + std::string("y.tmp")}));
    clean.finish();
    EXPECT_EQ(disposedPaths().size(), 3u);
    EXPECT_EQ(clean.kilobytesCleaned(), 6u);
    EXPECT_TRUE(clean.everyFileDisposed());
}

TEST_F(CleanJobTest, AMoveOrTheTrashWaitsForTheEndAndKeepsTheOrder) {
    // For Trash and MoveToFolder nothing happens until finish, which then keeps the arrival order
    // a, b, a, c instead of grouping by folder.
    for (const DeleteOption option : {DeleteOption::Trash, DeleteOption::MoveToFolder}) {
        SCOPED_TRACE(static_cast<int>(option));
        FakeFileOperations recorded(tree.path("trash"));
        std::vector<std::string> expected;
        std::vector<FoundFile> rows;
        for (const char* name : {"a/1.tmp", "b/2.tmp", "a/3.tmp", "c/4.tmp"}) {
            const std::string path = tree.file(name, 2048);
            expected.push_back(path);
            const std::size_t slash = std::string(name).find('/');
            rows.push_back(row(folder(std::string(name).substr(0, slash)), name + slash + 1));
        }
        CleanJob clean(option, tree.path("moved"), recorded, {});
        clean.add({rows[0], rows[1]});
        clean.add({rows[2], rows[3]});
        EXPECT_TRUE(recorded.calls().empty());
        clean.finish();
        std::vector<std::string> paths;
        for (const FakeFileOperations::Call& call : recorded.calls()) {
            paths.push_back(call.path);
        }
        EXPECT_EQ(paths, expected);
        EXPECT_EQ(clean.kilobytesCleaned(), 8u);
    }
}

TEST_F(CleanJobTest, TellsTheFilesThatStayAndCountsOnlyTheDisposed) {
    const std::string kept = tree.file("a/kept.tmp", 2048);
    tree.file("a/gone-later.tmp", 2048);
    const auto a = folder("a");
    // failPath makes only kept.tmp fail; missing.tmp has no file at all.
    files.failPath(kept, "Cannot delete it: refused");
    std::vector<std::string> told;
    CleanJob clean(DeleteOption::Delete, {}, files,
                   [&](const FoundFile& file, const DisposalOutcome& outcome) {
                       // The callback receives every row, with an empty reason for gone-later.tmp
                       // and missing.tmp.
                       told.push_back(file.path() + " " + outcome.reason());
                   });
    clean.add({row(a, "kept.tmp"), row(a, "gone-later.tmp"), row(a, "missing.tmp")});
    clean.finish();
    EXPECT_EQ(told, (std::vector<std::string>{kept + " Cannot delete it: refused",
                                              tree.path("a/gone-later.tmp") + " ",
                                              tree.path("a/missing.tmp") + " "}));
    // Only gone-later.tmp adds its 2k, and the failure of kept.tmp makes everyFileDisposed false.
    EXPECT_EQ(clean.kilobytesCleaned(), 2u);
    EXPECT_FALSE(clean.everyFileDisposed());
}

}  // namespace
}  // namespace korvane
