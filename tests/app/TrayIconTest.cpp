// The tray menu item by item (names, captions, separators, submenus, enabled states), the
// icon's tooltip, what each item asks for, which clicks on the icon open the window, a choice
// right after a host opened the menu, and the menu as StatusNotifierItem hosts read it.
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "app/DBusMenuExporter.h"
#include "app/StatusNotifierItem.h"
#include "app/TrayIcon.h"

using korvane::DBusMenuExporter;
using korvane::DBusMenuLayout;
using korvane::TrayIcon;

namespace {

// One line per menu entry: its name, its caption ("-" for a separator), indented by depth.
QStringList describe(const QMenu* menu, const QString& indent = {}) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        const QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        lines << QStringLiteral("%1%2 %3%4")
                     .arg(indent, action->objectName(), caption,
                          action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        if (action->menu()) {
            lines << describe(action->menu(), indent + QStringLiteral("  "));
        }
    }
    return lines;
}

// The same for a layout a host reads: its label, "-" for a separator, and "(disabled)".
QStringList describe(const DBusMenuLayout& layout, const QString& indent = {}) {
    QStringList lines;
    for (const DBusMenuLayout& child : layout.children) {
        const QVariantMap& properties = child.properties;
        const QString caption = properties.value("type") == "separator"
                                    ? QStringLiteral("-")
                                    : properties.value("label").toString();
        lines << QStringLiteral("%1%2%3").arg(
            indent, caption,
            properties.value("enabled", true).toBool() ? QString() : " (disabled)");
        lines << describe(child, indent + QStringLiteral("  "));
    }
    return lines;
}

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private slots:
    void menuHasItsItemsInOrder();
    void openIsEnabledOnceStartUpIsDone();
    void itemsAskForTheirTopicsAndPages_data();
    void itemsAskForTheirTopicsAndPages();
    void clicksThatOpenTheWindow_data();
    void clicksThatOpenTheWindow();
    void aChoiceRightAfterAHostOpenedTheMenuIsIgnored();
    void hostsReadTheMenuAndClickItsItems();
    void captionsBecomeLabels_data();
    void captionsBecomeLabels();
};

void TrayIconTest::menuHasItsItemsInOrder() {
    TrayIcon tray;
    QCOMPARE(tray.TrayIcon1()->toolTip(), "Vantrel Korvane - Right Click for Options");
    QVERIFY(!tray.TrayIcon1()->icon().isNull());
    QCOMPARE(tray.TrayIcon1()->contextMenu(), tray.PopupMenu1());
    const QStringList expected{
        "Open1 &Open (disabled)",
        "mnuUndoClean &Undo Last Clean (disabled)",
        "mnuHistory H&istory...",
        "N5 -",
        "Help1 &Help",
        "  G1 &Getting Started",
        "  N2 &How to use Korvane",
        "  T1 &Technical Support",
        "VantrelontheWeb1 &Vantrel on the Web...",
        "  M1 &Main Site (www.vantrel.example)",
        "  U1 &Upgrade Korvane",
        "  N6 &Other Products",
        "  N7 &Technical Support",
        "N1 -",
        "mnuClose &Exit",
    };
    QCOMPARE(describe(tray.PopupMenu1()), expected);
}

void TrayIconTest::openIsEnabledOnceStartUpIsDone() {
    TrayIcon tray;
    QSignalSpy open(&tray, &TrayIcon::openRequested);
    tray.item("Open1")->trigger();  // a disabled item does nothing
    QCOMPARE(open.count(), 0);
    tray.setOpenEnabled(true);
    QVERIFY(tray.openEnabled());
    tray.item("Open1")->trigger();
    QCOMPARE(open.count(), 1);
}

void TrayIconTest::itemsAskForTheirTopicsAndPages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");

    QTest::newRow("G1") << "G1"
                        << "Getting_Started"
                        << "";
    QTest::newRow("N2") << "N2"
                        << "Operation"
                        << "";
    QTest::newRow("T1") << "T1"
                        << ""
                        << "/support/";
    QTest::newRow("M1") << "M1"
                        << ""
                        << "/";
    QTest::newRow("U1") << "U1"
                        << ""
                        << "/upgrade/";
    QTest::newRow("N6") << "N6"
                        << ""
                        << "/products/";
    QTest::newRow("N7") << "N7"
                        << ""
                        << "/support/";
}

void TrayIconTest::itemsAskForTheirTopicsAndPages() {
    QFETCH(QString, item);
    QFETCH(QString, topic);
    QFETCH(QString, page);

    TrayIcon tray;
    QSignalSpy topics(&tray, &TrayIcon::helpTopicRequested);
    QSignalSpy pages(&tray, &TrayIcon::webPageRequested);
    QSignalSpy exits(&tray, &TrayIcon::exitRequested);
    tray.item(item)->trigger();
    QCOMPARE(topics.count(), topic.isEmpty() ? 0 : 1);
    QCOMPARE(pages.count(), page.isEmpty() ? 0 : 1);
    if (!topic.isEmpty()) {
        QCOMPARE(topics.at(0).at(0).toString(), topic);
    }
    if (!page.isEmpty()) {
        QCOMPARE(pages.at(0).at(0).toString(), page);
    }
    QCOMPARE(exits.count(), 0);
}

void TrayIconTest::clicksThatOpenTheWindow_data() {
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("opens");

    // Qt's icon sits in an X11 tray, which reports every single click as an activation.
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << true;
    QTest::newRow("single click") << QSystemTrayIcon::Trigger << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("context menu") << QSystemTrayIcon::Context << false;
}

void TrayIconTest::clicksThatOpenTheWindow() {
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, opens);

    TrayIcon tray;
    QSignalSpy opened(&tray, &TrayIcon::doubleClicked);
    emit tray.TrayIcon1()->activated(reason);
    QCOMPARE(opened.count(), opens ? 1 : 0);
    // A StatusNotifierItem host activates the item on the click that should open the window.
    tray.statusNotifierItem()->activate();
    QCOMPARE(opened.count(), opens ? 2 : 1);
}

void TrayIconTest::aChoiceRightAfterAHostOpenedTheMenuIsIgnored() {
    qint64 now = 1000;
    TrayIcon tray(nullptr, [&now] { return now; });
    QSignalSpy exits(&tray, &TrayIcon::exitRequested);
    const int doubleClick = QApplication::doubleClickInterval();

    // A host that opens the menu on a left click: the double click's second click lands on
    // an item.
    emit tray.statusNotifierItem()->menuExporter().menuOpened();
    now += doubleClick - 1;
    tray.item("mnuClose")->trigger();
    QCOMPARE(exits.count(), 0);
    now += 1;
    tray.item("mnuClose")->trigger();
    QCOMPARE(exits.count(), 1);

    // The same where the host asks the program to show the menu itself.
    tray.statusNotifierItem()->showContextMenu(QPoint(10, 10));
    tray.PopupMenu1()->hide();
    tray.item("mnuClose")->trigger();
    QCOMPARE(exits.count(), 1);
}

void TrayIconTest::hostsReadTheMenuAndClickItsItems() {
    TrayIcon tray;
    DBusMenuExporter& exporter = tray.statusNotifierItem()->menuExporter();
    const QStringList expected{
        "_Open (disabled)",
        "_Undo Last Clean (disabled)",
        "H_istory...",
        "-",
        "_Help",
        "  _Getting Started",
        "  _How to use Korvane",
        "  _Technical Support",
        "_Vantrel on the Web...",
        "  _Main Site (www.vantrel.example)",
        "  _Upgrade Korvane",
        "  _Other Products",
        "  _Technical Support",
        "-",
        "_Exit",
    };
    QCOMPARE(describe(exporter.layout(0, -1, {})), expected);
    QCOMPARE(exporter.layout(0, 1, {}).children.at(4).children.size(), 0u);  // one level only
    QCOMPARE(exporter.properties(0, {}).value("children-display"), "submenu");

    // Enabling "&Open" tells hosts the layout changed, and the new layout says so.
    QSignalSpy updated(&exporter, &DBusMenuExporter::layoutUpdated);
    const uint before = exporter.revision();
    tray.setOpenEnabled(true);
    QCOMPARE(updated.count(), 1);
    QVERIFY(exporter.revision() > before);
    QCOMPARE(exporter.properties(exporter.idOf(tray.item("Open1")), {"enabled"}),
             (QVariantMap{{"enabled", true}}));

    // A click the host sends triggers the item once the call is answered.
    QSignalSpy exits(&tray, &TrayIcon::exitRequested);
    QVERIFY(exporter.event(exporter.idOf(tray.item("mnuClose")), "clicked"));
    QCOMPARE(exits.count(), 0);
    QVERIFY(QTest::qWaitFor([&] { return exits.count() == 1; }));
    QVERIFY(!exporter.event(9999, "clicked"));

    // "Undo Last Clean" is offered only while there is a clean to undo.
    tray.setUndoEnabled(true);

    // The journal's items reach the application from a host as from Qt's own menu.
    QSignalSpy undos(&tray, &TrayIcon::undoLastCleanRequested);
    QSignalSpy histories(&tray, &TrayIcon::historyRequested);
    QVERIFY(exporter.event(exporter.idOf(tray.item("mnuUndoClean")), "clicked"));
    QVERIFY(exporter.event(exporter.idOf(tray.item("mnuHistory")), "clicked"));
    QVERIFY(QTest::qWaitFor([&] { return undos.count() == 1 && histories.count() == 1; }));

    // A host's opening asks for the items' states.
    QSignalSpy showing(&tray, &TrayIcon::menuShowing);
    exporter.aboutToShow(0);
    QCOMPARE(showing.count(), 1);
}

void TrayIconTest::captionsBecomeLabels_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::newRow("access key") << "&Open"
                                << "_Open";
    QTest::newRow("literal ampersand") << "Save && &Quit"
                                       << "Save & _Quit";
    QTest::newRow("underscore") << "a_b"
                                << "a__b";
    QTest::newRow("trailing ampersand") << "x&"
                                        << "x_";
}

void TrayIconTest::captionsBecomeLabels() {
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QCOMPARE(korvane::dbusMenuLabel(caption), label);
}

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
