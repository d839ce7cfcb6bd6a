/*
 * Settles the files that cleans stopped partway left open in the journal: each open file is looked
 * for on disk and given the fate its place implies. settleJournal builds one LostFile per open
 * file in the same order and asks FileOperations::locate for their places. It turns each found
 * place into a fate with fateFromPlace and writes them all in one settle call.
 */
#include "run/JournalUpkeep.h"

#include <map>

#include "journal/Journal.h"

namespace korvane {
namespace {

/// The reason of a file a killed clean never reached.
constexpr const char* kCleanEndedBefore = "The clean ended before this file";

FileFateRecord fateFromPlace(const JournalFile& file, DeleteOption mode, const FoundPlace& place) {
    FileFateRecord record;
    record.file = file.id;
    record.sizeBytes = file.sizeBytes;
    using Where = FoundPlace::Where;
    // Still at its first place: the clean never reached it, whatever the mode.
    if (place.where == Where::AtOriginal) {
        record.fate = FileFate::Stayed;
        record.reason = kCleanEndedBefore;
    } else if (mode == DeleteOption::Delete) {
        record.fate = FileFate::Deleted;
    } else if ((mode == DeleteOption::Trash && place.where == Where::InTrash) ||
               (mode == DeleteOption::MoveToFolder && place.where == Where::Moved)) {
        record.fate = place.where == Where::InTrash ? FileFate::InTrash : FileFate::Moved;
        record.placeFolder = place.placeFolder;
        record.placeName = place.placeName;
        record.placeDevice = place.placeDevice;
        record.placeInode = place.placeInode;
    } else {
        record.fate = FileFate::Gone;
    }
    return record;
}

}  // namespace

void settleJournal(Journal& journal, FileOperations& files, std::vector<std::string>& notices) {
    try {
        const std::vector<JournalFile> open = journal.openFiles();
        if (open.empty()) {
            return;
        }
        std::map<std::int64_t, JournalClean> cleans;
        std::vector<LostFile> lost;
        lost.reserve(open.size());
        for (const JournalFile& file : open) {
            auto known = cleans.find(file.clean);
            // Each clean is read once; a clean the journal no longer has gives the default mode
            // and move folder.
            if (known == cleans.end()) {
                known =
                    cleans.emplace(file.clean, journal.clean(file.clean).value_or(JournalClean{}))
                        .first;
            }
            lost.push_back({file.folder, file.name, file.sizeBytes, file.device, file.inode,
                            known->second.mode, known->second.moveFolder});
        }
        const std::vector<FoundPlace> places = files.locate(lost);
        std::vector<FileFateRecord> fates;
        // open, lost and places run in parallel; a file whose place is Unknown gets no fate and
        // stays open for a later settle.
        for (std::size_t index = 0; index < open.size() && index < places.size(); ++index) {
            if (places[index].where != FoundPlace::Where::Unknown) {
                fates.push_back(fateFromPlace(open[index], lost[index].mode, places[index]));
            }
        }
        journal.settle(fates);
    } catch (const JournalError& error) {
        notices.push_back("The journal could not settle what a stopped clean left open (" +
                          std::string(error.what()) + "); those files are not known yet.");
    }
}

}  // namespace korvane
