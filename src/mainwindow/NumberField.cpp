/*
 * Builds a fixed-size number box from a line edit and an UpDown spinner that sit side by side with
 * no margins or spacing, and a validator that holds the field to the design's digit count. The
 * NumberField filters its own field's events. Up and Down keys move the spinner, a mouse release
 * emits fieldMouseReleased, and focus that leaves for another control emits fieldExited.
 * applyDesignValues puts back the design's spinner position and text. The constructor also calls
 * it, so a new field starts with the design values.
 */
#include "mainwindow/NumberField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "mainwindow/BlockedPress.h"

namespace korvane {
namespace {

// The field's mask: only digits, blanks only before them, and no more places than it has.
class DigitsValidator : public QValidator {
public:
    DigitsValidator(int places, QObject* parent) : QValidator(parent), places_(places) {}

    // Blanks are allowed only before the first digit, and only ASCII digits count, so a non-ASCII
    // digit is refused. With places 4: "  12" and the empty text are Acceptable; "1 2", "12a" and
    // "12345" are Invalid. The validator never returns Intermediate.
    State validate(QString& input, int& /*position*/) const override {
        if (input.size() > places_) {
            return Invalid;
        }
        bool digitSeen = false;
        for (const QChar character : input) {
            if (character.isDigit() && character.unicode() < 0x80) {
                digitSeen = true;
            } else if (character != QLatin1Char(' ') || digitSeen) {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    int places_;
};

}  // namespace

NumberField::NumberField(const QString& fieldName, const QString& spinnerName,
                         const UpDownDesign& design, const QString& designText, QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), designText_(designText) {
    field_->setObjectName(fieldName);
    field_->setValidator(new DigitsValidator(design.digits, field_));
    field_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QStyleOptionFrame option;
    option.initFrom(field_);
    // The width allows one place more than the design's digits: for 4 digits "00000" is measured,
    // and the style adds the frame to that width.
    const int textWidth = field_->fontMetrics().horizontalAdvance(QString(design.digits + 1, '0'));
    const QSize hint = field_->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(textWidth, field_->fontMetrics().height()), field_);
    field_->setFixedWidth(hint.width());
    // The height is taken after the width is fixed and given to the spinner too, so both parts
    // line up.
    const int height = field_->sizeHint().height();
    field_->setFixedHeight(height);

    spinner_ = new UpDown(design, field_, this);
    spinner_->setObjectName(spinnerName);
    spinner_->setFixedHeight(height);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(field_);
    layout->addWidget(spinner_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The filter goes on the child line edit, which eventFilter checks before doing anything else.
    field_->installEventFilter(this);
    applyDesignValues();
}

QString NumberField::text() const {
    return field_->text();
}

void NumberField::setText(const QString& text) {
    field_->setText(text);
}

void NumberField::applyDesignValues() {
    spinner_->setPosition(spinner_->design().position);
    field_->setText(designText_);
}

bool NumberField::eventFilter(QObject* watched, QEvent* event) {
    // Events of other objects are passed on unchanged.
    if (watched != field_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            // The arrow keys work the spinner, also in a read-only field.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                spinner_->press(key == Qt::Key_Up ? +1 : -1);
                // Returning true consumes the key, so the line edit does not handle it as well.
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // Releases that BlockedPress marks as an ended press do not count as a mouse release
            // of the field.
            if (!BlockedPress::isEndedPress(event)) {
                emit fieldMouseReleased();
            }
            break;
        case QEvent::FocusOut: {
            // Leaving for another control counts; a menu or another window taking over does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                emit fieldExited();
            }
            break;
        }
        default:
            break;
    }
    // Every case except the consumed arrow keys reaches the base filter, so the field still
    // handles its clicks and focus changes.
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvane
