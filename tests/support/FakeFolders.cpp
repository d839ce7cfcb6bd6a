// Well-known folders for tests, inside a base folder.
#include "support/FakeFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "posix/Locations.h"
#include "posix/PathText.h"

namespace korvane {
namespace {

// Adds one '/' when the path lacks one: "" gives "/", "a" gives "a/", and "a/" is unchanged.
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// The mkdir result is ignored, so a folder that already exists is fine. Parent folders are not
// created.
void makeFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
}

}  // namespace

// Only the config folder and the three special folders are created; Cleaned and autostart are not.
// Each special folder starts as one walk that names only its folder.
FakeFolders::FakeFolders(const std::string& baseDirectory) {
    const std::string base = withoutTrailingSlashes(baseDirectory);
    configDirectory_ = base + "/config";
    movedFilesFolder_ = base + "/Cleaned";
    autostartDirectory_ = base + "/autostart";
    makeFolder(configDirectory_);
    const char* names[] = {"/Temp/", "/Temporary Internet Files/", "/Cookies/"};
    // names is paired with walks_ by index: 0 is Temp, 1 is the cache, 2 is the cookies.
    for (std::size_t index = 0; index < walks_.size(); ++index) {
        walks_[index] = {{base + names[index], {}, {}}};
        makeFolder(walks_[index].front().folder);
    }
}

void FakeFolders::setBuiltInFolder(SpecialFolder folder, std::string path) {
    setBuiltInWalks(folder, {{withSlash(std::move(path)), {}, {}}});
}

void FakeFolders::setBuiltInWalks(SpecialFolder folder, std::vector<SpecialFolderWalk> walks) {
    // The SpecialFolder value is used directly as the index into walks_.
    walks_[static_cast<std::size_t>(folder)] = std::move(walks);
}

void FakeFolders::setCurrentDirectory(std::string path) {
    currentDirectory_ = withSlash(std::move(path));
}

std::vector<SpecialFolderWalk> FakeFolders::builtInWalks(SpecialFolder folder) const {
    return walks_[static_cast<std::size_t>(folder)];
}

// Without a set directory, the process's own directory is used with a final '/'. When that cannot
// be found, the answer is "./".
std::string FakeFolders::currentDirectory() const {
    if (!currentDirectory_.empty()) {
        return currentDirectory_;
    }
    const std::string current = korvane::currentDirectory();
    return current.empty() ? std::string("./") : withSlash(current);
}

}  // namespace korvane
