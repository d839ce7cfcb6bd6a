/*
 * Rows reach disposeOne by two roads: add() buffers them in waiting_ and disposeOfWaiting drains
 * it in batches, while cleanList and outside callers go straight to dispose(). dispose() chooses
 * between disposeAll and disposeLeavingPutBack. disposeAll wraps each batch in the recorder's
 * planned and settleBatch calls, so the journal has the rows before their files go. disposeOne
 * opens the single disposal session on first use and keeps the counters the getters report.
 * finish() must come last: it drains the waiting rows, closes the session, ends the recorder and
 * gathers the notices.
 */
#include "run/CleanJob.h"

#include <algorithm>
#include <utility>

#include "run/RowBatches.h"

namespace korvane {

CleanJob::CleanJob(DeleteOption option, std::string folder, FileOperations& files, OutcomeSink told,
                   std::stop_token stop, CleanRecording recording)
    : option_(option),
      folder_(std::move(folder)),
      files_(files),
      told_(std::move(told)),
      stop_(std::move(stop)),
      recorder_(recording, option, folder_, files) {
    // Only timed cleans load the put-back list from the journal; for any other origin putBack_
    // stays empty and dispose() goes straight to disposeAll.
    if (recording.origin == CleanOrigin::TimedWindow ||
        recording.origin == CleanOrigin::TimedTick) {
        putBack_ = PutBackFiles::fromJournal(recording.journalPath, files);
    }
}

void CleanJob::add(std::vector<FoundFile>&& rows) {
    // Rows that come after a stop request are dropped without being stored or told.
    if (stop_.stop_requested()) {
        return;
    }
    // For a move or the Trash nothing is disposed of here; every row waits for finish().
    if (option_ != DeleteOption::Delete) {
        for (const FoundFile& row : rows) {
            waiting_.add(row);
        }
        return;
    }
    for (const FoundFile& row : rows) {
        // Folders are compared by pointer, so a new folder object drains the rows of the one
        // before; the row that brings the change then waits with its own folder.
        if (row.directory != lastFolder_) {
            disposeOfWaiting();
            lastFolder_ = row.directory;
        }
        waiting_.add(row);
    }
}

void CleanJob::disposeOfWaiting() {
    // Drained in batches of kRowBatch, so each batch gets its own journal transaction; after a
    // stop the loop quits and clear() drops the rest untold.
    while (!waiting_.empty() && !stop_.stop_requested()) {
        std::vector<FoundFile> batch = waiting_.takeFront(kRowBatch);
        dispose(batch);
    }
    waiting_.clear();
}

void CleanJob::dispose(std::span<FoundFile> rows,
                       const std::function<void(std::size_t, const DisposalOutcome&)>& each) {
    if (!putBack_.empty()) {
        disposeLeavingPutBack(rows, each);
        return;
    }
    disposeAll(rows, each);
}

void CleanJob::disposeAll(std::span<FoundFile> rows,
                          const std::function<void(std::size_t, const DisposalOutcome&)>& each) {
    recorder_.planned(rows);
    // The stop check sits between files: the file at hand is finished, and the rows after it get
    // no outcome and no fate, which settleBatch then forgets.
    for (std::size_t index = 0; index < rows.size() && !stop_.stop_requested(); ++index) {
        const DisposalOutcome outcome = disposeOne(rows[index]);
        // Called in index order from 0, which the recorder needs to match each fate to its planned
        // row.
        recorder_.told(index, outcome, rows[index].sizeBytes);
        if (each) {
            each(index, outcome);
        }
    }
    recorder_.settleBatch();
}

void CleanJob::disposeLeavingPutBack(
    std::span<FoundFile> rows,
    const std::function<void(std::size_t, const DisposalOutcome&)>& each) {
    // First the left rows are marked and counted, so the usual case of none passes the batch on
    // without copying it.
    std::vector<bool> left(rows.size(), false);
    std::size_t leftHere = 0;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        left[index] = putBack_.leaves(rows[index]);
        leftHere += left[index] ? 1 : 0;
    }
    leftPutBack_ += leftHere;
    // Mostly none is left, and the batch goes as it is.
    if (leftHere == 0) {
        disposeAll(rows, each);
        return;
    }
    std::vector<FoundFile> taken;
    std::vector<std::size_t> places;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (!left[index]) {
            taken.push_back(rows[index]);
            places.push_back(index);
        }
    }
    // Every row was a put-back file: nothing is disposed of, and neither the journal nor `each`
    // hears of the batch.
    if (taken.empty()) {
        return;
    }
    // disposeAll sees only the taken rows, so its indexes are mapped back through `places`, and
    // copying the row back carries the size the disposal read into the caller's span. Example:
    // rows 0 to 3 with row 1 left give places {0, 2, 3}, and taken index 1 is reported as row 2.
    disposeAll(taken, [&](std::size_t index, const DisposalOutcome& outcome) {
        rows[places[index]] = taken[index];
        if (each) {
            each(places[index], outcome);
        }
    });
}

DisposalOutcome CleanJob::disposeOne(FoundFile& row) {
    // One session for the whole clean: it keeps its folders open until the clean ends.
    if (!session_) {
        // Started on first use, so a clean with no rows opens no folders.
        session_ = files_.startDisposal(option_, folder_);
    }
    DisposalOutcome outcome = session_->dispose(row);
    // The size is filled in before counting, so kilobytes() below uses the size the disposal read.
    if (row.sizeBytes == kSizeUnread) {
        row.sizeBytes = outcome.checkedSize();
    }
    if (outcome.disposedOf()) {
        kilobytes_ += row.kilobytes();
        ++filesCleaned_;
    } else if (!outcome.rowLeaves()) {
        everyFileDisposed_ = false;
    }
    if (told_) {
        told_(row, outcome);
    }
    return outcome;
}

void CleanJob::finish() {
    disposeOfWaiting();
    lastFolder_.reset();
    if (session_) {
        // Assigned rather than appended: the session's notices come first, then the journal's,
        // then the put-back count.
        notices_ = session_->notices();
        session_.reset();
    }
    recorder_.end();
    notices_.insert(notices_.end(), recorder_.notices().begin(), recorder_.notices().end());
    if (leftPutBack_ > 0) {
        notices_.push_back(
            (leftPutBack_ == 1 ? std::string("1 file an undo put back was")
                               : std::to_string(leftPutBack_) + " files an undo put back were") +
            " left; a timed clean takes such a file once it changes, a clean by hand at once.");
    }
}

DisposalResult cleanList(std::vector<DisposalItem> items, DeleteOption option,
                         const std::string& folder, FileOperations& files, std::stop_token stop,
                         const DisposalSink& sink, CleanRecording recording,
                         const KeepChoices& keep) {
    const KeepRules keepRules(keep);
    CleanJob job(option, folder, files, {}, stop, std::move(recording));
    DisposalResult result;
    std::vector<FoundFile> batch;
    // The place in the chunk of each row of the batch, and which rows of the chunk are kept.
    std::vector<std::size_t> placeInChunk;
    std::vector<bool> kept;
    // Items go in chunks of kRowBatch; this check ends the loop between chunks, and the job's own
    // check ends it between files.
    for (std::size_t start = 0; start < items.size() && !stop.stop_requested();
         start += kRowBatch) {
        const std::span<DisposalItem> chunk =
            std::span(items).subspan(start, std::min(kRowBatch, items.size() - start));
        batch.clear();
        placeInChunk.clear();
        kept.assign(chunk.size(), false);
        for (std::size_t place = 0; place < chunk.size(); ++place) {
            kept[place] = keepRules.keeps(chunk[place].file) != KeptBy::Nothing;
            if (!kept[place]) {
                batch.push_back(chunk[place].file);
                placeInChunk.push_back(place);
            }
        }
        // Kept rows are told in list order among the others, as the window takes rows off.
        std::size_t told = 0;
        const auto tellKeptBefore = [&](std::size_t end) {
            for (; told < end; ++told) {
                if (kept[told]) {
                    result.removedRows.push_back(chunk[told].row);
                    if (sink) {
                        sink(chunk[told], nullptr);
                    }
                }
            }
        };
        // A batch of none would still open the journal and begin a clean.
        if (!batch.empty()) {
            // Trace for a chunk of four with row 1 kept: the batch holds rows 0, 2 and 3; row 0 is
            // told; at row 2 tellKeptBefore(2) tells kept row 1 first, and told becomes 3 so row 2
            // is not told a second time.
            job.dispose(batch, [&](std::size_t index, const DisposalOutcome& outcome) {
                const std::size_t place = placeInChunk[index];
                tellKeptBefore(place);
                told = place + 1;
                DisposalItem& item = chunk[place];
                item.file = batch[index];
                // A row that leaves the list is removed from it; any other row is a failure
                // carrying the disposal's reason.
                if (outcome.rowLeaves()) {
                    result.removedRows.push_back(item.row);
                } else {
                    result.failures.push_back({item.row, item.file.path(), outcome.reason()});
                }
                if (sink) {
                    sink(item, &outcome);
                }
            });
        }
        // After a stop, the kept rows that follow the last told row stay in the list untold.
        if (!stop.stop_requested()) {
            tellKeptBefore(chunk.size());
        }
    }
    // finish() runs even after a stop, so the journal entry is ended and the session closed.
    job.finish();
    result.kilobytesCleaned = job.kilobytesCleaned();
    result.filesCleaned = job.filesCleaned();
    result.notices = job.notices();
    result.journalId = job.journalId();
    return result;
}

}  // namespace korvane
