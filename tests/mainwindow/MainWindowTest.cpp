// The main window as designed: every control's caption and start value, the fixed size, the
// close button that hides, F1 seen from any control, the drive rows, the hovering selection of
// the pattern list, and putting the design values back. With KORVANE_SCREENSHOT_DIR set it
// also writes a picture of each page there.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/FoundFilesPage.h"
#include "mainwindow/FoundFilesView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionsPage.h"
#include "mainwindow/RoundedButton.h"
#include "mainwindow/ScanForPage.h"
#include "mainwindow/SchedulePage.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/UpDown.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxFolders.h"
#include "run/ScanJob.h"
#include "schedule/DateTimeFormat.h"
#include "support/EventWait.h"
#include "support/FakeFolders.h"
#include "support/RecordingDesktopServices.h"

using namespace korvane;

// QtTest calls `init` before and `cleanup` after every test function and every data row. Each test
// therefore starts with a newly built window.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsHoldTheirDesignValues_data();
    void controlsHoldTheirDesignValues();
    void labelsLeadToTheirControls();
    void statusBarPanels();
    void totalsShowWholeInPanel2_data();
    void totalsShowWholeInPanel2();
    void spinnersHaveTheHeightOfTheirFields();
    void statusPanelsShowAllTheirEdges();
    void pathColumnTakesTheRestOfTheList();
    void buttonCaptionsStayReadable_data();
    void buttonCaptionsStayReadable();
    void tabsHighlightUnderTheMouse();
    void isAFixedSizeDialogThatHidesOnClose();
    void closeEndsTheProgramWhenAsked();
    void helpKeyIsSeenFromAnyControl();
    void drivesAreListedInOrderUnticked();
    void hoveringSelectsAPattern();
    void designValuesCanBePutBack();
    void writeScreenshots();

private:
    // Finds a control by its object name. The window itself is included, since `findChild` only
    // searches below it.
    QObject* control(const QString& name) const;

    // Lives as long as the test object, so its path is the same for every test. The data rows can
    // use it, as in the expected `edtFolder` text.
    QTemporaryDir base_;
    Platform platform_;
    RecordingDesktopServices desktop_;
    std::unique_ptr<MainWindow> window_;
};

void MainWindowTest::init() {
    // The folders of a temporary home: the window never depends on the real one.
    platform_.folders = std::make_unique<FakeFolders>(base_.path().toStdString());
    window_ = std::make_unique<MainWindow>(platform_, desktop_);
}

void MainWindowTest::cleanup() {
    // Destroys the window before the next `init` builds another.
    window_.reset();
}

QObject* MainWindowTest::control(const QString& name) const {
    if (name == window_->objectName()) {
        return window_.get();
    }
    return window_->findChild<QObject*>(name);
}

void MainWindowTest::controlsHoldTheirDesignValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    // Adds one data row named "control.property", for example "optRecBin.checked".
    const auto row = [](const char* name, const char* property, const QVariant& value) {
        QTest::addRow("%s.%s", name, property) << QString(name) << QByteArray(property) << value;
    };
    // Built from the enum so the expected value has the type the focusPolicy property returns.
    const QVariant noFocus = QVariant::fromValue(Qt::NoFocus);

    row("Form1", "windowTitle", "Vantrel Korvane");
    row("PageControl1", "currentIndex", 0);
    row("Label3", "text", "Korvane 2.5j");
    row("mnuViewFile", "text", "&View File");
    row("mnuViewFile", "enabled", false);
    row("mnuProps", "text", "&Properties");
    row("mnuProps", "enabled", false);
    row("Button2", "text", "Clean All");
    row("cmdClean", "text", "Clean Selected");
    row("Button1", "text", "Scan Now");
    row("btnExit", "text", "Hide");
    // None of these buttons takes the keyboard focus.
    for (const char* button :
         {"Button2", "cmdClean", "Button1", "btnExit", "cmdAdd", "cmdRemove"}) {
        row(button, "focusPolicy", noFocus);
    }
    // Ten seconds, and stopped at start.
    row("Timer1", "interval", 10000);
    row("Timer1", "active", false);

    row("Label11", "text", "&Drive(s) To Scan");
    row("Label1", "text", "&What do you want to do with found files?");
    row("optNormDel", "text", "Permanently Delete Them");
    row("optNormDel", "checked", false);
    row("optRecBin", "text", "Move Them To The Recycle Bin");
    row("optRecBin", "checked", true);
    row("optFolder", "text", "Move Them To This Folder:");
    row("optFolder", "checked", false);
    row("edtFolder", "text", base_.path() + "/Cleaned");
    row("edtFolder", "readOnly", true);
    row("cmdBrowse", "text", ". .");

    row("lblFilesToScanFor", "text", "&Files To Scan For");
    row("lvScan", "count", 0);
    row("cmdAdd", "text", "Add New Extension");
    row("edtNewScan", "text", "");
    row("cmdRemove", "text", "Remove Selected");
    row("cbTempFolder", "text", "Empty &Windows \"Temp\" Folder");
    row("cbTempFolder", "checked", true);
    row("cbCacheFolder", "text", "&Empty \"Internet Cache\" Folder");
    row("cbCacheFolder", "checked", true);
    row("cbCookieFolder", "text", "Empty \"Internet &Cookies\" Folder");
    row("cbCookieFolder", "checked", true);

    row("cbSchedule", "text", "&Have Korvane scan your drives automatically...");
    row("cbSchedule", "checked", true);
    row("chkClean", "text", "&Automatically clean all found files after each timed scan");
    row("chkClean", "checked", true);
    row("cbOnlyScan", "text", "&Only scan if drive space is less than");
    row("cbOnlyScan", "checked", false);
    // The leading space is part of the design text. The number table below expects it for the
    // single-digit fields too.
    row("meMegs", "text", " 100");
    row("meMegs", "readOnly", true);
    row("Label4", "text", "megabytes");
    row("gbSchedOpts", "title", "Select a schedule");
    row("optMinutes", "text", "&Every...");
    for (const char* kind : {"optMinutes", "optHours", "optDays", "optWeeks", "optMonths"}) {
        row(kind, "checked", false);
    }
    for (const char* kind : {"optHours", "optDays", "optWeeks", "optMonths"}) {
        row(kind, "text", "Every...");
    }
    row("lblMindesc", "text", "Minutes");
    row("Label5", "text", "Hours at");
    row("Label9", "text", "minutes after the hour");
    row("Label6", "text", "Days at the following time:");
    row("Label7", "text", "Weeks starting on ");
    row("Label8", "text", "Months starting on day");
    row("Label10", "text", "of the month");
    row("dt1", "time", QTime(0, 0));
    row("cbDays", "count", 7);
    // Seven entries with none chosen.
    row("cbDays", "currentIndex", -1);

    // Number fields: text, and their spinners' range, step and position.
    const struct {
        const char* field;
        const char* text;
        const char* spinner;
        int minimum, maximum, step, position;
    } numbers[] = {
        {"meMegs", " 100", "UpDown2", 1, 999, 10, 100},
        {"meMins", "30", "udMinutes", 1, 59, 1, 30},
        {"meHours", " 5", "udHours", 1, 99, 1, 5},
        {"meMinsAfter", "30", "udMinsAfter", 1, 59, 5, 30},
        {"meDays", " 5", "udDays", 1, 99, 1, 5},
        {"meWeeks", " 1", "udWeeks", 1, 99, 1, 1},
        {"meMonths", " 1", "udMonths", 1, 99, 1, 1},
        {"meDayOfTheMonth", " 1", "udDayofthemonth", 1, 31, 1, 1},
    };
    for (const auto& number : numbers) {
        row(number.field, "text", number.text);
        row(number.spinner, "minimum", number.minimum);
        row(number.spinner, "maximum", number.maximum);
        row(number.spinner, "step", number.step);
        row(number.spinner, "position", number.position);
    }
}

void MainWindowTest::controlsHoldTheirDesignValues() {
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    QObject* object = control(name);
    QVERIFY2(object, qPrintable("no control named " + name));
    // `property` returns an invalid QVariant for a name the object lacks. The next check reports
    // that case apart from a wrong value.
    const QVariant actual = object->property(property.constData());
    QVERIFY2(actual.isValid(), qPrintable(name + " has no property " + property));
    QCOMPARE(actual, value);
}

// Each label's buddy is the control its mnemonic moves the focus to. The disposal question leads
// to the first of its radio buttons.
void MainWindowTest::labelsLeadToTheirControls() {
    const struct {
        const char* label;
        const char* buddy;
    } pairs[] = {
        {"Label11", "clbDrives"}, {"Label1", "optNormDel"}, {"lblFilesToScanFor", "lvScan"}};
    for (const auto& pair : pairs) {
        auto* label = window_->findChild<QLabel*>(pair.label);
        QVERIFY(label);
        QCOMPARE(label->buddy(), window_->findChild<QWidget*>(pair.buddy));
    }
    // The four tabs in page order: 0 is Main and 3 is Schedule, the indexes later tests switch to.
    QCOMPARE(window_->PageControl1()->tabText(0), "Main");
    QCOMPARE(window_->PageControl1()->tabText(1), "Options");
    QCOMPARE(window_->PageControl1()->tabText(2), "Scan For...");
    QCOMPARE(window_->PageControl1()->tabText(3), "Schedule");
}

void MainWindowTest::statusBarPanels() {
    StatusPanels* status = window_->stat1();
    QCOMPARE(status->panelText(0), "F1 for Help");
    QCOMPARE(status->panelText(1), "");
    QCOMPARE(status->panelText(2), "");

    const QSize before = window_->size();
    // Text that outgrows the panel must not change the window's size.
    status->setPanelText(2, "Found 123456 files, 98765432k in total, in many folders");
    // Panel 7 does not exist: setting it is ignored and reading it gives an empty string.
    status->setPanelText(7, "ignored");
    QCOMPARE(status->panelText(2), "Found 123456 files, 98765432k in total, in many folders");
    QCOMPARE(status->panelText(7), "");
    QCOMPARE(window_->size(), before);  // a long text never resizes the window
}

void MainWindowTest::totalsShowWholeInPanel2_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("nine-digit total") << "Total Files: 123456789k";
    QTest::newRow("nine-digit clean") << "Space Cleaned: 999999999k";
    // Ten digits, one past the largest 32-bit unsigned number, so the panel must leave room for
    // wider totals than that.
    QTest::newRow("ten-digit total") << "Total Files: 4294967296k";
    QTest::newRow("ten-digit clean") << "Space Cleaned: 9999999999k";
    QTest::newRow("clean") << "Space Cleaned: 51200k";
}

void MainWindowTest::totalsShowWholeInPanel2() {
    QFETCH(QString, text);
    // The window is shown so real layout sizes apply. `processEvents` lets the label take its new
    // text before the widths are compared.
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));
    QLabel* panel = window_->stat1()->panel(2);
    panel->setText(text);
    QCoreApplication::processEvents();
    // The panel's inner width must be at least the text's drawn width, so none of the text is cut
    // off.
    QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(text),
             qPrintable(QString("%1 px for %2 px of text")
                            .arg(panel->contentsRect().width())
                            .arg(panel->fontMetrics().horizontalAdvance(text))));
}

void MainWindowTest::statusPanelsShowAllTheirEdges() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));
    // Inside the window with a pixel to spare: no sunken edge lies on the window's border.
    const QRect inside = window_->rect().adjusted(1, 1, -1, -1);
    // Each panel's rectangle is mapped into window coordinates before it is tested against the
    // inset rectangle.
    for (int index = 0; index < StatusPanels::kPanelCount; ++index) {
        const QLabel* panel = window_->stat1()->panel(index);
        const QRect shown(panel->mapTo(window_.get(), QPoint(0, 0)), panel->size());
        QVERIFY2(inside.contains(shown), qPrintable(QString("panel %1").arg(index)));
    }
}

void MainWindowTest::pathColumnTakesTheRestOfTheList() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));
    const QHeaderView* header = window_->mainPage()->lv1()->header();
    // The name and size columns keep their design widths, scaled for the screen by `designPixels`.
    QCOMPARE(header->sectionSize(0), designPixels(window_.get(), 120));
    QCOMPARE(header->sectionSize(2), designPixels(window_.get(), 62));
    // The path column gets at least 140 design pixels. The three columns together fill the
    // viewport exactly, leaving no gap and no scrolling.
    QVERIFY(header->sectionSize(1) >= designPixels(window_.get(), 140));
    QCOMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
             header->viewport()->width());
}

void MainWindowTest::buttonCaptionsStayReadable_data() {
    QTest::addColumn<QPalette>("palette");
    // A light palette built from one light button colour.
    QTest::newRow("light") << QPalette(QColor(0xef, 0xef, 0xef));
    // A dark theme as Fusion builds it from a dark button colour: light roles under white text.
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0xbe, 0xbe, 0xbe));
    dark.setColor(QPalette::Midlight, QColor(0x9a, 0x9a, 0x9a));
    QTest::newRow("dark") << dark;
}

void MainWindowTest::buttonCaptionsStayReadable() {
    QFETCH(QPalette, palette);
    // All four combinations of hovered and pressed must keep the caption at or above the readable
    // contrast.
    for (const bool hovered : {false, true}) {
        for (const bool down : {false, true}) {
            const RoundedButton::Colours colours =
                RoundedButton::coloursFor(palette, true, hovered, down);
            QVERIFY2(RoundedButton::contrast(colours.face, colours.caption) >=
                         RoundedButton::kReadableContrast,
                     qPrintable(QString("hovered %1, down %2").arg(hovered).arg(down)));
        }
    }
    // Where the palette allows it, the face shows the hover.
    const QPalette light(QColor(0xef, 0xef, 0xef));
    QVERIFY(RoundedButton::coloursFor(light, true, true, false).face !=
            RoundedButton::coloursFor(light, true, false, false).face);
}

void MainWindowTest::spinnersHaveTheHeightOfTheirFields() {
    // The Schedule page is shown so its spinners are laid out. The eight spinners found match the
    // eight number fields of the design table.
    window_->PageControl1()->setCurrentIndex(3);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));
    const QList<UpDown*> spinners = window_->findChildren<UpDown*>();
    QCOMPARE(spinners.size(), 8);
    for (const UpDown* spinner : spinners) {
        // Takes the first line edit under the spinner's parent, so each spinner is expected to
        // share its parent with its field.
        const auto* field = spinner->parentWidget()->findChild<QLineEdit*>();
        QVERIFY(field != nullptr);
        const QRect fieldBox(field->mapTo(window_.get(), QPoint(0, 0)), field->size());
        const QRect spinnerBox(spinner->mapTo(window_.get(), QPoint(0, 0)), spinner->size());
        // Same top and same height: each spinner lines up exactly with its field.
        QCOMPARE(spinnerBox.top(), fieldBox.top());
        QCOMPARE(spinnerBox.height(), fieldBox.height());
    }
}

void MainWindowTest::tabsHighlightUnderTheMouse() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));
    QTabBar* tabs = window_->PageControl1()->tabBar();
    // Grabs the Options tab before and after hovering, and requires the two pictures to differ.
    const QRect options = tabs->tabRect(1);
    const QImage before = tabs->grab(options).toImage();
    // The old position (-1, -1) makes this an entry from outside the tab bar. The move that
    // follows puts the mouse over the tab's centre.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(options.center()), QPointF(options.center()),
                      QPointF(-1, -1));
    QCoreApplication::sendEvent(tabs, &enter);
    QHoverEvent move(QEvent::HoverMove, QPointF(options.center()), QPointF(options.center()),
                     QPointF(options.center()));
    QCoreApplication::sendEvent(tabs, &move);
    const QImage hovered = tabs->grab(options).toImage();
    QVERIFY(hovered != before);
}

void MainWindowTest::isAFixedSizeDialogThatHidesOnClose() {
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window_->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!window_->windowIcon().isNull());

    QSignalSpy exit(window_.get(), &MainWindow::exitRequested);
    window_->showOnTop(false);
    QVERIFY(window_->isVisible());
    window_->mainPage()->foundFiles()->appendRows(
        {{std::make_shared<const std::string>("/t/"), "a.tmp", 10, DeleteOption::Delete}});
    // `QWidget::close` returns false when the close event is ignored. The window only hides, keeps
    // its found row and asks no one to exit.
    QVERIFY(!window_->close());  // the window lives on, hidden, with its contents
    QVERIFY(window_->isHidden());
    QCOMPARE(window_->mainPage()->foundFiles()->rowCount(), 1);
    QCOMPARE(exit.count(), 0);

    // A title bar that offers the buttons all the same (Qt's own on Wayland): a maximised
    // window goes back to its size, and a minimised one comes back when opened.
    window_->showOnTop(false);
    const QSize size = window_->size();
    // The window-state change goes through the window system, so the test waits for the maximised
    // state to be undone instead of checking right away.
    window_->setWindowState(Qt::WindowMaximized);
    QVERIFY(test::waitUntil([this] { return !(window_->windowState() & Qt::WindowMaximized); },
                            "the window's own size"));
    QCOMPARE(window_->size(), size);
    window_->setWindowState(Qt::WindowMinimized);
    // Opening a minimised window must clear its minimised state.
    window_->showOnTop(false);
    QVERIFY(!(window_->windowState() & Qt::WindowMinimized));
}

void MainWindowTest::closeEndsTheProgramWhenAsked() {
    QSignalSpy exit(window_.get(), &MainWindow::exitRequested);
    window_->setCloseEndsProgram(true);
    window_->show();
    // With close ending the program, closing emits `exitRequested` exactly once instead of hiding
    // the window.
    window_->close();
    QCOMPARE(exit.count(), 1);
    QVERIFY(window_->isVisible());  // the program's end takes it down, not the close
}

void MainWindowTest::helpKeyIsSeenFromAnyControl() {
    // Key events only arrive at an active window, hence the wait.
    window_->showOnTop(true);
    QVERIFY(QTest::qWaitForWindowActive(window_.get(), test::kHangGuardMilliseconds));
    QSignalSpy help(window_.get(), &MainWindow::helpKeyReleased);

    window_->PageControl1()->setCurrentIndex(2);
    QLineEdit* newPattern = window_->scanForPage()->edtNewScan();
    newPattern->setFocus();
    QVERIFY(test::waitUntil([&] { return newPattern->hasFocus(); }, "the focus on the pattern"));
    // F1 and Shift+F1 are each counted, and F2 is not: two signals in all. Only key releases are
    // sent.
    QTest::keyRelease(newPattern, Qt::Key_F1);
    QTest::keyRelease(newPattern, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyRelease(newPattern, Qt::Key_F2);
    QCOMPARE(help.count(), 2);

    window_->PageControl1()->setCurrentIndex(3);
    window_->schedulePage()->cbDays()->setFocus();
    QVERIFY(test::waitUntil([this] { return window_->schedulePage()->cbDays()->hasFocus(); },
                            "the focus on the day box"));
    // Ctrl+F1 on a control of another page is counted as well, bringing the total to three.
    QTest::keyRelease(window_->schedulePage()->cbDays(), Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(help.count(), 3);
}

void MainWindowTest::drivesAreListedInOrderUnticked() {
    OptionsPage* options = window_->optionsPage();
    QCOMPARE(options->clbDrives()->count(), 0);  // no volumes: an empty drive list
    // Each drive gives its letter, caption, mount folder and type. The caption is shown, and the
    // mount folder becomes the tooltip.
    options->fillDrives({{'a', "a:", "/media/floppy/", DriveType::Removable, {}, {}},
                         {'c', "c: [system]", "/", DriveType::Fixed, {}, {}},
                         {'d', "d: []", "/media/cdrom/", DriveType::CdRom, {}, {}}});
    QListWidget* drives = options->clbDrives();
    const QStringList captions{"a:", "c: [system]", "d: []"};
    const QStringList mounts{"/media/floppy/", "/", "/media/cdrom/"};
    QCOMPARE(drives->count(), 3);
    for (int row = 0; row < 3; ++row) {
        QListWidgetItem* item = drives->item(row);
        QCOMPARE(item->text(), captions[row]);
        QCOMPARE(item->toolTip(), mounts[row]);
        QCOMPARE(item->checkState(), Qt::Unchecked);
        QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        // Each drive row has an icon, can be ticked but not edited, and starts unticked.
        QVERIFY(!item->icon().isNull());
    }
}

void MainWindowTest::hoveringSelectsAPattern() {
    ScanForPage* page = window_->scanForPage();
    page->addPattern("*.tmp", true);
    page->addPattern("*.bak", false);
    window_->PageControl1()->setCurrentIndex(2);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));

    QListWidget* patterns = page->lvScan();
    QCOMPARE(patterns->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(patterns->item(1)->flags() & Qt::ItemIsEditable);
    QCOMPARE(patterns->selectionMode(), QAbstractItemView::SingleSelection);
    const QRect second = patterns->visualItemRect(patterns->item(1));
    QTest::mouseMove(patterns->viewport(), second.center());
    // The wait's result is not checked. If the row never becomes current, the QCOMPARE below
    // reports it.
    test::waitUntil([&] { return patterns->currentRow() == 1; }, "the hovered pattern's row");
    QCOMPARE(patterns->currentRow(), 1);
    // Under single selection, the hovered row is also the one selected.
    QCOMPARE(patterns->selectedItems().value(0), patterns->item(1));
}

void MainWindowTest::designValuesCanBePutBack() {
    OptionsPage* options = window_->optionsPage();
    SchedulePage* schedule = window_->schedulePage();
    // Values are changed on every page, along with a status panel and the current tab. Each must
    // go back to its design value afterwards.
    options->fillDrives({{'c', "c: [system]", "/", DriveType::Fixed, {}, {}}});
    options->clbDrives()->item(0)->setCheckState(Qt::Checked);
    options->selectDisposal(DeleteOption::MoveToFolder);
    options->edtFolder()->setText("/elsewhere");
    window_->scanForPage()->addPattern("*.tmp", true);
    window_->scanForPage()->cbCookieFolder()->setChecked(false);
    schedule->selectKind(SchedulePage::Months);
    schedule->udHours()->press(+1);
    schedule->cbDays()->setCurrentIndex(3);
    schedule->dt1()->setTime(QTime(22, 30));
    window_->stat1()->setPanelText(1, "Next Scan: soon");
    window_->PageControl1()->setCurrentIndex(3);

    window_->applyDesignValues();

    // Putting the design values back keeps the listed drives but unticks them.
    QCOMPARE(options->clbDrives()->count(), 1);  // the drive rows stay, unticked
    QCOMPARE(options->clbDrives()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(options->disposal(), std::optional(DeleteOption::Trash));
    QCOMPARE(options->edtFolder()->text(), options->designFolder());
    QCOMPARE(window_->scanForPage()->lvScan()->count(), 0);
    QVERIFY(window_->scanForPage()->cbCookieFolder()->isChecked());
    // The schedule kind returns to none, even though no kind is checked at design time.
    QCOMPARE(schedule->kind(), SchedulePage::NoKind);
    QCOMPARE(schedule->meHours()->text(), " 5");
    QCOMPARE(schedule->cbDays()->currentIndex(), -1);
    QCOMPARE(schedule->dt1()->time(), QTime(0, 0));
    QCOMPARE(window_->stat1()->panelText(1), "");
    QCOMPARE(window_->PageControl1()->currentIndex(), 0);
}

void MainWindowTest::writeScreenshots() {
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
    // Skipped unless a folder is named, so normal runs write no files.
    if (folder.isEmpty()) {
        QSKIP("KORVANE_SCREENSHOT_DIR is not set");
    }
    QVERIFY(QDir().mkpath(folder));
    // The pictures show the folders of the home the caller names in HOME.
    platform_.folders = std::make_unique<LinuxFolders>();
    window_ = std::make_unique<MainWindow>(platform_, desktop_);
    OptionsPage* options = window_->optionsPage();
    options->fillDrives({{'c', "c: [system]", "/", DriveType::Fixed, {}, {}},
                         {'d', "d: [data]", "/srv/data/", DriveType::Fixed, {}, {}},
                         {'e', "e: [usb stick]", "/media/u/USB/", DriveType::Removable, {}, {}}});
    options->clbDrives()->item(0)->setCheckState(Qt::Checked);
    window_->scanForPage()->addPattern("*.tmp", true);
    window_->scanForPage()->addPattern("*.bak", true);
    window_->scanForPage()->addPattern("~*", false);
    window_->schedulePage()->selectKind(SchedulePage::Days);
    window_->schedulePage()->cbDays()->setCurrentIndex(1);
    auto folderOf = std::make_shared<const std::string>("/home/u/.cache/thumbnails/");
    window_->mainPage()->foundFiles()->appendRows(
        {{folderOf, "a1.png", 14000, DeleteOption::Trash},
         {folderOf, "b2.png", 9000, DeleteOption::Trash},
         {folderOf, "notes.bak", 2300, DeleteOption::Delete},
         {folderOf, "draft.tmp", 700, DeleteOption::MoveToFolder}});
    window_->schedulePage()->dt1()->setTime(QTime(14, 30));
    // The texts the program writes there, under the default regional settings.
    const RegionalSettings regional;
    window_->stat1()->setPanelText(
        1, QString::fromStdString("Next Scan: " +
                                  fullText(makeDateTime(2026, 3, 16, 14, 30, 0), regional)));
    // Adds up the kilobytes of the rows shown, so the totals panel agrees with the list in the
    // picture.
    std::uint64_t kilobytes = 0;
    for (const FoundFile& file : window_->mainPage()->foundFiles()->files())
        kilobytes += file.kilobytes();
    window_->stat1()->setPanelText(2, QString::fromStdString(totalFilesText(kilobytes)));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get(), test::kHangGuardMilliseconds));
    const char* files[] = {"main.png", "options.png", "scan-for.png", "schedule.png"};
    for (int page = 0; page < 4; ++page) {
        // Each page is shown and its pending events handled so it is painted before the grab.
        // Files are named in page order.
        window_->PageControl1()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QVERIFY(window_->grab().save(QDir(folder).filePath(files[page])));
    }
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
