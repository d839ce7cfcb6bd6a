/*
 * Two arrow buttons that step a whole number shown in a buddy line edit, kept between the design's
 * minimum and maximum. Before each step the field's text is read back, so a number typed there is
 * where the step starts. Each press emits changing first, then clicked only if the position really
 * moved. A mouse release on an arrow also announces mouseReleased, queued to come after the
 * button's own handling.
 */
#include "mainwindow/UpDown.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwindow/BlockedPress.h"

namespace korvane {
namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    // Holding an arrow repeats clicked, and each repeat runs press once.
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
    // The two arrows share the height of the field they belong to, however small.
    button->setMinimumHeight(1);
    return button;
}

}  // namespace

UpDown::UpDown(const UpDownDesign& design, QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), design_(design), buddy_(buddy), position_(design.position) {
    up_ = arrowButton(Qt::UpArrow, QStringLiteral("up"), this);
    down_ = arrowButton(Qt::DownArrow, QStringLiteral("down"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(up_, &QToolButton::clicked, this, [this] { press(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { press(-1); });
    up_->installEventFilter(this);
    down_->installEventFilter(this);
}

QString UpDown::textFor(int position) const {
    // The number is padded with spaces on the left to design_.digits characters. With digits 3, 7
    // becomes "  7". A longer number is shown whole.
    return QString::number(position).rightJustified(design_.digits, QLatin1Char(' '));
}

void UpDown::setPosition(int position) {
    position_ = position;
    buddy_->setText(textFor(position));
}

void UpDown::readBuddy() {
    // A number typed into the field counts as the position, as the field is the state.
    bool isNumber = false;
    // Text that is not a whole number leaves position_ as it was.
    const int typed = buddy_->text().trimmed().toInt(&isNumber);
    if (isNumber) {
        position_ = typed;
    }
}

void UpDown::press(int direction) {
    readBuddy();
    emit changing(direction);
    // The sum is taken in long long so that a step past the int range cannot overflow before the
    // clamp. With step 10 and maximum 100, 95 wants 105 and lands on 100. A second press at 100
    // wants 110, lands on 100 again and returns below.
    const long long wanted = static_cast<long long>(position_) + direction * design_.step;
    const int moved =
        static_cast<int>(std::clamp<long long>(wanted, design_.minimum, design_.maximum));
    // changing has already gone out by now, but clicked is sent only for a real move.
    if (moved == position_) {
        return;
    }
    setPosition(moved);
    emit clicked(direction);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == up_ || watched == down_) && event->type() == QEvent::MouseButtonRelease &&
        !BlockedPress::isEndedPress(event)) {
        // Announced after the button has handled the release, so the move comes first.
        QMetaObject::invokeMethod(this, &UpDown::mouseReleased, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvane
