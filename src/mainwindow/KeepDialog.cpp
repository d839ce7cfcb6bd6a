/*
 * Builds the keep rules' dialog and keeps it in step with the Options page, which holds the rules.
 * Every edit reads the page's current entries and minimum age, writes the changed set back with
 * setKeepRules, and emits keepRulesChanged; list edits also redraw through showRules. While
 * showRules sets the spin box and unit box, the showing_ flag stops their change signals from
 * counting as user edits. The unit box's rows follow the order of kUnits.
 */
#include "mainwindow/KeepDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <utility>
#include <vector>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/OptionsPage.h"
#include "model/MinimumAge.h"
#include "platform/desktop/FileServices.h"
#include "posix/Locations.h"

namespace korvane {
namespace {

// The unit box lists its items in this order, so a combo row and a unit convert through this
// table.
constexpr MinimumAge::Unit kUnits[] = {MinimumAge::Unit::Minutes, MinimumAge::Unit::Hours,
                                       MinimumAge::Unit::Days};

int unitIndex(MinimumAge::Unit unit) {
    // Returns the unit's position in the table; a unit not in it gives 3, one past the end.
    return static_cast<int>(std::find(std::begin(kUnits), std::end(kUnits), unit) -
                            std::begin(kUnits));
}

}  // namespace

KeepDialog::KeepDialog(OptionsPage& page, FileServices& files, QWidget* parent)
    : QDialog(parent), page_(page), files_(files) {
    setObjectName(QStringLiteral("dlgKeep"));
    setWindowTitle(tr("Keep"));

    auto* listLabel = new QLabel(tr("&Never list these files and folders:"), this);
    makeBold(listLabel);
    lstKeep_ = new QListWidget(this);
    lstKeep_->setObjectName(QStringLiteral("lstKeep"));
    lstKeep_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstKeep_->setMinimumSize(designPixels(this, 313), designPixels(this, 115));
    listLabel->setBuddy(lstKeep_);

    cmdAddFolder_ = new QPushButton(tr("Add &Folder..."), this);
    cmdAddFolder_->setObjectName(QStringLiteral("cmdAddFolder"));
    edtKeepPattern_ = new QLineEdit(this);
    edtKeepPattern_->setObjectName(QStringLiteral("edtKeepPattern"));
    edtKeepPattern_->setPlaceholderText(QStringLiteral("*/node_modules/*"));
    edtKeepPattern_->setToolTip(
        tr("\"*\" stands for any text, \"?\" for one character; \"~\" for your home folder"));
    cmdAddPattern_ = new QPushButton(tr("Add &Pattern"), this);
    cmdAddPattern_->setObjectName(QStringLiteral("cmdAddPattern"));
    cmdRemoveKeep_ = new QPushButton(tr("&Remove Selected"), this);
    cmdRemoveKeep_->setObjectName(QStringLiteral("cmdRemoveKeep"));

    auto* ageLabel = new QLabel(tr("Leave files changed within the &last"), this);
    makeBold(ageLabel);
    spnMinimumAge_ = new QSpinBox(this);
    spnMinimumAge_->setObjectName(QStringLiteral("spnMinimumAge"));
    spnMinimumAge_->setSpecialValueText(tr("none"));
    ageLabel->setBuddy(spnMinimumAge_);
    cbAgeUnit_ = new QComboBox(this);
    cbAgeUnit_->setObjectName(QStringLiteral("cbAgeUnit"));
    cbAgeUnit_->addItems({tr("minutes"), tr("hours"), tr("days")});

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // With auto-default off, these buttons do not become the dialog's default button when focused,
    // so Enter does not press them.
    for (QPushButton* button : {cmdAddFolder_, cmdAddPattern_, cmdRemoveKeep_})
        button->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(listLabel, 0, 0, 1, 3);
    layout->addWidget(lstKeep_, 1, 0, 4, 2);
    layout->addWidget(cmdAddFolder_, 1, 2);
    layout->addWidget(cmdRemoveKeep_, 2, 2);
    layout->addWidget(edtKeepPattern_, 5, 0, 1, 2);
    layout->addWidget(cmdAddPattern_, 5, 2);
    auto* ageRow = new QHBoxLayout;
    ageRow->addWidget(ageLabel);
    ageRow->addWidget(spnMinimumAge_);
    ageRow->addWidget(cbAgeUnit_);
    ageRow->addStretch(1);
    layout->addLayout(ageRow, 6, 0, 1, 3);
    layout->addWidget(buttons, 7, 0, 1, 3);
    layout->setColumnStretch(0, 1);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmdAddFolder_, &QPushButton::clicked, this, &KeepDialog::chooseFolder);
    connect(cmdAddPattern_, &QPushButton::clicked, this, [this] {
        // The trimmed text is offered; addEntry ignores an empty or repeated one, and the field is
        // cleared either way.
        addEntry(edtKeepPattern_->text().trimmed().toStdString());
        edtKeepPattern_->clear();
    });
    connect(edtKeepPattern_, &QLineEdit::returnPressed, cmdAddPattern_, &QPushButton::click);
    connect(cmdRemoveKeep_, &QPushButton::clicked, this, &KeepDialog::removeSelected);
    connect(spnMinimumAge_, &QSpinBox::valueChanged, this, &KeepDialog::ageEdited);
    connect(cbAgeUnit_, &QComboBox::currentIndexChanged, this, &KeepDialog::ageEdited);
    showRules();
}

void KeepDialog::showRules() {
    showing_ = true;
    lstKeep_->clear();
    // Shown as text; the page keeps each entry's bytes, which a name need not be valid UTF-8 in.
    for (const std::string& entry : page_.keepEntries())
        lstKeep_->addItem(QString::fromStdString(entry));
    const MinimumAge age = page_.minimumAge();
    // With no minimum age set, the unit box shows hours.
    const MinimumAge::Unit unit = age.off() ? MinimumAge::Unit::Hours : age.unit;
    cbAgeUnit_->setCurrentIndex(unitIndex(unit));
    // The top of the range is the most seconds allowed divided by the unit's seconds, so the
    // number times its unit never passes that limit; the range is set before the value so the
    // value is not clipped to an older range.
    spnMinimumAge_->setRange(
        0, static_cast<int>(MinimumAge::kMostSeconds / MinimumAge::secondsPer(unit)));
    spnMinimumAge_->setValue(static_cast<int>(age.amount));
    showing_ = false;
}

void KeepDialog::addEntry(std::string entry) {
    std::vector<std::string> entries = page_.keepEntries();
    // An empty or already listed entry changes nothing and emits nothing.
    if (entry.empty() || std::find(entries.begin(), entries.end(), entry) != entries.end())
        return;
    entries.push_back(std::move(entry));
    page_.setKeepRules(std::move(entries), page_.minimumAge());
    showRules();
    emit keepRulesChanged();
}

void KeepDialog::removeSelected() {
    std::vector<std::string> entries = page_.keepEntries();
    std::vector<int> rows;
    for (const QModelIndex& index : lstKeep_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty())
        return;
    // Rows are erased from the highest down, so each erase leaves the lower indexes valid; a row
    // beyond the page's entries is skipped.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows) {
        if (static_cast<std::size_t>(row) < entries.size())
            entries.erase(entries.begin() + row);
    }
    page_.setKeepRules(std::move(entries), page_.minimumAge());
    showRules();
    emit keepRulesChanged();
}

void KeepDialog::chooseFolder() {
    const QString chosen = files_.chooseFolder(this, tr("Choose a folder to keep:"),
                                               QString::fromStdString(homeFolder()));
    // An empty result from the picker adds nothing.
    if (!chosen.isEmpty())
        addEntry(chosen.toStdString());
}

void KeepDialog::ageEdited() {
    if (showing_)
        return;
    // The index is clamped to 0..2, so no selection (-1) reads as minutes.
    const MinimumAge::Unit unit = kUnits[std::clamp(cbAgeUnit_->currentIndex(), 0, 2)];
    const int most = static_cast<int>(MinimumAge::kMostSeconds / MinimumAge::secondsPer(unit));
    if (spnMinimumAge_->maximum() != most) {
        // The nested call sees the new maximum and stores the age; this call then finds the age
        // unchanged and returns.
        spnMinimumAge_->setMaximum(most);  // may bring the number down, which calls again
    }
    const MinimumAge age =
        spnMinimumAge_->value() == 0 ? MinimumAge{} : MinimumAge{spnMinimumAge_->value(), unit};
    // An unchanged age is neither stored nor signalled.
    if (age == page_.minimumAge())
        return;
    page_.setKeepRules(page_.keepEntries(), age);
    emit keepRulesChanged();
}

}  // namespace korvane
