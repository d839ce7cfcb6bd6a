// The number field with its spinner: the order of the changing and click notifications, the
// ends of the range, the step, and the field's text as the state the spinner reads back.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "mainwindow/NumberField.h"
#include "support/EventWait.h"

using korvane::NumberField;
using korvane::UpDownDesign;

// Each private slot runs as its own test, and a slot named with a `_data` suffix feeds rows to the
// slot of the same name without it.
class NumberFieldTest : public QObject {
    Q_OBJECT

private slots:
    void pressesMoveWithinTheRange_data();
    void pressesMoveWithinTheRange();
    void changingComesBeforeTheMoveAndClickAfter();
    void theSpinnerReadsATypedNumberBeforeMoving();
    void onlyDigitsCanBeTyped();
    void arrowKeysWorkTheSpinnerInAReadOnlyField();
    void releasingTheMouseOverAnArrowIsAnnounced();
    void designValuesComeBack();
};

// Each row gives a step, a start position and a direction (+1 up, -1 down), with the text and
// number of clicks expected afterwards. For example, step 10 from 95 upward would reach 105, but
// it stops at the maximum of 99, and that move still counts one click.
void NumberFieldTest::pressesMoveWithinTheRange_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("clicks");

    // One-digit numbers carry a leading space in the field's text, so the expected text is " 6",
    // not "6".
    QTest::newRow("up by one") << 1 << 5 << +1 << " 6" << 1;
    QTest::newRow("down by one") << 1 << 5 << -1 << " 4" << 1;
    // At an end of the range the position does not change, so no click is announced.
    QTest::newRow("top end does not move") << 1 << 99 << +1 << "99" << 0;
    QTest::newRow("bottom end does not wrap") << 1 << 1 << -1 << " 1" << 0;
    QTest::newRow("step stops at the top") << 10 << 95 << +1 << "99" << 1;
    QTest::newRow("step stops at the bottom") << 10 << 5 << -1 << " 1" << 1;
    // A start of 150 lies above the maximum, so pressing up lands on 99. That change of position
    // counts as one click.
    QTest::newRow("out of range comes back in") << 1 << 150 << +1 << "99" << 1;
}

void NumberFieldTest::pressesMoveWithinTheRange() {
    QFETCH(int, step);
    QFETCH(int, start);
    QFETCH(int, direction);
    QFETCH(QString, text);
    QFETCH(int, clicks);

    NumberField number("meX", "udX", {.minimum = 1, .maximum = 99, .step = step, .position = 5},
                       " 5");
    // The start position is set before the spies exist, so anything `setPosition` announces is not
    // counted.
    number.spinner()->setPosition(start);
    QSignalSpy changing(number.spinner(), &korvane::UpDown::changing);
    QSignalSpy clicked(number.spinner(), &korvane::UpDown::clicked);

    number.spinner()->press(direction);

    QCOMPARE(number.text(), text);
    QCOMPARE(changing.count(), 1);  // also at an end of the range, where nothing moves
    QCOMPARE(clicked.count(), clicks);
}

// The `changing` handler records the text before the move (" 5") and the `clicked` handler records
// it after (" 6"). The list therefore holds both the order of the two notifications and the state
// at each one.
void NumberFieldTest::changingComesBeforeTheMoveAndClickAfter() {
    NumberField number("meHours", "udHours", {1, 99, 1, 5, 2}, " 5");
    QStringList seen;
    connect(number.spinner(), &korvane::UpDown::changing, this,
            [&] { seen << "changing:" + number.text(); });
    connect(number.spinner(), &korvane::UpDown::clicked, this,
            [&] { seen << "click:" + number.text(); });

    // A real mouse click on the up arrow goes through the button, not through `press`.
    QTest::mouseClick(number.spinner()->upButton(), Qt::LeftButton);

    QCOMPARE(seen, QStringList({"changing: 5", "click: 6"}));
}

// The spinner takes its position from the field's text, so "42" typed by hand becomes 43 after one
// press up, and the position follows to 43.
void NumberFieldTest::theSpinnerReadsATypedNumberBeforeMoving() {
    NumberField number("meDays", "udDays", {1, 99, 1, 5, 2}, " 5");
    number.field()->setText("42");
    number.spinner()->press(+1);
    QCOMPARE(number.text(), "43");
    QCOMPARE(number.spinner()->position(), 43);

    // A field emptied by hand leaves the spinner where it was.
    number.field()->clear();
    // The position is still 43 from the press above, so one press down gives 42 rather than
    // reading the empty field.
    number.spinner()->press(-1);
    QCOMPARE(number.text(), "42");
}

void NumberFieldTest::onlyDigitsCanBeTyped() {
    NumberField number("meMins", "udMinutes", {1, 59, 1, 30, 2}, "30");
    // Clearing "30" first makes the final text exactly what typing let in.
    number.field()->clear();
    QTest::keyClicks(number.field(), "a1-2x3");
    QCOMPARE(number.text(), "12");  // letters, signs and a third digit are refused
}

// Typing is refused in a read-only field, but the arrow keys still move the spinner by the step of
// 10: 100 to 110, then down twice to 90. Each move counts one click, three in all. "  90" keeps
// the padding that " 100" has.
void NumberFieldTest::arrowKeysWorkTheSpinnerInAReadOnlyField() {
    NumberField megs("meMegs", "UpDown2", {1, 999, 10, 100, 4}, " 100");
    megs.field()->setReadOnly(true);
    QTest::keyClicks(megs.field(), "7");
    QCOMPARE(megs.text(), " 100");

    QSignalSpy clicked(megs.spinner(), &korvane::UpDown::clicked);
    QTest::keyClick(megs.field(), Qt::Key_Up);
    QCOMPARE(megs.text(), " 110");
    QTest::keyClick(megs.field(), Qt::Key_Down);
    QTest::keyClick(megs.field(), Qt::Key_Down);
    QCOMPARE(megs.text(), "  90");
    QCOMPARE(clicked.count(), 3);
}

// The release may arrive after the click has been handled, so events are processed until both are
// seen. The `QCOMPARE` reports what was seen if they never arrive.
void NumberFieldTest::releasingTheMouseOverAnArrowIsAnnounced() {
    NumberField number("meWeeks", "udWeeks", {1, 99, 1, 1, 2}, " 1");
    QStringList seen;
    connect(number.spinner(), &korvane::UpDown::clicked, this, [&] { seen << "click"; });
    connect(number.spinner(), &korvane::UpDown::mouseReleased, this, [&] { seen << "up"; });

    QTest::mouseClick(number.spinner()->upButton(), Qt::LeftButton);
    const QStringList expected{"click", "up"};
    korvane::test::waitUntil([&] { return seen == expected; }, "the click and the release");
    QCOMPARE(seen, expected);
}

// Both the position (40) and the text ("7") are changed separately, and `applyDesignValues` must
// put both back to the values given at construction, " 1" and 1.
void NumberFieldTest::designValuesComeBack() {
    NumberField number("meMonths", "udMonths", {1, 99, 1, 1, 2}, " 1");
    number.spinner()->setPosition(40);
    number.field()->setText("7");
    number.applyDesignValues();
    QCOMPARE(number.text(), " 1");
    QCOMPARE(number.spinner()->position(), 1);
}

QTEST_MAIN(NumberFieldTest)
#include "NumberFieldTest.moc"
