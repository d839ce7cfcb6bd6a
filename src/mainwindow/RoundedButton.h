// The rounded push button of the main window's command rows: drawn by the window with rounded
// corners, worked with the mouse only (it never takes the keyboard focus).
#pragma once

#include <QPushButton>

namespace korvane {

class RoundedButton : public QPushButton {
    Q_OBJECT

public:
    /// The corner rounding of the design, as the diameter of the corner's circle.
    static constexpr int kCornerRounding = 20;

    /// The least contrast between a caption and its face (the common rule for readable text).
    static constexpr double kReadableContrast = 4.5;

    /// What a button is drawn in: its face and its caption's colour.
    struct Colours {
        QColor face;
        QColor caption;
    };
    /// The colours for a state, from the palette's roles: the caption in the window-text
    /// colour, the face lighter under the mouse and darker when pressed, as far as the caption
    /// stays readable on it.
    static Colours coloursFor(const QPalette& palette, bool enabled, bool hovered, bool down);
    /// The contrast ratio of two colours, 1 to 21.
    static double contrast(const QColor& first, const QColor& second);

    explicit RoundedButton(const QString& caption, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

}  // namespace korvane
