/*
 * Reads a mount table in mountinfo form through libmount, either the process's own from /proc or
 * given text via fmemopen. Both paths share parseStream and entriesOf, and unique_ptr deleters
 * release the libmount objects on every return.
 */
#include "platform/linux/MountTable.h"

#include <libmount.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace korvane {
namespace {

struct TableFree {
    void operator()(libmnt_table* table) const { mnt_unref_table(table); }
};
struct IterFree {
    void operator()(libmnt_iter* iterator) const { mnt_free_iter(iterator); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// A line libmount cannot read is passed over; the rest of the table still counts.
int passOver(libmnt_table*, const char*, int) {
    return 1;
}

std::vector<MountEntry> entriesOf(libmnt_table* table) {
    std::vector<MountEntry> entries;
    const std::unique_ptr<libmnt_iter, IterFree> iterator(mnt_new_iter(MNT_ITER_FORWARD));
    if (!iterator) {
        return entries;
    }
    libmnt_fs* fs = nullptr;
    while (mnt_table_next_fs(table, iterator.get(), &fs) == 0) {
        MountEntry entry;
        entry.device = mnt_fs_get_devno(fs);
        entry.root = text(mnt_fs_get_root(fs));
        entry.mountPoint = text(mnt_fs_get_target(fs));
        entry.fsType = text(mnt_fs_get_fstype(fs));
        entry.source = text(mnt_fs_get_source(fs));
        entry.pseudo = mnt_fs_is_pseudofs(fs) != 0;
        entry.network = mnt_fs_is_netfs(fs) != 0;
        // Only entries with an absolute target are kept, so each mountPoint starts with '/'.
        if (!entry.mountPoint.empty() && entry.mountPoint.front() == '/') {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::vector<MountEntry> parseStream(std::FILE* stream) {
    const std::unique_ptr<libmnt_table, TableFree> table(mnt_new_table());
    if (!table) {
        return {};
    }
    mnt_table_set_parser_errcb(table.get(), passOver);
    // If the stream as a whole fails to parse, the result is an empty list rather than part of the
    // table.
    if (mnt_table_parse_stream(table.get(), stream, "mountinfo") != 0) {
        return {};
    }
    return entriesOf(table.get());
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view mountinfo) {
    // libmount takes the table's format from its first line: lines before the first that
    // reads as mountinfo would make it read the rest as another format, so they go first.
    std::istringstream lines{std::string(mountinfo)};
    std::string line;
    std::string kept;
    bool started = false;
    while (std::getline(lines, line)) {
        unsigned id = 0;
        unsigned parent = 0;
        // The table starts at the first line that begins with two unsigned numbers, as in "36 35
        // 98:0 / /mnt ...". After that every line is kept, and lines libmount cannot read are
        // passed over.
        started = started || std::sscanf(line.c_str(), "%u %u", &id, &parent) == 2;
        if (started) {
            kept += line;
            kept += '\n';
        }
    }
    if (kept.empty()) {
        return {};
    }
    // The stream is declared after kept, so it is closed before the buffer it reads from is
    // destroyed.
    const std::unique_ptr<std::FILE, FileClose> stream(fmemopen(kept.data(), kept.size(), "r"));
    return stream ? parseStream(stream.get()) : std::vector<MountEntry>();
}

std::vector<MountEntry> readMountTable() {
    // The 'e' mode opens the file close-on-exec; when the file cannot be opened, the result is
    // empty.
    const std::unique_ptr<std::FILE, FileClose> stream(std::fopen("/proc/self/mountinfo", "re"));
    return stream ? parseStream(stream.get()) : std::vector<MountEntry>();
}

}  // namespace korvane
