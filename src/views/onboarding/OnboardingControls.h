#pragma once

#include "services/core/DynamicColor.h"
#include "views/common/QtColor.h"
#include "services/settings/KeyboardShortcut.h"
#include "views/common/Motion.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace wendlow {

// The system font at `points` (logical pixels) and `weight` (400 regular … 700 bold).
QFont obFont(double points, int weight = 400, bool rounded = false);

// A shortcut as key-cap labels: the modifier marks in the order ⌃ ⌥ ⇧ ⌘, then the key's
// name; empty for no shortcut.
QStringList keyCapParts(const std::optional<KeyboardShortcut>& shortcut);

// A row of key caps.
class KeyCaps : public QWidget {
    Q_OBJECT
public:
    enum class Size { Large, Medium, Small };
    struct Metrics {
        double fontSize, horizontalPadding, minimum, cornerRadius, plateDrop;
    };
    static Metrics metrics(Size size);

    KeyCaps(const QStringList& parts, Size size, std::optional<DynamicColor> tint = std::nullopt,
            QWidget* parent = nullptr);
    void setParts(const QStringList& parts);
    void setTint(std::optional<DynamicColor> tint);
    QStringList parts() const { return parts_; }
    Size capSize() const { return size_; }
    const std::optional<DynamicColor>& tint() const { return tint_; }
    // Each cap's rectangle (the face, without the plate's drop) in the row.
    QList<QRectF> capRects() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList parts_;
    Size size_;
    std::optional<DynamicColor> tint_;
};

// The onboarding's button look in six kinds. Only `Link` reads the tint.
class OBButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Primary, PrimarySmall, Secondary, Warning, Link, Text };
    OBButton(const QString& title, Kind kind, std::optional<DynamicColor> tint = std::nullopt,
             QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    bool isHovering() const { return hovering_; }
    void setHovering(bool hovering);
    // The colours drawn now.
    QColor labelColor() const;
    QColor fillColor() const;
    // How much the button is brightened now (0 or 0.06).
    double brightening() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The fill of enabled primary buttons.
    static const DynamicColor& primaryFill();
    // The hover change's duration.
    static double hoverDuration();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Style {
        double font;
        int weight;
        double vertical, horizontal, radius;
    };
    Style style() const;
    Kind kind_;
    std::optional<DynamicColor> tint_;
    bool hovering_ = false;
};

// The welcome page's main call to action: a violet gradient pill that lifts when hovered.
class WelcomeGetStartedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WelcomeGetStartedButton(const QString& title, QWidget* parent = nullptr);
    bool isHovering() const { return hovering_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovering_ = false;
};

// A page's footer: up to three progress segments, a hint before the trailing buttons.
class OBFooter : public QWidget {
    Q_OBJECT
public:
    OBFooter(std::optional<int> progress, const QString& hint, const DynamicColor& hintColor, QWidget* trailing,
             QWidget* parent = nullptr);
    void setHint(const QString& hint);
    QString hint() const;
    QLabel* hintLabel() const { return hint_; }
    // The segments' colours, none when the footer shows no progress.
    QList<DynamicColor> segmentColors() const;
    static QList<DynamicColor> segmentColors(std::optional<int> progress);

private:
    std::optional<int> progress_;
    QLabel* hint_;
    DynamicColor hintColor_;
};

// A page: its content centred (at most 760 wide) in a scroll area without bars, the footer
// below.
class OBPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 760;
    OBPage(QWidget* content, QWidget* footer, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    QWidget* footer() const { return footer_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeContent();
    QWidget* content_;
    QWidget* footer_;
    QScrollArea* scroll_;
};

// One checklist line: a check mark when done, else an empty circle, and its text.
class CheckRow : public QWidget {
    Q_OBJECT
public:
    CheckRow(const QString& text, bool done, double font, const DynamicColor& doneColor, QWidget* parent = nullptr);
    void setDone(bool done);
    bool isDone() const { return done_; }
    void setText(const QString& text);
    QString text() const { return text_; }
    void setTextColor(std::optional<DynamicColor> color) { textColor_ = std::move(color); update(); }
    // The curve a change of `done` is drawn with.
    static MotionCurve doneAnimation();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool done_;
    double font_;
    DynamicColor doneColor_;
    std::optional<DynamicColor> textColor_;
};

// A rounded rectangle behind its children: a fill and a 1 pt border inside its edge, both
// read at every paint so they follow the appearance.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    using ColorFn = std::function<QColor()>;
    RoundedPanel(double radius, ColorFn fill, ColorFn border, QWidget* parent = nullptr);
    void setColors(ColorFn fill, ColorFn border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    ColorFn fill_;
    ColorFn border_;
};

// The system label colour (black in light, white in dark) at an opacity.
QColor obLabelColor(double opacity);
QColor obColor(const DynamicColor& color, double opacity = 1);

// A label in the onboarding's fonts and colours, wrapping when asked.
QLabel* obLabel(const QString& text, double points, int weight, const DynamicColor& color, bool wrap = false,
                QWidget* parent = nullptr);
// Re-colours a label made by obLabel (for an appearance change).
void setLabelColor(QLabel* label, const QColor& color);

// Runs `draw` once per strip of `region` (a repaint's region) of at most `rows` rows, the
// painter clipped to the strip. Qt's raster engine spreads a fill of more than about 96 spans
// over its thread pool, waking every pooled thread; a band along a card's border repainted many
// times a second (a turning light, the card under it) would cost that at each repaint. A copy
// takes one span a row; an antialiased outline up to about six.
void paintInStrips(QPainter& painter, const QRegion& region, int rows, const std::function<void()>& draw);

}  // namespace wendlow
