// The access object of the settings file. Another process may change the file at any time,
// so each read looks at the disk: it reads and parses the file again whenever its stamp
// changed, and each change starts from the file as it is under the lock.
#include "settings/SettingsAccess.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "settings/AtomicFile.h"
#include "settings/UserError.h"
#include "settings/WholeNumber.h"

namespace korvane {
namespace {

constexpr const char* kUnreadable = "it cannot be read, and writing it anew would lose its keys";

}  // namespace

SettingsAccess::SettingsAccess(std::string filePath, std::string displayName)
    : filePath_(std::move(filePath)), displayName_(std::move(displayName)) {}

std::optional<std::string> SettingsAccess::lookUp(std::string_view section, std::string_view key,
                                                  bool whole) const {
    const auto read = [&](const IniDocument& document) {
        return whole ? document.wholeValue(section, key) : document.value(section, key);
    };
    if (batch_)
        return read(*batch_);
    return read(current());
}

const IniDocument& SettingsAccess::current() const {
    static const IniDocument kNoFile;
    const std::optional<FileStamp> stamp = fileStampOf(filePath_);
    if (stamp && lastReading_ && lastReading_->stamp == *stamp)
        return lastReading_->document;
    FileContents contents = readFileContents(filePath_);
    if (contents.status != FileContents::Status::Read) {
        // A file that cannot be read gives the defaults, as a missing one does.
        lastReading_.reset();
        return kNoFile;
    }
    lastReading_ = Reading{contents.stamp, IniDocument::parse(contents.text)};
    return lastReading_->document;
}

std::string SettingsAccess::readText(std::string_view section, std::string_view key,
                                     std::string_view defaultText) const {
    auto value = lookUp(section, key);
    return value ? std::move(*value) : std::string(defaultText);
}

std::string SettingsAccess::readListText(std::string_view section, std::string_view key,
                                         std::string_view defaultText) const {
    auto value = lookUp(section, key, true);
    return value ? std::move(*value) : std::string(defaultText);
}

std::int32_t SettingsAccess::readInteger(std::string_view section, std::string_view key,
                                         std::int32_t defaultValue) const {
    const auto value = lookUp(section, key);
    if (!value)
        return defaultValue;
    return parseSettingsNumber(*value).value_or(defaultValue);
}

bool SettingsAccess::readFlag(std::string_view section, std::string_view key,
                              bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void SettingsAccess::writeText(std::string_view section, std::string_view key,
                               std::string_view value) {
    // A line break in a value would write a second line: a key or section of its own.
    if (!IniDocument::canWrite(section, key, value))
        failWrite("a value may not hold a line break or start a section");
    if (batch_) {
        batchChanged_ = batch_->set(section, key, value) || batchChanged_;
        return;
    }
    const std::optional<SettingsLock> lock = lockForChange();
    if (!lock)
        failWrite(lockFailure());
    const FileContents contents = readFileContents(filePath_);
    // Writing over a file that exists but cannot be read would lose every other key in it.
    if (contents.status == FileContents::Status::Unreadable)
        failWrite(kUnreadable);
    IniDocument document = IniDocument::parse(contents.text);
    if (document.set(section, key, value))
        replaceFile(document, true);
}

void SettingsAccess::writeInteger(std::string_view section, std::string_view key,
                                  std::int32_t value) {
    writeText(section, key, std::to_string(value));
}

void SettingsAccess::writeFlag(std::string_view section, std::string_view key, bool value) {
    writeText(section, key, value ? "1" : "0");
}

void SettingsAccess::removeKey(std::string_view section, std::string_view key) {
    if (batch_) {
        batchChanged_ = batch_->remove(section, key) || batchChanged_;
        return;
    }
    // A missing file has no key to remove: no folder or lock file is made for it.
    if (readFileContents(filePath_).status != FileContents::Status::Read)
        return;
    const std::optional<SettingsLock> lock = lockForChange();
    if (!lock)
        return;
    const FileContents contents = readFileContents(filePath_);
    if (contents.status != FileContents::Status::Read)
        return;
    IniDocument document = IniDocument::parse(contents.text);
    if (document.remove(section, key))
        replaceFile(document, false);
}

void SettingsAccess::beginBatch() {
    if (batch_)
        return;
    // Without the lock the batch still collects its changes, and its commit fails.
    batchLock_ = lockForChange();
    batchLockFailure_ = batchLock_ ? std::string() : lockFailure();
    FileContents contents = readFileContents(filePath_);
    batchUnreadable_ = contents.status == FileContents::Status::Unreadable;
    batchChanged_ = false;
    batch_ = IniDocument::parse(contents.text);
}

void SettingsAccess::commitBatch() {
    if (!batch_)
        return;
    const IniDocument document = std::move(*batch_);
    batch_.reset();
    // Released when this function ends, after the replacement or its failure.
    const std::optional<SettingsLock> lock = std::exchange(batchLock_, std::nullopt);
    if (!batchChanged_)
        return;
    if (batchUnreadable_)
        failWrite(kUnreadable);
    if (!lock)
        failWrite(batchLockFailure_);
    replaceFile(document, true);
}

std::optional<SettingsLock> SettingsAccess::lockForChange() const {
    if (!makeParentFolders(filePath_))
        return std::nullopt;
    return SettingsLock::acquire(settingsLockPath(filePath_));
}

void SettingsAccess::replaceFile(const IniDocument& document, bool reportFailure) const {
    // Under the lock no other replacement is under way: any temporary file is a killed one's.
    removeStaleTemporaries(filePath_);
    if (!replaceFileAtomically(filePath_, document.serialise()) && reportFailure)
        failWrite(std::strerror(errno));
}

std::string SettingsAccess::lockFailure() {
    return errno == EWOULDBLOCK ? "another program is changing it" : std::strerror(errno);
}

void SettingsAccess::failWrite(const std::string& reason) const {
    throw UserError("Unable to write to " + displayName_, filePath_ + ": " + reason);
}

}  // namespace korvane
