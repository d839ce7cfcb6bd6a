/*
 * Builds the program's icons: the application icon from every PNG in the :/icons resource folder,
 * and the list images by painting small vector drawings. drawnIcon runs one drawing function at
 * five sizes, each on a transparent pixmap scaled from a 16-unit grid, and collects them into one
 * QIcon, so a view can be given the size nearest to what it asks for. The image-list functions
 * return these icons in a fixed order.
 */
#include "mainwindow/ImageLists.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace korvane {
namespace {

// Every picture is drawn on a 16 x 16 grid and scaled, so each size stays sharp.
using Drawing = std::function<void(QPainter&)>;

QIcon drawnIcon(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scaling by size/16 lets every drawing use the same 16-unit coordinates; at 24 pixels the
        // factor is 1.5, so a point at 12 lands at 18.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // The painter is ended first so the icon stores the finished picture.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen outline(const QColor& color, qreal width = 1.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawHardDisk(QPainter& p) {
    p.setPen(outline(QColor(50, 50, 50)));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(1.5, 5.0, 13.0, 7.0), 1.5, 1.5);
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(QRectF(1.5, 9.5, 13.0, 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QPointF(12.0, 10.75), 0.9, 0.9);
}

void drawWasteBin(QPainter& p) {
    p.setPen(outline(QColor(50, 50, 50)));
    p.setBrush(QColor(190, 190, 190));
    QPainterPath body;
    body.moveTo(3.5, 4.5);
    body.lineTo(12.5, 4.5);
    body.lineTo(11.5, 14.5);
    body.lineTo(4.5, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(2.0, 3.5), QPointF(14.0, 3.5));
    p.drawRect(QRectF(6.5, 1.5, 3.0, 2.0));
    p.drawLine(QPointF(6.5, 6.5), QPointF(6.8, 12.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(9.2, 12.5));
}

void drawRecycleBin(QPainter& p) {
    drawWasteBin(p);
    // Three chasing arrows on the bin's body.
    p.setPen(outline(QColor(20, 140, 40), 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(5.2, 6.8, 5.6, 5.6);
    for (int i = 0; i < 3; ++i) {
        // Qt's arc angles are in sixteenths of a degree: each arc spans 80 degrees and starts 120
        // degrees after the previous one, from 20, leaving three 40-degree gaps.
        p.drawArc(circle, (i * 120 + 20) * 16, 80 * 16);
    }
}

void drawFolderArrow(QPainter& p) {
    p.setPen(outline(QColor(120, 90, 20)));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath folder;
    folder.moveTo(1.5, 4.0);
    folder.lineTo(6.0, 4.0);
    folder.lineTo(7.5, 5.5);
    folder.lineTo(14.5, 5.5);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setPen(outline(QColor(20, 80, 180), 1.6));
    p.drawLine(QPointF(4.5, 9.5), QPointF(11.0, 9.5));
    // Two strokes meet the shaft's end at (11, 9.5) to form the arrowhead.
    p.drawLine(QPointF(8.5, 7.3), QPointF(11.0, 9.5));
    p.drawLine(QPointF(8.5, 11.7), QPointF(11.0, 9.5));
}

}  // namespace

QIcon ImageLists::applicationIcon() {
    // The icon's art at every size, made from data/icons/korvane.svg at build time; the same
    // pictures are installed into the icon theme.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    // Only files named *.png are taken; an empty resource folder gives an empty icon.
    for (const QString& name : sizes.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        icon.addFile(sizes.filePath(name));
    }
    return icon;
}

QList<QIcon> ImageLists::imageList1() {
    return {drawnIcon(drawHardDisk)};
}

QList<QIcon> ImageLists::imageList2() {
    return {applicationIcon()};
}

QList<QIcon> ImageLists::imageList3() {
    return {drawnIcon(drawWasteBin), drawnIcon(drawRecycleBin), drawnIcon(drawFolderArrow)};
}

}  // namespace korvane
