/*
 * Builds the "Files To Scan For" page. It holds a tickable, editable list of file patterns with
 * Add and Remove buttons and a line edit beside it. Below are three check boxes for the Temp,
 * Internet Cache and Internet Cookies folders. addPattern appends a row with the page's pattern
 * image. applyDesignValues empties the list and the edit and ticks all three boxes; the
 * constructor ends by calling it.
 */
#include "mainwindow/ScanForPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/RoundedButton.h"

namespace korvane {

ScanForPage::ScanForPage(QWidget* parent)
    : QWidget(parent), patternImage_(ImageLists::imageList2().value(0)) {
    setObjectName(QStringLiteral("TabSheet3"));

    lblFilesToScanFor_ = new QLabel(tr("&Files To Scan For"), this);
    lblFilesToScanFor_->setObjectName(QStringLiteral("lblFilesToScanFor"));
    makeBold(lblFilesToScanFor_);

    lvScan_ = new QListWidget(this);
    lvScan_->setObjectName(QStringLiteral("lvScan"));
    lvScan_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows can be renamed in place by a double click, the edit key or a click on the already
    // selected row; single selection keeps at most one row selected.
    lvScan_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    lvScan_->setIconSize(QSize(designPixels(this, 16), designPixels(this, 16)));
    // Without mouse tracking, itemEntered fires only while a mouse button is held, and
    // hot-tracking would not follow the pointer.
    lvScan_->setMouseTracking(true);
    // Hot-track selection: the row under the mouse becomes the selected row.
    connect(lvScan_, &QListWidget::itemEntered, lvScan_,
            [this](QListWidgetItem* row) { lvScan_->setCurrentItem(row); });
    lvScan_->setFixedSize(designPixels(this, 193), designPixels(this, 198));
    // The buddy lets the label's &F mnemonic move the focus to the list.
    lblFilesToScanFor_->setBuddy(lvScan_);

    cmdAdd_ = new RoundedButton(tr("Add New Extension"), this);
    cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
    edtNewScan_ = new QLineEdit(this);
    edtNewScan_->setObjectName(QStringLiteral("edtNewScan"));
    cmdRemove_ = new RoundedButton(tr("Remove Selected"), this);
    cmdRemove_->setObjectName(QStringLiteral("cmdRemove"));

    cbTempFolder_ =
        namedCheckBox(tr("Empty &Windows \"Temp\" Folder"), QStringLiteral("cbTempFolder"), this);
    cbCacheFolder_ = namedCheckBox(tr("&Empty \"Internet Cache\" Folder"),
                                   QStringLiteral("cbCacheFolder"), this);
    cbCookieFolder_ = namedCheckBox(tr("Empty \"Internet &Cookies\" Folder"),
                                    QStringLiteral("cbCookieFolder"), this);

    auto* commands = new QVBoxLayout;
    commands->addWidget(cmdAdd_);
    commands->addWidget(edtNewScan_);
    // The 20-unit gap sets Remove apart from Add and its edit box.
    commands->addSpacing(designPixels(this, 20));
    commands->addWidget(cmdRemove_);
    commands->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblFilesToScanFor_, 0, 0, 1, 2);
    layout->addWidget(lvScan_, 1, 0);
    layout->addLayout(commands, 1, 1);
    // As wide as their captions: a click beside a caption is no click on the box.
    layout->addWidget(cbTempFolder_, 2, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(cbCacheFolder_, 3, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(cbCookieFolder_, 4, 0, 1, 2, Qt::AlignLeft);
    // The stretching empty row below keeps every control at the top of the page.
    layout->setRowStretch(5, 1);

    applyDesignValues();
}

QListWidgetItem* ScanForPage::addPattern(const QString& pattern, bool ticked) {
    auto* row = new QListWidgetItem(patternImage_, pattern);
    // Each row can be ticked and edited in place. The caller picks the first tick state and gets
    // the row back, which the list owns once it is added.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                  Qt::ItemIsEditable);
    row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    lvScan_->addItem(row);
    return row;
}

void ScanForPage::applyDesignValues() {
    lvScan_->clear();
    edtNewScan_->clear();
    cbTempFolder_->setChecked(true);
    cbCacheFolder_->setChecked(true);
    cbCookieFolder_->setChecked(true);
}

}  // namespace korvane
