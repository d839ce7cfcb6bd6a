/*
 * Shows the help file in a text browser inside a top-level window of its own, and decides where
 * links in it go. showTopic() finds the file through helpFilePath(), loads it only when it is not
 * already shown, and scrolls to the topic's anchor. Link clicks come to followLink(), which hands
 * web and mail addresses to the desktop services and keeps every other link inside the browser.
 */
#include "app/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cstdio>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/ImageLists.h"
#include "platform/desktop/DesktopServices.h"

namespace korvane {

HelpWindow::HelpWindow(DesktopServices& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window), desktop_(desktop), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Korvane Help"));
    setWindowIcon(ImageLists::applicationIcon());
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Links are followed here so that web addresses leave through the desktop services.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(designPixels(this, 520), designPixels(this, 480));
}

// The executable's folder is used, not the current directory, so the result is the same wherever
// the program was started from.
QString HelpWindow::helpFilePath() {
    return helpFilePath(QCoreApplication::applicationDirPath());
}

QString HelpWindow::helpFilePath(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QLatin1String(kFileName));
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // Relative to the program, so an installation under any prefix (or unpacked into any
    // folder) finds its own copy.
    return QDir::cleanPath(
        folder.filePath(QStringLiteral(KORVANE_HELP_FROM_PROGRAM "/") + QLatin1String(kFileName)));
}

void HelpWindow::showTopic(const QString& topic) {
    const QString path = helpFilePath();
    if (QFileInfo::exists(path)) {
        const QUrl file = QUrl::fromLocalFile(path);
        // When the file is already shown it is not loaded again; only the scroll position moves to
        // the new topic.
        if (browser_->source() != file) {
            browser_->setSource(file);
        }
        browser_->scrollToAnchor(topic);
    } else {
        const QString missing = tr("The help file %1 could not be found.").arg(path);
        // Clearing the source makes a later call, once the file exists, differ from it and load
        // the file again.
        browser_->setSource(QUrl());
        browser_->setPlainText(missing);
        std::fprintf(stderr, "korvane: %s\n", qPrintable(missing));
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::followLink(const QUrl& link) {
    if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https") ||
        link.scheme() == QLatin1String("mailto")) {
        desktop_.openUrl(link);
        return;
    }
    const QUrl target = browser_->source().resolved(link);
    if (target.adjusted(QUrl::RemoveFragment) !=
        browser_->source().adjusted(QUrl::RemoveFragment)) {
        browser_->setSource(target);
    }
    if (target.hasFragment()) {
        browser_->scrollToAnchor(target.fragment());
    }
}

}  // namespace korvane
