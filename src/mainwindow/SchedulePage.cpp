/*
 * Builds the schedule page: switches for timed scans, for cleaning after them and for a free-space
 * threshold, then a group of five schedule rows. Each row is a radio button whose id is its Kind,
 * a number field, and a tail of labels, further fields, a time picker or a weekday box.
 * buildScheduleRows runs addKindButtons, buildRowFields and layOutRowTails in that order, since
 * the tails place fields that buildRowFields made. kind, selectKind, showWeekday and weekday read
 * and set the choice, and applyDesignValues puts every control back to its design state.
 */
#include "mainwindow/SchedulePage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/NumberField.h"

namespace korvane {
namespace {

QLabel* label(const QString& caption, const QString& name, QWidget* parent) {
    auto* text = new QLabel(caption, parent);
    text->setObjectName(name);
    return text;
}

// The rest of a schedule row after its number field, kept together at the left.
QHBoxLayout* rowTail(std::initializer_list<QWidget*> widgets) {
    auto* tail = new QHBoxLayout;
    // A fixed spacing of 4 and a trailing stretch keep a row's tail packed at its left end.
    tail->setSpacing(4);
    for (QWidget* widget : widgets) {
        tail->addWidget(widget);
    }
    tail->addStretch(1);
    return tail;
}

}  // namespace

SchedulePage::SchedulePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet4"));

    cbSchedule_ = namedCheckBox(tr("&Have Korvane scan your drives automatically..."),
                                QStringLiteral("cbSchedule"), this);
    chkClean_ = namedCheckBox(tr("&Automatically clean all found files after each timed scan"),
                              QStringLiteral("chkClean"), this);
    cbOnlyScan_ = namedCheckBox(tr("&Only scan if drive space is less than"),
                                QStringLiteral("cbOnlyScan"), this);
    // The threshold runs 1 to 999 in steps of 10 from 100, four digits wide; the text " 100" fills
    // those four digits with a leading space.
    megs_ =
        new NumberField(QStringLiteral("meMegs"), QStringLiteral("UpDown2"),
                        {.minimum = 1, .maximum = 999, .step = 10, .position = 100, .digits = 4},
                        QStringLiteral(" 100"), this);
    // Typing into the threshold is blocked, since its line edit is read-only.
    megs_->field()->setReadOnly(true);
    label4_ = label(tr("megabytes"), QStringLiteral("Label4"), this);

    auto* spaceRow = new QHBoxLayout;
    spaceRow->addSpacing(designPixels(this, 13));
    spaceRow->addWidget(cbOnlyScan_);
    spaceRow->addWidget(megs_);
    spaceRow->addWidget(label4_);
    spaceRow->addStretch(1);

    gbSchedOpts_ = new QGroupBox(tr("Select a schedule"), this);
    gbSchedOpts_->setObjectName(QStringLiteral("gbSchedOpts"));
    auto* rows = buildScheduleRows();
    auto* groupLayout = new QVBoxLayout(gbSchedOpts_);
    groupLayout->addWidget(rows);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbSchedule_);
    layout->addWidget(chkClean_);
    layout->addLayout(spaceRow);
    layout->addWidget(gbSchedOpts_);
    layout->addStretch(1);

    applyDesignValues();
}

QWidget* SchedulePage::buildScheduleRows() {
    auto* rows = new QWidget(gbSchedOpts_);
    // The group must exist before addKindButtons adds buttons to it; it is parented to the page,
    // not to the rows widget.
    scheduleGroup_ = new QButtonGroup(this);
    scheduleGroup_->setObjectName(QStringLiteral("scheduleGroup"));
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(designPixels(this, 6));
    addKindButtons(rows, grid);
    buildRowFields(rows);
    layOutRowTails(rows, grid);
    // Column 2 holds the tails; its stretch leaves the radio buttons and number fields at their
    // natural widths.
    grid->setColumnStretch(2, 1);
    return rows;
}

// One radio button per schedule kind, down the first column.
void SchedulePage::addKindButtons(QWidget* rows, QGridLayout* grid) {
    const struct {
        Kind kind;
        const char* name;
        QString caption;
    } buttons[] = {
        {Minutes, "optMinutes", tr("&Every...")}, {Hours, "optHours", tr("Every...")},
        {Days, "optDays", tr("Every...")},        {Weeks, "optWeeks", tr("Every...")},
        {Months, "optMonths", tr("Every...")},
    };
    for (const auto& button : buttons) {
        auto* radio = new QRadioButton(button.caption, rows);
        radio->setObjectName(QString::fromLatin1(button.name));
        // The id is the Kind, so kind() and selectKind map straight to a button. Grid row kind - 1
        // puts Minutes in row 0, and this lines up with layOutRowTails only while Minutes to
        // Months are 1 to 5 in this order.
        scheduleGroup_->addButton(radio, button.kind);
        grid->addWidget(radio, button.kind - 1, 0);
    }
}

// The number fields, the time picker and the weekday box of the rows.
void SchedulePage::buildRowFields(QWidget* rows) {
    const auto field = [rows](const char* fieldName, const char* spinnerName, UpDownDesign design,
                              const char* text) {
        return new NumberField(QString::fromLatin1(fieldName), QString::fromLatin1(spinnerName),
                               design, QString::fromLatin1(text), rows);
    };
    // The design values are minimum, maximum, step, start position and digits: minutes run 1 to 59
    // from 30, and minsAfter moves in steps of 5.
    minutes_ = field("meMins", "udMinutes", {1, 59, 1, 30, 2}, "30");
    hours_ = field("meHours", "udHours", {1, 99, 1, 5, 2}, " 5");
    minsAfter_ = field("meMinsAfter", "udMinsAfter", {1, 59, 5, 30, 2}, "30");
    days_ = field("meDays", "udDays", {1, 99, 1, 5, 2}, " 5");
    weeks_ = field("meWeeks", "udWeeks", {1, 99, 1, 1, 2}, " 1");
    months_ = field("meMonths", "udMonths", {1, 99, 1, 1, 2}, " 1");
    dayOfTheMonth_ = field("meDayOfTheMonth", "udDayofthemonth", {1, 31, 1, 1, 2}, " 1");

    dt1_ = new QTimeEdit(rows);
    dt1_->setObjectName(QStringLiteral("dt1"));
    // dt1_ must exist before useRegionalTime sets its format; it starts from default
    // RegionalSettings.
    useRegionalTime(RegionalSettings());

    cbDays_ = new QComboBox(rows);
    cbDays_->setObjectName(QStringLiteral("cbDays"));
    cbDays_->setEditable(false);
    // Sunday comes first, so index + 1 gives the weekday numbers 1 for Sunday to 7 for Saturday
    // that weekday() and showWeekday use.
    cbDays_->addItems({tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"),
                       tr("Friday"), tr("Saturday")});
    const auto chosen = [this] { weekdayChosen_ = true; };
    // Picking the day the box already shows is a choice too.
    connect(cbDays_, &QComboBox::activated, this, chosen);
    // A change of index by keyboard, wheel or code also marks a choice.
    connect(cbDays_, &QComboBox::currentIndexChanged, this, chosen);
}

// Each row's number field and, after it, its labels and further fields.
void SchedulePage::layOutRowTails(QWidget* rows, QGridLayout* grid) {
    NumberField* const intervals[] = {minutes_, hours_, days_, weeks_, months_};
    // The five interval fields go down column 1 in the radio buttons' order, rows 0 to 4.
    for (int row = 0; row < 5; ++row) {
        grid->addWidget(intervals[row], row, 1);
    }
    grid->addLayout(rowTail({label(tr("Minutes"), QStringLiteral("lblMindesc"), rows)}), 0, 2);
    grid->addLayout(rowTail({label(tr("Hours at"), QStringLiteral("Label5"), rows), minsAfter_,
                             label(tr("minutes after the hour"), QStringLiteral("Label9"), rows)}),
                    1, 2);
    grid->addLayout(
        rowTail({label(tr("Days at the following time:"), QStringLiteral("Label6"), rows), dt1_}),
        2, 2);
    grid->addLayout(
        rowTail({label(tr("Weeks starting on "), QStringLiteral("Label7"), rows), cbDays_}), 3, 2);
    grid->addLayout(
        rowTail({label(tr("Months starting on day"), QStringLiteral("Label8"), rows),
                 dayOfTheMonth_, label(tr("of the month"), QStringLiteral("Label10"), rows)}),
        4, 2);
}

// Builds the picker's Qt format from the regional clock. A twelve-hour clock without leading zero,
// separator ':' and the designator after gives "h':'mm AP". A 24-hour clock with leading zero and
// the same separator gives "HH':'mm".
QString timePickerFormat(const RegionalSettings& regional) {
    QString time =
        QString::fromLatin1(regional.twelveHourClock ? (regional.hourLeadingZero ? "hh" : "h")
                                                     : (regional.hourLeadingZero ? "HH" : "H"));
    // The separator is quoted, so a letter there is never taken for a field of the format.
    const QChar separator = QChar::fromLatin1(regional.timeSeparator);
    // A quote as separator becomes '', the format's escape for a literal quote, since it cannot
    // stand inside quotes of its own.
    time += separator == QLatin1Char('\'') ? QStringLiteral("''")
                                           : QStringLiteral("'%1'").arg(separator);
    time += QStringLiteral("mm");
    if (!regional.twelveHourClock)
        return time;
    // A lowercase regional AM designator selects lowercase am/pm ("ap"); otherwise uppercase
    // ("AP") is used.
    const bool lowerCase = QString::fromStdString(regional.amDesignator).isLower();
    const QString designator = lowerCase ? QStringLiteral("ap") : QStringLiteral("AP");
    return regional.designatorBefore ? designator + QLatin1Char(' ') + time
                                     : time + QLatin1Char(' ') + designator;
}

void SchedulePage::useRegionalTime(const RegionalSettings& regional) {
    // The English designators "AM" and "PM" in the case the regional settings write them.
    dt1_->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    dt1_->setDisplayFormat(timePickerFormat(regional));
}

// Each accessor pair hands out a NumberField's line edit and its spinner under the design's
// control names.
QLineEdit* SchedulePage::meMegs() const {
    return megs_->field();
}
UpDown* SchedulePage::UpDown2() const {
    return megs_->spinner();
}
QLineEdit* SchedulePage::meMins() const {
    return minutes_->field();
}
UpDown* SchedulePage::udMinutes() const {
    return minutes_->spinner();
}
QLineEdit* SchedulePage::meHours() const {
    return hours_->field();
}
UpDown* SchedulePage::udHours() const {
    return hours_->spinner();
}
QLineEdit* SchedulePage::meMinsAfter() const {
    return minsAfter_->field();
}
UpDown* SchedulePage::udMinsAfter() const {
    return minsAfter_->spinner();
}
QLineEdit* SchedulePage::meDays() const {
    return days_->field();
}
UpDown* SchedulePage::udDays() const {
    return days_->spinner();
}
QLineEdit* SchedulePage::meWeeks() const {
    return weeks_->field();
}
UpDown* SchedulePage::udWeeks() const {
    return weeks_->spinner();
}
QLineEdit* SchedulePage::meMonths() const {
    return months_->field();
}
UpDown* SchedulePage::udMonths() const {
    return months_->spinner();
}
QLineEdit* SchedulePage::meDayOfTheMonth() const {
    return dayOfTheMonth_->field();
}
UpDown* SchedulePage::udDayofthemonth() const {
    return dayOfTheMonth_->spinner();
}

QRadioButton* SchedulePage::kindButton(Kind kind) const {
    // Every button in the group is a QRadioButton made in addKindButtons, so the cast holds; an id
    // without a button gives null.
    return static_cast<QRadioButton*>(scheduleGroup_->button(kind));
}

SchedulePage::Kind SchedulePage::kind() const {
    const int id = scheduleGroup_->checkedId();
    // checkedId is -1 when no button is checked.
    return id == -1 ? NoKind : static_cast<Kind>(id);
}

void SchedulePage::selectKind(int kind) {
    // An id with a button checks that button, and the exclusive group unchecks the rest; an id
    // without a button clears them all below.
    if (QAbstractButton* button = scheduleGroup_->button(kind)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; it is opened briefly to clear them all.
    scheduleGroup_->setExclusive(false);
    for (QAbstractButton* button : scheduleGroup_->buttons()) {
        button->setChecked(false);
    }
    scheduleGroup_->setExclusive(true);
}

void SchedulePage::showWeekday(int weekday) {
    constexpr int kSaturday = 7;
    const bool chosen = weekday >= 1 && weekday <= 7;
    // The blocker keeps the chosen lambda from marking a choice; the flag is then set from the
    // argument instead.
    const QSignalBlocker blocker(cbDays_);
    // Weekday 2 shows Monday at index 1. An out-of-range value such as 0 shows Saturday but leaves
    // the day unchosen, so weekday() still gives 0.
    cbDays_->setCurrentIndex((chosen ? weekday : kSaturday) - 1);
    weekdayChosen_ = chosen;
}

int SchedulePage::weekday() const {
    // 0 means no weekday is chosen; otherwise the result runs from 1 for Sunday to 7 for Saturday.
    return weekdayChosen_ ? cbDays_->currentIndex() + 1 : 0;
}

void SchedulePage::applyDesignValues() {
    cbSchedule_->setChecked(true);
    chkClean_->setChecked(true);
    cbOnlyScan_->setChecked(false);
    // Clears every schedule kind, so no row is selected.
    selectKind(NoKind);
    for (NumberField* number :
         {megs_, minutes_, hours_, minsAfter_, days_, weeks_, months_, dayOfTheMonth_}) {
        number->applyDesignValues();
    }
    // Midnight and an empty weekday box (index -1) are the design's starting state.
    dt1_->setTime(QTime(0, 0));
    cbDays_->setCurrentIndex(-1);
}

}  // namespace korvane
