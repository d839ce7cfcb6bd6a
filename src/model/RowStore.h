// Found-files rows kept compactly while a run holds many of them: each folder's text once, the
// names packed one after another in large blocks, and per row only its size, its identity and
// where its folder and name are (40 bytes and the name's length, where a FoundFile takes 80
// bytes and a name longer than 15 bytes a block of its own). The rows come out in the order
// they went in, as FoundFile rows again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/FoundFile.h"

namespace korvane {

class RowStore {
public:
    explicit RowStore(std::size_t lanes = 1) : lanes_(lanes) {}

    /// Adds a row after the others of its lane. Rows of one folder share the folder's entry
    /// when they come one after another (in any lanes) with the same folder text object.
    void add(std::size_t lane, const std::shared_ptr<const std::string>& directory,
             std::string_view name, std::uint64_t sizeBytes, DeleteOption iconOption,
             std::uint32_t rootLength, std::uint64_t device, std::uint64_t inode,
             std::uint64_t changeTime);
    void add(const FoundFile& row) {
        add(0, row.directory, row.name, row.sizeBytes, row.iconOption, row.rootLength, row.device,
            row.inode, row.changeTime);
    }

    std::size_t size(std::size_t lane = 0) const { return lanes_[lane].size(); }
    bool empty(std::size_t lane = 0) const { return lanes_[lane].empty(); }

    /// Takes up to `count` rows off the front of the lane, in order, and frees the folders and
    /// names that no row of any lane uses any more.
    std::vector<FoundFile> takeFront(std::size_t count, std::size_t lane = 0);

    /// Removes every row and frees the memory.
    void clear();

private:
    struct Row {
        std::uint64_t sizeBytes;
        std::uint64_t inode;
        std::uint64_t changeTime;
        std::uint64_t name;  // the name's block and its place in it
        std::uint32_t folder;
        std::uint32_t device;
    };
    struct Folder {
        std::shared_ptr<const std::string> text;
        std::uint32_t rootLength;
        DeleteOption iconOption;
    };

    std::uint32_t folderOf(const std::shared_ptr<const std::string>& directory,
                           std::uint32_t rootLength, DeleteOption iconOption);
    std::uint32_t deviceOf(std::uint64_t device);
    std::uint64_t storeName(std::string_view name);
    std::string nameAt(std::uint64_t place) const;

    std::vector<std::deque<Row>> lanes_;
    // The folders in the order added; a row's folder number counts from the first ever added,
    // and `folderBase_` is the number of the front entry (those before it are freed).
    std::deque<Folder> folders_;
    std::uint32_t folderBase_ = 0;
    std::vector<std::uint64_t> devices_;
    std::unordered_map<std::uint64_t, std::uint32_t> deviceNumbers_;
    // The names, each after its length (one byte, or 255 and four bytes), in blocks in the
    // order they were added; a name too long for a block gets one of its own. Blocks before
    // those of every lane's front row are freed.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t current_ = 0;  // the block being filled
    std::size_t currentUsed_ = 0;
};

}  // namespace korvane
