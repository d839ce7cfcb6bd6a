/*
 * Connects the Options page's Keep button and the found-files menu's two keep actions to the keep
 * rules held by the Options page. openDialog makes at most one dialog, tracked by a QPointer that
 * becomes null once the dialog deletes itself on close. keepSelected adds entries from the
 * selected rows, refreshes an open dialog, and drops every listed row the new entries match. It
 * then writes a message to the status bar and saves.
 */
#include "mainwindow/KeepWiring.h"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/FoundFilesPage.h"
#include "mainwindow/FoundFilesView.h"
#include "mainwindow/KeepDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionsPage.h"
#include "mainwindow/StatusPanels.h"
#include "posix/PathText.h"
#include "run/KeepRules.h"

namespace korvane {
namespace {

// Index of the status bar panel the keep message is written to.
constexpr int kActivityPanel = 2;

}  // namespace

KeepWiring::KeepWiring(MainWindow& window, FileServices& files, std::function<void()> save,
                       std::function<bool()> busy, QObject* parent)
    : QObject(parent),
      window_(window),
      files_(files),
      save_(std::move(save)),
      busy_(std::move(busy)) {
    FoundFilesPage& found = *window_.mainPage();
    connect(window_.optionsPage()->cmdKeep(), &QAbstractButton::clicked, this,
            &KeepWiring::openDialog);
    connect(found.mnuKeepFile(), &QAction::triggered, this, [this] { keepSelected(false); });
    connect(found.mnuKeepFolder(), &QAction::triggered, this, [this] { keepSelected(true); });
}

KeepDialog* KeepWiring::dialog() const {
    return dialog_;
}

void KeepWiring::openDialog() {
    if (!dialog_) {
        dialog_ = new KeepDialog(*window_.optionsPage(), files_, &window_);
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog_, &KeepDialog::keepRulesChanged, this, [this] { save_(); });
    }
    // Show, raise and activate bring an already open dialog to the front instead of making a
    // second one.
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void KeepWiring::keepSelected(bool folders) {
    if (busy_())
        return;
    FoundFilesPage& found = *window_.mainPage();
    FoundFilesModel& model = *found.foundFiles();
    OptionsPage& options = *window_.optionsPage();
    std::vector<std::string> entries = options.keepEntries();
    std::vector<std::string> added;
    for (const QModelIndex& index : found.lv1()->selectionModel()->selectedRows()) {
        const FoundFile& file = model.file(index.row());
        // A folder entry is the file's directory without trailing slashes; a file entry is its
        // full path. Two selected rows in one folder give one folder entry, because the second
        // finds it already listed.
        std::string entry = folders ? withoutTrailingSlashes(*file.directory) : file.path();
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
            entries.push_back(entry);
            added.push_back(std::move(entry));
        }
    }
    if (added.empty())
        return;
    options.setKeepRules(std::move(entries), options.minimumAge());
    if (dialog_)
        dialog_->showRules();
    // Every row the new entries cover goes, as the next scan would not list it.
    const KeepRules kept(KeepChoices{added, {}, {}});
    std::vector<int> covered;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (kept.keeps(model.file(row)) != KeptBy::Nothing)
            covered.push_back(row);
    }
    // The count is taken before the row list is moved into the model.
    const int rowsTaken = static_cast<int>(covered.size());
    model.removeRowList(std::move(covered));
    found.lv1()->selectionModel()->clear();
    // Rows that leave the list unasked would look lost: the user hears what was kept and where
    // it is undone.
    window_.stat1()->setPanelText(kActivityPanel, keptText(added, folders, rowsTaken));
    save_();
}

QString KeepWiring::keptText(const std::vector<std::string>& added, bool folders, int rowsTaken) {
    // The wording depends on what was added; for example, one folder covering three listed files
    // gives "Kept <folder> and 3 files below it".
    if (!folders && added.size() == 1) {
        return tr("Kept %1; remove it in Options, Keep... to list it again.")
            .arg(QString::fromStdString(added.front()));
    }
    if (!folders) {
        return tr("Kept %1 files; remove them in Options, Keep... to list them again.")
            .arg(added.size());
    }
    if (added.size() == 1 && rowsTaken == 1) {
        return tr("Kept %1 and the file below it; remove it in Options, Keep... to list the file "
                  "again.")
            .arg(QString::fromStdString(added.front()));
    }
    if (added.size() == 1) {
        return tr("Kept %1 and %2 files below it; remove it in Options, Keep... to list them "
                  "again.")
            .arg(QString::fromStdString(added.front()))
            .arg(rowsTaken);
    }
    return tr("Kept %1 folders and %2 files below them; remove them in Options, Keep... to list "
              "them again.")
        .arg(added.size())
        .arg(rowsTaken);
}

}  // namespace korvane
