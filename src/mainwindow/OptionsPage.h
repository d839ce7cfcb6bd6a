// The page "Options": the drives to scan, what to do with found files, and the keep rules
// behind "Keep...".
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "model/MinimumAge.h"
#include "model/VolumeIdentity.h"
#include "platform/FileOperations.h"
#include "platform/Volumes.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace korvane {

class OptionsPage : public QWidget {
    Q_OBJECT

public:
    /// `designFolder` is the folder box's text at every start.
    explicit OptionsPage(QString designFolder, QWidget* parent = nullptr);

    QLabel* Label11() const { return label11_; }
    /// The drive list: one check box row per drive.
    QListWidget* clbDrives() const { return clbDrives_; }
    QLabel* Label1() const { return label1_; }
    QRadioButton* optNormDel() const { return optNormDel_; }
    QRadioButton* optRecBin() const { return optRecBin_; }
    QRadioButton* optFolder() const { return optFolder_; }
    /// The three disposal buttons; a button's id is its DeleteOption's number.
    QButtonGroup* disposalGroup() const { return disposalGroup_; }
    /// The folder into which "Move Them To This Folder:" moves files; read-only.
    QLineEdit* edtFolder() const { return edtFolder_; }
    QPushButton* cmdBrowse() const { return cmdBrowse_; }
    /// "Keep...": opens the keep rules' dialog.
    QPushButton* cmdKeep() const { return cmdKeep_; }

    /// The keep list's entries, byte for byte as stored, and the minimum age: the state the
    /// keep rules' dialog edits.
    const std::vector<std::string>& keepEntries() const { return keepEntries_; }
    const MinimumAge& minimumAge() const { return minimumAge_; }
    void setKeepRules(std::vector<std::string> entries, MinimumAge age);

    /// Replaces the drive list's rows with one unticked row per drive, in the given order; the
    /// mount point is the row's tooltip.
    void fillDrives(const std::vector<Drive>& drives);
    /// The drives of the rows, in the rows' order.
    const std::vector<Drive>& drives() const { return drives_; }
    /// Ticked volumes that have no row because they are not mounted: their ticks are kept for
    /// when they return.
    const std::vector<VolumeIdentity>& absentTickedVolumes() const { return absentTicked_; }
    void setAbsentTickedVolumes(std::vector<VolumeIdentity> volumes);
    /// The selected disposal option, nothing when none is selected.
    std::optional<DeleteOption> disposal() const;
    /// Selects a disposal option.
    void selectDisposal(DeleteOption option);
    /// The folder box's text in the design.
    const QString& designFolder() const { return designFolder_; }
    /// Puts the disposal option, the folder and the keep rules (none) back to the design; the
    /// drive rows stay, unticked, and no absent volume keeps a tick.
    void applyDesignValues();

private:
    void buildDriveBox();
    void buildDisposalButtons();
    void buildFolderRow();
    void layOut();

    QString designFolder_;
    std::vector<Drive> drives_;
    std::vector<VolumeIdentity> absentTicked_;
    QLabel* label11_;
    QListWidget* clbDrives_;
    QLabel* label1_;
    QRadioButton* optNormDel_;
    QRadioButton* optRecBin_;
    QRadioButton* optFolder_;
    QButtonGroup* disposalGroup_;
    QLineEdit* edtFolder_;
    QPushButton* cmdBrowse_;
    QPushButton* cmdKeep_;
    std::vector<std::string> keepEntries_;
    MinimumAge minimumAge_;
};

}  // namespace korvane
