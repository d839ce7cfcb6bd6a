/*
 * Shows the journal's cleans in a dialog. showCleans keeps the cleans and today's date, fills one
 * list row per clean and then draws the chart. showChart turns the kept cleans into totals for the
 * period the combo box picks, and it runs again whenever that choice changes. The combo box's
 * items and kPeriods share one order, so the current index picks the period.
 */
#include "mainwindow/HistoryDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/ReclaimedChart.h"

namespace korvane {
namespace {

constexpr ChartPeriod kPeriods[] = {ChartPeriod::Day, ChartPeriod::Week, ChartPeriod::Month};

// Seconds since the epoch, shown in the user's locale as a short date and time.
QString timeText(std::int64_t seconds) {
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}

}  // namespace

QString originText(CleanOrigin origin) {
    switch (origin) {
        case CleanOrigin::Window:
            return HistoryDialog::tr("Window");
        case CleanOrigin::Cli:
            return HistoryDialog::tr("Command line");
        case CleanOrigin::TimedWindow:
            return HistoryDialog::tr("Timed scan");
        case CleanOrigin::TimedTick:
            return HistoryDialog::tr("Timed scan (tick)");
    }
    // Reached only by a value outside the listed origins, which shows as an empty cell.
    return {};
}

QString modeText(DeleteOption mode) {
    switch (mode) {
        case DeleteOption::Delete:
            return HistoryDialog::tr("Deleted");
        case DeleteOption::Trash:
            return HistoryDialog::tr("To the Trash");
        case DeleteOption::MoveToFolder:
            return HistoryDialog::tr("Moved");
    }
    // Reached only by a value outside the listed modes, which shows as an empty cell.
    return {};
}

HistoryDialog::HistoryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgHistory"));
    setWindowTitle(tr("History"));

    auto* listLabel = new QLabel(tr("&Cleans:"), this);
    makeBold(listLabel);
    lstCleans_ = new QTreeWidget(this);
    lstCleans_->setObjectName(QStringLiteral("lstCleans"));
    lstCleans_->setRootIsDecorated(false);
    lstCleans_->setUniformRowHeights(true);
    lstCleans_->setHeaderLabels(
        {tr("No."), tr("Time"), tr("From"), tr("How"), tr("Files"), tr("Space"), tr("Undone")});
    lstCleans_->header()->setStretchLastSection(false);
    lstCleans_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstCleans_->setMinimumSize(designPixels(this, 560), designPixels(this, 140));
    listLabel->setBuddy(lstCleans_);

    auto* chartLabel = new QLabel(tr("&Space freed:"), this);
    makeBold(chartLabel);
    cbPeriod_ = new QComboBox(this);
    cbPeriod_->setObjectName(QStringLiteral("cbPeriod"));
    cbPeriod_->addItems({tr("Per day"), tr("Per week"), tr("Per month")});
    // Per week is the starting choice. The connection below is made after this, so setting it
    // draws no chart before showCleans has supplied cleans.
    cbPeriod_->setCurrentIndex(1);
    chartLabel->setBuddy(cbPeriod_);
    chart_ = new ReclaimedChart(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(chartLabel);
    chartRow->addWidget(cbPeriod_);
    chartRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(lstCleans_, 1);
    layout->addLayout(chartRow);
    layout->addWidget(chart_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbPeriod_, &QComboBox::currentIndexChanged, this, &HistoryDialog::showChart);
}

void HistoryDialog::showCleans(std::vector<JournalClean> cleans, QDate today) {
    cleans_ = std::move(cleans);
    today_ = today;
    lstCleans_->clear();
    const QLocale locale;
    QList<QTreeWidgetItem*> rows;
    for (const JournalClean& clean : cleans_) {
        // Cells follow the header's order. An undoneAt of 0 marks a clean that was not undone and
        // leaves the Undone cell empty.
        auto* row = new QTreeWidgetItem(
            {locale.toString(static_cast<qlonglong>(clean.id)), timeText(clean.startedAt),
             originText(clean.origin), modeText(clean.mode),
             locale.toString(static_cast<qulonglong>(clean.files)), spaceText(clean.bytes),
             clean.undoneAt != 0 ? timeText(clean.undoneAt) : QString()});
        // No., Files and Space hold numbers, so they are aligned right.
        for (const int column : {0, 4, 5})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    // The new rows go in with one call, after clear has removed the old ones.
    lstCleans_->addTopLevelItems(rows);
    showChart();
}

void HistoryDialog::showChart() {
    // Clamping keeps an index of -1 (no current item) inside kPeriods; that case falls back to Per
    // day.
    const ChartPeriod period = kPeriods[std::clamp(cbPeriod_->currentIndex(), 0, 2)];
    // The buckets are built from the kept cleans with today_ from showCleans, the system time zone
    // and the locale's first day of the week.
    chart_->setBuckets(reclaimedPerPeriod(cleans_, period, today_, kChartPeriods,
                                          QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek()),
                       period);
}

}  // namespace korvane
