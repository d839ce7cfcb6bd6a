#include "platform/desktop/SystemDesktopServices.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "platform/desktop/DetachedStart.h"
#include "platform/desktop/ErrorBoxText.h"

namespace korvane {

void SystemDesktopServices::openUrl(const QUrl& url) {
    // The desktop's opener, started apart from this program, so that neither it nor the browser
    // writes into the terminal this program was started from. The result of the last resort is
    // not looked at: with no browser the user simply sees nothing.
    if (startOnItsOwn({QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded)}))
        return;
    QDesktopServices::openUrl(url);
}

void SystemDesktopServices::showError(const QString& text) {
    QMessageBox::critical(nullptr, kMessageBoxTitle, errorBoxText(text));
}

void SystemDesktopServices::showInformation(const QString& text) {
    QMessageBox::information(nullptr, kMessageBoxTitle, text);
}

}  // namespace korvane
