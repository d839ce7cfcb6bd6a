// The History dialog behind "History..." in the tray menu: the journal's cleans, newest first
// (number, time in the user's locale, who asked, how, files, space, when undone), and a chart
// of the space freed per day, week or month over the last periods. It shows what it is given;
// the controller reads the journal. It is not modal: the window goes on while it is open.
#pragma once

#include <QDate>
#include <QDialog>
#include <vector>

#include "journal/Journal.h"
#include "mainwindow/ReclaimedPeriods.h"

class QComboBox;
class QTreeWidget;

namespace korvane {

class ReclaimedChart;

class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    /// How many periods the chart shows.
    static constexpr int kChartPeriods = 12;

    explicit HistoryDialog(QWidget* parent = nullptr);

    /// Shows the cleans, newest first, and the chart of the periods up to `today`.
    void showCleans(std::vector<JournalClean> cleans, QDate today);

    /// The cleans, one row each.
    QTreeWidget* lstCleans() const { return lstCleans_; }
    /// The chart's period: "Per day", "Per week", "Per month".
    QComboBox* cbPeriod() const { return cbPeriod_; }
    ReclaimedChart* chart() const { return chart_; }

private:
    void showChart();

    QTreeWidget* lstCleans_;
    QComboBox* cbPeriod_;
    ReclaimedChart* chart_;
    std::vector<JournalClean> cleans_;
    QDate today_;
};

/// Who asked for a clean, as the History dialog says it.
QString originText(CleanOrigin origin);
/// How a clean disposed of files, as the History dialog says it.
QString modeText(DeleteOption mode);

}  // namespace korvane
