// Disposal of found files on Linux: each file's folder reached again from its starting folder
// without following links, the file's identity checked there, and then unlinkat, a rename
// into the freedesktop.org Trash, or a move into a folder that never replaces a file there.
#pragma once

#include "platform/FileOperations.h"
#include "platform/OpenFiles.h"

namespace korvane {

class LinuxFileOperations : public FileOperations {
public:
    /// `openFiles` learns which files are in use, once per clean; by default from /proc.
    explicit LinuxFileOperations(OpenFilesLookup openFiles = {});

    std::unique_ptr<DisposalSession> startDisposal(DeleteOption option,
                                                   const std::string& folder) override;
    RestoreOutcome restore(const PutAwayFile& file) override;
    std::vector<FoundPlace> locate(const std::vector<LostFile>& files) override;

private:
    OpenFilesLookup openFiles_;
};

}  // namespace korvane
