// Waits of the Qt tests: each runs the events until what it waits for has happened, so no test
// passes or fails by how fast the machine is. The only time bound is a guard against a hang, far
// beyond any real run, and it says what never came.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtGlobal>

namespace korvane::test {

/// Longer than any wait of a passing test could take, and shorter than QtTest's own limit for a
/// test function, so a hang fails the test that hangs with a message saying what it waited for.
inline constexpr int kHangGuardMilliseconds = 120'000;

/// Runs the events until `condition()` holds; false (with a warning naming `what`) only when the
/// hang guard ran out first.
template <typename Condition>
bool waitUntil(Condition condition, const char* what) {
    const QDeadlineTimer guard(kHangGuardMilliseconds);
    // Some conditions change in a worker without an event (a flag it sets), so a short wake-up
    // looks at them again.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setInterval(10);
    while (!condition()) {
        if (guard.hasExpired()) {
            qWarning("hang guard: %s never came", what);
            return false;
        }
        // Not a nested event loop, nor QSignalSpy::wait: once a test has ended the application
        // (QCoreApplication::exit), every nested loop returns at once without running an event.
        wake.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// Runs the events until the spy has seen `count` signals; false (with a warning naming `what`)
/// only when the hang guard ran out first.
inline bool waitForSignals(const QSignalSpy& spy, int count, const char* what) {
    return waitUntil([&] { return spy.count() >= count; }, what);
}

}  // namespace korvane::test
