/*
 * Builds a fixed input for walk tests: regular files of several sizes and letter cases, hidden
 * entries, nested and empty folders, FIFOs, and links to a file, a folder, outside the tree, back
 * to itself and to nothing.
 */
#include "support/WalkFixture.h"

#include <sys/stat.h>

namespace korvane::test {

SmallWalkTree::SmallWalkTree() {
    tree.file("b.tmp", 10);
    tree.file("a.TMP", 2000);
    tree.file("note.txt");
    tree.file(".hidden.tmp");
    tree.file("sub1/x.tmp");
    tree.file("sub1/deeper/y.tmp");
    tree.file("sub1/deeper/deepest/w.tmp");
    tree.file("sub2/z.tmp");
    tree.folder("empty");
    tree.file("nomatch/inner/v.tmp");
    tree.file(".hiddenDir/h.tmp");
    tree.link("linkToFile.tmp", "b.tmp");
    tree.link("linkToDir", "sub1");
    // outside is declared before tree, so it is built first and its root already exists here.
    tree.link("linkOutside", outside.root());
    tree.link("loop", ".");
    tree.link("sub2/up", "..");
    tree.link("dangling.tmp", "missing");
    ::mkfifo(tree.path("fifo.tmp").c_str(), 0644);
    ::mkfifo(tree.path("sub1/fifo.txt").c_str(), 0644);
    // Each odd name gets a one-byte file, a folder carrying the name and a three-byte file inside
    // it, so the name is tested both as a file and as a folder component.
    for (const char* weird : {"new\nline.tmp", "tab\t.tmp", "star*.tmp", "br[acket.tmp",
                              "back\\slash.tmp", "bad\xFF.tmp", "\xC3\xA9t\xC3\xA9.tmp"}) {
        tree.file(std::string("weird/") + weird, 1);
        tree.folder(std::string("weird/dir ") + weird);
        tree.file(std::string("weird/dir ") + weird + "/in.tmp", 3);
    }
    outside.file("o.tmp");
    root = tree.root() + "/";
}

}  // namespace korvane::test
