// The keep rules in the window: "Keep..." on the Options page opens the keep rules' dialog,
// whose changes are saved at once; the found-files menu's "Keep This File" and "Keep This
// Folder" add the selected rows' files or folders to the keep list, save it, and take every
// listed row the new entries cover off the list.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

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
    MainWindow& window_;
    FileServices& files_;
    std::function<void()> save_;
    std::function<bool()> busy_;
    QPointer<KeepDialog> dialog_;
};

}  // namespace korvane
