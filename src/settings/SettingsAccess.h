// The access object of the settings file: reads, writes and removes single keys. Outside a
// batch every read sees the file as it is on disk (parsed once for as long as it stays the
// same) and every change replaces it atomically, holding the file's lock from its read to its
// replacement. One object serves one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/AtomicFile.h"
#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLock.h"

namespace korvane {

class SettingsAccess {
public:
    /// An access object for the file at `filePath`; `displayName` names it in error messages.
    explicit SettingsAccess(std::string filePath, std::string displayName = "KRVANE.INI");

    /// The value of the key, or `defaultText` when the file, the section or the key is missing.
    /// At most the first 1023 characters of a value come back.
    std::string readText(std::string_view section, std::string_view key,
                         std::string_view defaultText) const;
    /// readText without the cut at 1023 characters: the drive and pattern lists are kept whole
    /// however long they grow, so a save never drops an entry.
    std::string readListText(std::string_view section, std::string_view key,
                             std::string_view defaultText) const;
    /// The value read by the settings file's whole-number rule, else `defaultValue`.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    /// True when the whole number read (default 1 or 0) is not 0.
    bool readFlag(std::string_view section, std::string_view key, bool defaultValue) const;

    /// Sets the key, creating the file, the folder, the section or the key as needed; throws
    /// UserError "Unable to write to <display name>" when the file cannot be written.
    void writeText(std::string_view section, std::string_view key, std::string_view value);
    /// Writes the decimal digits of `value`.
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    /// Writes "1" or "0".
    void writeFlag(std::string_view section, std::string_view key, bool value);
    /// Removes the key (every line of it in its section); reports no failure.
    void removeKey(std::string_view section, std::string_view key);

    /// The keys of the table in settings/SettingsKeys.h, each read with its default and written
    /// in its form.
    bool read(const FlagSetting& setting) const {
        return readFlag(setting.key.section, setting.key.name, setting.byDefault);
    }
    std::int32_t read(const NumberSetting& setting) const {
        return readInteger(setting.key.section, setting.key.name, setting.byDefault);
    }
    std::string read(const TextSetting& setting) const {
        return readText(setting.key.section, setting.key.name, setting.byDefault);
    }
    std::string read(const ListSetting& setting) const {
        return readListText(setting.key.section, setting.key.name, "");
    }
    /// A key whose default the reader computes, such as the present moment.
    std::string read(const SettingsKey& key, std::string_view computedDefault) const {
        return readText(key.section, key.name, computedDefault);
    }
    void write(const FlagSetting& setting, bool value) {
        writeFlag(setting.key.section, setting.key.name, value);
    }
    void write(const NumberSetting& setting, std::int32_t value) {
        writeInteger(setting.key.section, setting.key.name, value);
    }
    void write(const TextSetting& setting, std::string_view value) {
        writeText(setting.key.section, setting.key.name, value);
    }
    void write(const ListSetting& setting, std::string_view value) {
        writeText(setting.key.section, setting.key.name, value);
    }
    void write(const SettingsKey& key, std::string_view value) {
        writeText(key.section, key.name, value);
    }
    void remove(const ListSetting& setting) { removeKey(setting.key.section, setting.key.name); }

    /// From here to commitBatch, changes are kept in memory (reads see them) and the disk is
    /// not touched; the file stays locked against other writers for the whole batch. A second
    /// call while a batch is open does nothing.
    void beginBatch();
    /// Writes the batched changes in one atomic replacement (none when nothing changed) and
    /// ends the batch; throws UserError when the file cannot be written (the batch is dropped).
    void commitBatch();

    const std::string& filePath() const { return filePath_; }

private:
    std::optional<std::string> lookUp(std::string_view section, std::string_view key,
                                      bool whole = false) const;
    /// The file's text as it is now, parsed: the last reading while the file's stamp is the
    /// one it had then; empty when the file is missing or unreadable.
    const IniDocument& current() const;
    /// Creates the file's folder and takes the file's lock; nothing when either fails.
    std::optional<SettingsLock> lockForChange() const;
    void replaceFile(const IniDocument& document, bool reportFailure) const;
    /// Why the lock was not had, read from errno right after the attempt.
    static std::string lockFailure();
    /// Throws "Unable to write to <display name>" with the path and `reason` as its detail.
    [[noreturn]] void failWrite(const std::string& reason) const;

    std::string filePath_;
    std::string displayName_;
    std::optional<IniDocument> batch_;
    bool batchChanged_ = false;     ///< whether the batch changed the text at all
    bool batchUnreadable_ = false;  ///< the file existed but could not be read: refuse to write
    std::optional<SettingsLock> batchLock_;  ///< held from beginBatch to commitBatch
    std::string batchLockFailure_;           ///< why beginBatch did not get the lock

    struct Reading {
        FileStamp stamp;
        IniDocument document;
    };
    /// The last reading outside a batch: a load reads some thirty keys, and a file read and
    /// parsed once serves them all.
    mutable std::optional<Reading> lastReading_;
};

}  // namespace korvane
