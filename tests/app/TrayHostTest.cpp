// The desktop's notification areas as the program sees them, on a platform without an X11
// connection (the offscreen one the tests run on answers for X11 without a connection).
#include <QTest>

#include "app/TrayHost.h"

using korvane::SystemTrayHost;
using korvane::TrayArea;

class TrayHostTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAnX11ConnectionThereIsNoX11Tray();
};

void TrayHostTest::withoutAnX11ConnectionThereIsNoX11Tray() {
    SystemTrayHost host;
    QVERIFY(host.area() != TrayArea::X11);
}

QTEST_MAIN(TrayHostTest)
#include "TrayHostTest.moc"
