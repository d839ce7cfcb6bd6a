/*
 * Keeps each lane's rows as fixed Row records. Folder entries are shared with the previous row
 * when they match, devices become small indices, and names are packed into 64 KiB blocks. A name's
 * place holds its block index in the upper 32 bits and its offset in the lower 32 bits. takeFront
 * rebuilds FoundFile rows and frees the folders and blocks that lie before the front row of every
 * lane.
 */
#include "model/RowStore.h"

#include <algorithm>
#include <cstring>

namespace korvane {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr unsigned char kLongName = 255;

// Example: block 2 at offset 100 gives (2 << 32) | 100; nameAt splits it back with >> 32 and &
// 0xFFFFFFFF.
constexpr std::uint64_t placeOf(std::size_t block, std::size_t offset) {
    return (static_cast<std::uint64_t>(block) << 32) | offset;
}

}  // namespace

std::uint32_t RowStore::folderOf(const std::shared_ptr<const std::string>& directory,
                                 std::uint32_t rootLength, DeleteOption iconOption) {
    if (!folders_.empty()) {
        const Folder& last = folders_.back();
        // Only the last entry is compared, and shared_ptr equality compares the pointer, not the
        // text; a folder that comes back after another gets a new entry.
        if (last.text == directory && last.rootLength == rootLength &&
            last.iconOption == iconOption) {
            // Folder numbers count from the first entry ever added, so a row's number stays valid
            // after front entries are popped.
            return folderBase_ + static_cast<std::uint32_t>(folders_.size() - 1);
        }
    }
    folders_.push_back({directory, rootLength, iconOption});
    return folderBase_ + static_cast<std::uint32_t>(folders_.size() - 1);
}

std::uint32_t RowStore::deviceOf(std::uint64_t device) {
    // A walk stays on one filesystem, so the device is nearly always the last one.
    if (!devices_.empty() && devices_.back() == device) {
        return static_cast<std::uint32_t>(devices_.size() - 1);
    }
    // try_emplace keeps the number already given to a device that was seen before but is not the
    // last one.
    const auto [entry, added] =
        deviceNumbers_.try_emplace(device, static_cast<std::uint32_t>(devices_.size()));
    if (added) {
        devices_.push_back(device);
    }
    return entry->second;
}

std::uint64_t RowStore::storeName(std::string_view name) {
    // Example: a 10-byte name needs 11 bytes, while a 300-byte name needs 1 + 4 + 300 = 305 bytes.
    const std::size_t header = name.size() < kLongName ? 1 : 1 + sizeof(std::uint32_t);
    const std::size_t needed = header + name.size();
    char* at = nullptr;
    std::uint64_t place = 0;
    if (needed > kBlockSize) {
        // A block of its own, taken as full, so the blocks stay in the order of their rows.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(needed));
        current_ = blocks_.size() - 1;
        // Marking the block as full makes the next name, which needs at least one byte, start a
        // fresh block.
        currentUsed_ = kBlockSize;
        at = blocks_.back().get();
        place = placeOf(current_, 0);
    } else {
        // A name that does not fit in the rest of the current block starts a new one, and that
        // rest stays unused.
        if (blocks_.empty() || currentUsed_ + needed > kBlockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            current_ = blocks_.size() - 1;
            currentUsed_ = 0;
        }
        at = blocks_[current_].get() + currentUsed_;
        place = placeOf(current_, currentUsed_);
        currentUsed_ += needed;
    }
    if (name.size() < kLongName) {
        *at = static_cast<char>(name.size());
    } else {
        *at = static_cast<char>(kLongName);
        const auto length = static_cast<std::uint32_t>(name.size());
        std::memcpy(at + 1, &length, sizeof length);
    }
    std::memcpy(at + header, name.data(), name.size());
    return place;
}

std::string RowStore::nameAt(std::uint64_t place) const {
    const char* at = blocks_[place >> 32].get() + (place & 0xFFFFFFFFu);
    // Reading the byte as unsigned keeps lengths from 128 to 254 from turning negative.
    std::size_t length = static_cast<unsigned char>(*at);
    ++at;
    if (length == kLongName) {
        std::uint32_t longLength = 0;
        std::memcpy(&longLength, at, sizeof longLength);
        length = longLength;
        at += sizeof longLength;
    }
    return std::string(at, length);
}

void RowStore::add(std::size_t lane, const std::shared_ptr<const std::string>& directory,
                   std::string_view name, std::uint64_t sizeBytes, DeleteOption iconOption,
                   std::uint32_t rootLength, std::uint64_t device, std::uint64_t inode,
                   std::uint64_t changeTime) {
    lanes_[lane].push_back({sizeBytes, inode, changeTime, storeName(name),
                            folderOf(directory, rootLength, iconOption), deviceOf(device)});
}

std::vector<FoundFile> RowStore::takeFront(std::size_t count, std::size_t lane) {
    std::deque<Row>& rows = lanes_[lane];
    std::vector<FoundFile> taken;
    taken.reserve(std::min(count, rows.size()));
    while (taken.size() < count && !rows.empty()) {
        const Row& row = rows.front();
        const Folder& folder = folders_[row.folder - folderBase_];
        taken.push_back({folder.text, nameAt(row.name), row.sizeBytes, folder.iconOption,
                         folder.rootLength, devices_[row.device], row.inode, row.changeTime});
        rows.pop_front();
    }
    // What the first row still kept in any lane needs, and all after it, stays.
    bool anyLeft = false;
    std::uint32_t firstFolder = 0;
    std::uint64_t firstBlock = 0;
    for (const std::deque<Row>& other : lanes_) {
        if (!other.empty()) {
            const Row& front = other.front();
            // Folders and blocks are filled in the order rows were added. So everything before the
            // smallest front folder and front block over all lanes served only rows that were
            // already taken.
            firstFolder = anyLeft ? std::min(firstFolder, front.folder) : front.folder;
            firstBlock = anyLeft ? std::min(firstBlock, front.name >> 32) : front.name >> 32;
            anyLeft = true;
        }
    }
    if (!anyLeft) {
        // With no rows left, clear() also restarts the folder numbering at zero, which is only
        // possible because no Row refers to an old number.
        clear();
        return taken;
    }
    while (folderBase_ < firstFolder) {
        folders_.pop_front();
        ++folderBase_;
    }
    // Walks back from the block before firstBlock and stops at one already freed by an earlier
    // call. Example: firstBlock 3 with block 0 already freed resets 2 and 1, then stops.
    for (std::size_t block = firstBlock; block-- > 0 && blocks_[block];) {
        blocks_[block].reset();
    }
    return taken;
}

void RowStore::clear() {
    for (std::deque<Row>& rows : lanes_) {
        // Assigning a new deque releases its storage, which clear() on the deque need not do.
        rows = std::deque<Row>();
    }
    folderBase_ = 0;
    folders_ = decltype(folders_)();
    devices_ = decltype(devices_)();
    deviceNumbers_ = decltype(deviceNumbers_)();
    blocks_ = decltype(blocks_)();
    current_ = 0;
    currentUsed_ = 0;
}

}  // namespace korvane
