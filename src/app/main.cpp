// korvane: the resident window program. It takes no command-line arguments.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/Application.h"
#include "app/SingleInstance.h"
#include "platform/Platform.h"
#include "platform/desktop/SystemDesktopServices.h"
#include "platform/linux/WriteLease.h"

int main(int argc, char** argv) {
    // A clean asks whether a file is open elsewhere with a short write lease (WriteLease.h).
    korvane::ignoreLeaseBreaks();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    // The desktop entry's name without ".desktop", so that compositors and docks match the
    // program's windows to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVANE_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    if (QCoreApplication::arguments().size() > 1) {
        // A launcher may pass a file or an address; the program has no use for any of them.
        std::fprintf(stderr, "korvane: takes no command-line arguments; ignoring them\n");
    }

    korvane::Platform platform = korvane::createSystemPlatform();
    korvane::SystemDesktopServices desktop;

    korvane::SingleInstance instance(QString::fromStdString(platform.folders->settingsFile()),
                                     korvane::SingleInstance::defaultRuntimeDirectory());
    switch (instance.start()) {
        case korvane::SingleInstance::Start::First:
            break;
        case korvane::SingleInstance::Start::Second:
            return 0;
        case korvane::SingleInstance::Start::Failed:
            std::fprintf(stderr, "korvane: %s\n", qPrintable(instance.failure()));
            desktop.showError(instance.failure());
            return 1;
    }

    korvane::Application resident(platform, desktop);
    QObject::connect(&instance, &korvane::SingleInstance::showRequested, &resident,
                     &korvane::Application::showFromAnotherStart);
    resident.start();
    if (resident.ended()) {
        return 0;
    }
    const int status = QApplication::exec();
    if (resident.runStillGoing()) {
        // The settings are saved; a walk held up by the system (a dead network share) would
        // hold up the end for as long as it hangs, so the process ends without waiting for it.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
