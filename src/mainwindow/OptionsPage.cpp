/*
 * Builds the Options tab: a checkable list of drives, three radio buttons for what happens to
 * found files, a read-only folder box with a browse button, and a Keep button, placed on one grid.
 * The radio buttons sit in a button group whose ids are the DeleteOption numbers, so disposal()
 * and selectDisposal() convert between a button and an option. The page also holds state that no
 * control shows: the drives last given to fillDrives, the ticked volumes that are absent, and the
 * keep entries with their minimum age. The constructor fills the list with no drives and then
 * applies the design values.
 */
#include "mainwindow/OptionsPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/ImageLists.h"

namespace korvane {

OptionsPage::OptionsPage(QString designFolder, QWidget* parent)
    : QWidget(parent), designFolder_(std::move(designFolder)) {
    setObjectName(QStringLiteral("TabSheet2"));
    // Created in the order the focus moves through them.
    buildDriveBox();
    buildDisposalButtons();
    buildFolderRow();
    // With auto-default off, the button never becomes the default button that Enter presses;
    // cmdBrowse is set the same way.
    cmdKeep_ = new QPushButton(tr("Keep..."), this);
    cmdKeep_->setObjectName(QStringLiteral("cmdKeep"));
    cmdKeep_->setAutoDefault(false);
    cmdKeep_->setToolTip(
        tr("Files and folders no scan lists, and how long a changed file is left"));
    layOut();

    // The list starts empty. Its rows come only from a later fillDrives call.
    fillDrives({});
    applyDesignValues();
}

void OptionsPage::buildDriveBox() {
    label11_ = new QLabel(tr("&Drive(s) To Scan"), this);
    label11_->setObjectName(QStringLiteral("Label11"));
    makeBold(label11_);

    clbDrives_ = new QListWidget(this);
    clbDrives_->setObjectName(QStringLiteral("clbDrives"));
    // Rows flow top to bottom and then into the next column, with no header.
    clbDrives_->setViewMode(QListView::ListMode);
    clbDrives_->setFlow(QListView::TopToBottom);
    clbDrives_->setWrapping(true);
    clbDrives_->setResizeMode(QListView::Adjust);
    clbDrives_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    clbDrives_->setSelectionMode(QAbstractItemView::SingleSelection);
    clbDrives_->setIconSize(QSize(designPixels(this, 16), designPixels(this, 16)));
    clbDrives_->setFixedHeight(designPixels(this, 115));
    label11_->setBuddy(clbDrives_);
}

void OptionsPage::buildDisposalButtons() {
    label1_ = new QLabel(tr("&What do you want to do with found files?"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    makeBold(label1_);

    optNormDel_ = new QRadioButton(tr("Permanently Delete Them"), this);
    optNormDel_->setObjectName(QStringLiteral("optNormDel"));
    optRecBin_ = new QRadioButton(tr("Move Them To The Recycle Bin"), this);
    optRecBin_->setObjectName(QStringLiteral("optRecBin"));
    optFolder_ = new QRadioButton(tr("Move Them To This Folder:"), this);
    optFolder_->setObjectName(QStringLiteral("optFolder"));
    label1_->setBuddy(optNormDel_);
    disposalGroup_ = new QButtonGroup(this);
    disposalGroup_->setObjectName(QStringLiteral("disposalGroup"));
    // Each button's id is its DeleteOption number, so checkedId() in disposal() gives that number
    // back, and button() in selectDisposal() looks it up.
    disposalGroup_->addButton(optNormDel_, deleteOptionNumber(DeleteOption::Delete));
    disposalGroup_->addButton(optRecBin_, deleteOptionNumber(DeleteOption::Trash));
    disposalGroup_->addButton(optFolder_, deleteOptionNumber(DeleteOption::MoveToFolder));
}

void OptionsPage::buildFolderRow() {
    edtFolder_ = new QLineEdit(this);
    edtFolder_->setObjectName(QStringLiteral("edtFolder"));
    edtFolder_->setReadOnly(true);
    QPalette grey = edtFolder_->palette();
    // The base takes the window colour, so the read-only box looks greyed out, unlike an editable
    // field.
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    edtFolder_->setPalette(grey);
    // A path longer than the box shows its end, the folder's own name, and the whole path
    // in its tooltip.
    connect(edtFolder_, &QLineEdit::textChanged, edtFolder_, [this](const QString& path) {
        // Putting the cursor at the end scrolls a long path so its last part is the part shown.
        edtFolder_->setCursorPosition(static_cast<int>(path.size()));
        edtFolder_->setToolTip(path);
    });

    cmdBrowse_ = new QPushButton(QStringLiteral(". ."), this);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse_->setAutoDefault(false);
    // The button is at least 23 design units wide, or the caption's width plus 12 pixels when the
    // caption is wider.
    cmdBrowse_->setFixedWidth(
        std::max(designPixels(this, 23), cmdBrowse_->fontMetrics().horizontalAdvance(". .") + 12));
}

void OptionsPage::layOut() {
    auto* layout = new QGridLayout(this);
    layout->addWidget(label11_, 0, 0, 1, 3);
    layout->addWidget(clbDrives_, 1, 0, 1, 3);
    // Row 2 is only a gap of 18 design units between the drive list and the disposal buttons.
    layout->setRowMinimumHeight(2, designPixels(this, 18));
    layout->addWidget(label1_, 3, 0, 1, 3);
    layout->addWidget(optNormDel_, 4, 0, 1, 3);
    layout->addWidget(optRecBin_, 5, 0, 1, 3);
    layout->addWidget(optFolder_, 6, 0);
    layout->addWidget(edtFolder_, 6, 1);
    layout->addWidget(cmdBrowse_, 6, 2);
    // Only the folder box column stretches, and the empty stretching row 7 pushes the Keep button
    // down to the bottom right corner.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(7, 1);
    layout->addWidget(cmdKeep_, 8, 0, 1, 3, Qt::AlignRight);
}

void OptionsPage::fillDrives(const std::vector<Drive>& drives) {
    // The drives are copied and the list is rebuilt from nothing. Every row starts unchecked and
    // shows the drive's caption, with its mount point as the tooltip. value(0) gives a null icon
    // when the image list is empty.
    drives_ = drives;
    clbDrives_->clear();
    const QIcon hardDisk = ImageLists::imageList1().value(0);
    for (const Drive& drive : drives) {
        auto* row = new QListWidgetItem(hardDisk, QString::fromStdString(drive.caption));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        row->setToolTip(QString::fromStdString(drive.mountPoint));
        clbDrives_->addItem(row);
    }
}

void OptionsPage::setAbsentTickedVolumes(std::vector<VolumeIdentity> volumes) {
    absentTicked_ = std::move(volumes);
}

std::optional<DeleteOption> OptionsPage::disposal() const {
    // checkedId() is -1 when no button is checked, and that number is also passed to the
    // conversion.
    return deleteOptionFromNumber(disposalGroup_->checkedId());
}

void OptionsPage::selectDisposal(DeleteOption option) {
    disposalGroup_->button(deleteOptionNumber(option))->setChecked(true);
}

void OptionsPage::applyDesignValues() {
    // Only the ticks are cleared; the drive rows and drives_ stay as they are.
    for (int row = 0; row < clbDrives_->count(); ++row) {
        clbDrives_->item(row)->setCheckState(Qt::Unchecked);
    }
    absentTicked_.clear();
    selectDisposal(kDesignDeleteOption);
    edtFolder_->setText(designFolder());
    // The keep rules go back to no entries and a default-made minimum age.
    setKeepRules({}, MinimumAge{});
}

void OptionsPage::setKeepRules(std::vector<std::string> entries, MinimumAge age) {
    keepEntries_ = std::move(entries);
    minimumAge_ = age;
}

}  // namespace korvane
