/*
 * Builds the "Main" page. It holds a bold italic title, the found-files view over a
 * FoundFilesModel owned by the page, and a pop-up menu opened where the view asks for a context
 * menu. The page only builds and exposes these parts. applyDesignValues puts the list and the menu
 * back in their starting state, and the constructor ends by running it.
 */
#include "mainwindow/FoundFilesPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "mainwindow/DesignUnits.h"
#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/FoundFilesView.h"
#include "mainwindow/ImageLists.h"

namespace korvane {

FoundFilesPage::FoundFilesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet1"));

    label3_ = new QLabel(QStringLiteral("Korvane 2.5j"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    QFont titleFont(QStringLiteral("Arial"));
    // This and the sizes below are given in the design's units and passed through designPixels
    // with this page.
    titleFont.setPixelSize(designPixels(this, 19));
    titleFont.setBold(true);
    titleFont.setItalic(true);
    label3_->setFont(titleFont);

    model_ = new FoundFilesModel(ImageLists::imageList3(), this);
    model_->setObjectName(QStringLiteral("foundFiles"));
    lv1_ = new FoundFilesView(this);
    lv1_->setObjectName(QStringLiteral("lv1"));
    lv1_->setModel(model_);
    lv1_->setIconSize(QSize(designPixels(this, 16), designPixels(this, 16)));
    // The widths 120 + 140 + 62 add up to 326, the minimum width set below.
    lv1_->header()->resizeSection(0, designPixels(this, 120));
    lv1_->header()->resizeSection(1, designPixels(this, 140));
    lv1_->header()->resizeSection(2, designPixels(this, 62));
    // The list is wider than the design at most fonts: the paths, which are cut first, take
    // what the name and the size leave.
    lv1_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lv1_->setMinimumSize(designPixels(this, 326), designPixels(this, 272));

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    mnuViewFile_ = popupMenu1_->addAction(tr("&View File"));
    mnuViewFile_->setObjectName(QStringLiteral("mnuViewFile"));
    popupMenu1_->addSeparator()->setObjectName(QStringLiteral("N1"));
    mnuProps_ = popupMenu1_->addAction(tr("&Properties"));
    mnuProps_->setObjectName(QStringLiteral("mnuProps"));
    popupMenu1_->addSeparator()->setObjectName(QStringLiteral("N2"));
    mnuKeepFile_ = popupMenu1_->addAction(tr("Keep This &File"));
    mnuKeepFile_->setObjectName(QStringLiteral("mnuKeepFile"));
    mnuKeepFolder_ = popupMenu1_->addAction(tr("Keep This F&older"));
    mnuKeepFolder_->setObjectName(QStringLiteral("mnuKeepFolder"));
    popupMenu1_->addSeparator()->setObjectName(QStringLiteral("N3"));
    mnuUndoClean_ = popupMenu1_->addAction(tr("&Undo Last Clean"));
    mnuUndoClean_->setObjectName(QStringLiteral("mnuUndoClean"));
    // The view's policy is Qt::CustomContextMenu, so the position comes in viewport coordinates
    // and is mapped to the screen for popup.
    connect(lv1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        popupMenu1_->popup(lv1_->viewport()->mapToGlobal(position));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label3_);
    layout->addWidget(lv1_, 1);

    applyDesignValues();
}

void FoundFilesPage::applyDesignValues() {
    // The four items that act on rows start disabled, since the list is then empty; "Undo Last
    // Clean" is left as it is.
    model_->clear();
    mnuViewFile_->setEnabled(false);
    mnuProps_->setEnabled(false);
    mnuKeepFile_->setEnabled(false);
    mnuKeepFolder_->setEnabled(false);
}

}  // namespace korvane
