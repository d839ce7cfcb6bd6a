// The keep rules' dialog behind "Keep..." on the Options page: the keep list (a folder added
// through the folder picker, a pattern typed in, an entry removed) and the minimum age. It
// edits the page's keep rules and says so after every change, so that they are saved at once as
// the other options are. It is not modal: the window goes on while it is open.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace korvane {

class FileServices;
class OptionsPage;

class KeepDialog : public QDialog {
    Q_OBJECT

public:
    /// `page` holds the rules; `files` gives the folder picker. Both must outlive the dialog.
    KeepDialog(OptionsPage& page, FileServices& files, QWidget* parent = nullptr);

    /// The keep list, one row per entry.
    QListWidget* lstKeep() const { return lstKeep_; }
    QPushButton* cmdAddFolder() const { return cmdAddFolder_; }
    /// The pattern "Add Pattern" adds.
    QLineEdit* edtKeepPattern() const { return edtKeepPattern_; }
    QPushButton* cmdAddPattern() const { return cmdAddPattern_; }
    QPushButton* cmdRemoveKeep() const { return cmdRemoveKeep_; }
    /// The minimum age: a number (0: none) and its unit.
    QSpinBox* spnMinimumAge() const { return spnMinimumAge_; }
    QComboBox* cbAgeUnit() const { return cbAgeUnit_; }

    /// Shows the page's rules again (after the found-files menu added entries).
    void showRules();

signals:
    /// The user changed the page's keep rules.
    void keepRulesChanged();

private:
    void addEntry(std::string entry);
    void removeSelected();
    void chooseFolder();
    void ageEdited();

    OptionsPage& page_;
    FileServices& files_;
    QListWidget* lstKeep_;
    QPushButton* cmdAddFolder_;
    QLineEdit* edtKeepPattern_;
    QPushButton* cmdAddPattern_;
    QPushButton* cmdRemoveKeep_;
    QSpinBox* spnMinimumAge_;
    QComboBox* cbAgeUnit_;
    bool showing_ = false;
};

}  // namespace korvane
