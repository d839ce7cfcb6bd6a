// The search for files a killed clean left with no fate in the journal: each is looked for at
// its original place (by identity), then where its clean would have put it: the trash of its
// volume (an entry with its inode whose information names its path) or the clean's folder for
// moved files (its name or a numbered form of it, with its inode, or across filesystems its
// size). Every folder is reached without others' links; each trash and folder is read once.
#pragma once

#include <vector>

#include "model/PutAwayFile.h"

namespace korvane {

/// Where each file is now, in order.
std::vector<FoundPlace> locateLostFiles(const std::vector<LostFile>& files);

}  // namespace korvane
