// Drives for tests, mapped to folders.
#include "support/FakeVolumes.h"

#include <cctype>
#include <utility>

namespace korvane {

// addDrive('C', "/tmp/x") stores letter 'c', root "/tmp/x/" and caption "c: [/tmp/x/]". A letter
// that is already present adds a second row instead of replacing the first.
void FakeVolumes::addDrive(char letter, std::string root, std::optional<std::uint64_t> freeBytes,
                           std::string caption, DriveType type) {
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (caption.empty()) {
        caption = std::string(1, letter) + ": [" + root + "]";
    }
    FakeDrive fake;
    fake.drive = Drive{letter, std::move(caption), std::move(root), type, {}, {}};
    fake.freeBytes = freeBytes;
    drives_.push_back(std::move(fake));
}

// Every row with the lowercased letter is changed. An unknown letter changes nothing.
void FakeVolumes::setFreeBytes(char letter, std::optional<std::uint64_t> freeBytes) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (FakeDrive& fake : drives_) {
        if (fake.drive.letter == letter) {
            fake.freeBytes = freeBytes;
        }
    }
}

std::vector<Drive> FakeVolumes::drives() const {
    std::vector<Drive> rows;
    rows.reserve(drives_.size());
    for (const FakeDrive& fake : drives_) {
        rows.push_back(fake.drive);
    }
    return rows;
}

// Drive numbers count from 'a' as 1, so 'c' is 3. With duplicate letters the first row wins, and
// an unknown number gives null.
const FakeVolumes::FakeDrive* FakeVolumes::find(int driveNumber) const {
    for (const FakeDrive& fake : drives_) {
        if (fake.drive.letter - 'a' + 1 == driveNumber) {
            return &fake;
        }
    }
    return nullptr;
}

std::string FakeVolumes::driveRoot(int driveNumber) const {
    const FakeDrive* fake = find(driveNumber);
    return fake ? fake->drive.mountPoint : std::string();
}

std::optional<std::uint64_t> FakeVolumes::freeBytes(int driveNumber) const {
    const FakeDrive* fake = find(driveNumber);
    return fake ? fake->freeBytes : std::nullopt;
}

// Roots "/m/" and "/m/d/" with path "/m/d/f" give the drive of "/m/d/" because it is longer.
// "/m/d" itself also matches "/m/d/", but "/m/dx" does not.
int FakeVolumes::driveNumberOf(const std::string& path) const {
    const FakeDrive* best = nullptr;
    for (const FakeDrive& fake : drives_) {
        const std::string& root = fake.drive.mountPoint;
        const bool holds = path.starts_with(root) || path + "/" == root;
        if (holds && (!best || root.size() > best->drive.mountPoint.size())) {
            best = &fake;
        }
    }
    return best ? best->drive.letter - 'a' + 1 : 0;
}

}  // namespace korvane
