#pragma once

#include "services/core/RGBColor.h"
#include "services/settings/SettingsCatalogue.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace wendlow {

// A label's text as the overview labels draw it: an optional "(index) " prefix, the Space's
// icon scaled to the icon font's size, and the name after it ("iconAndName"), or the plain
// "(index) name" when the icon style is off or the icon cannot be shown. Symbol and custom
// pictures are loaded once per icon value; emoji are drawn as text.
struct LabelText {
    QString prefix;           // "(2) " with the index shown
    std::optional<QImage> icon;
    QString emoji;            // an "emoji:" icon, drawn in the text font
    QSizeF iconSize;
    QString text;             // after the icon (" name"), or the whole plain text
    QFont font;
    QFont iconFont;
    QColor color;

    // `index` only when the index is shown.
    static LabelText build(const QString& name, std::optional<int> index, const std::optional<QString>& icon,
                           MCLabelIconStyle style, const QFont& font, const QFont& iconFont, const QColor& color);
    // The text with an icon, none when the icon gives nothing to show (no icon, a blank emoji,
    // a missing picture, an unknown symbol such as an app's bundle ID).
    static std::optional<LabelText> withIcon(const std::optional<QString>& icon, const QFont& iconFont,
                                             const QColor& color, std::optional<int> index);

    double width() const;
    double height() const;
    QString plain() const;  // the text with the icon left out
    bool hasIcon() const { return icon.has_value() || !emoji.isEmpty(); }
    // Centred in `box`, cut with an ellipsis at the end when too wide.
    void draw(QPainter& painter, const QRectF& box) const;
};

// The labels' bold system font, `size` high in screen units (pixels, as the frames).
QFont boldLabelFont(double size);
// A stored colour at `alpha` (held to 0 ... 1).
QColor labelColor(const RGBColor& color, double alpha);

}  // namespace wendlow
