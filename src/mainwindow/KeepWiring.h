// The keep rules in the window: "Keep..." on the Options page opens the keep rules' dialog,
// whose changes are saved at once; the found-files menu's "Keep This File" and "Keep This
// Folder" add the selected rows' files or folders to the keep list, save it, and take every
// listed row the new entries cover off the list, saying in the status bar what was kept and how
// to take it back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

class FileServices;
class KeepDialog;
class MainWindow;

class KeepWiring : public QObject {
    Q_OBJECT

public:
    /// `save` stores the window's options (and reports a failure itself); `busy` tells whether
    /// a run is going, during which no row may leave the list. The window and `files` must
    /// outlive the wiring.
    KeepWiring(MainWindow& window, FileServices& files, std::function<void()> save,
               std::function<bool()> busy, QObject* parent = nullptr);

    /// The open keep rules' dialog, if any.
    KeepDialog* dialog() const;

    /// Opens the dialog, or raises it when it is open.
    void openDialog();
    /// Adds the selected rows' files (or, with `folders`, their folders) to the keep list;
    /// nothing while a run is going.
    void keepSelected(bool folders);

private:
    /// What the status bar says once `added` (files, or with `folders` folders) joined the keep
    /// list and `rowsTaken` rows left the found-files list.
    static QString keptText(const std::vector<std::string>& added, bool folders, int rowsTaken);

    MainWindow& window_;
    FileServices& files_;
    std::function<void()> save_;
    std::function<bool()> busy_;
    QPointer<KeepDialog> dialog_;
};

}  // namespace korvane
