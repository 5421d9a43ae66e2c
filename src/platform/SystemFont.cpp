/*
 * Picks the fonts the app draws with and sizes them in whole pixels, one point to one pixel. Both
 * font builders start from a desktop font, put an installed family from a preference list over it
 * where one is found, and set the size through `setLayoutPointSize`. Each family lookup runs once
 * and its result is kept, so a face installed while the app runs is not noticed. Rich text
 * documents reach the same scale through a 72 dpi paint device.
 */
#include "platform/SystemFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace wendlow::platform {

namespace {

const QString& roundedFamily() {
    // Rounded faces some desktops ship; the first installed one stands in for the rounded design.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"Nunito", "Varela Round", "Comfortaa", "M PLUS Rounded 1c", "Quicksand"})
            if (families.contains(QLatin1String(name))) return QString::fromLatin1(name);
        return QString();
    }();
    return family;
}

const QString& colorEmojiFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"Noto Color Emoji", "Twemoji", "JoyPixels", "Apple Color Emoji", "Segoe UI Emoji"})
            if (families.contains(QLatin1String(name))) return QString::fromLatin1(name);
        // With no listed face installed, the first family with "Emoji" in its name serves,
        // whatever its case.
        for (const QString& name : families)
            if (name.contains(QLatin1String("Emoji"), Qt::CaseInsensitive)) return name;
        return QString();
    }();
    return family;
}

}  // namespace

QFont desktopFont() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QGuiApplication::font();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QFont emojiFont(double points) {
    QFont font = desktopFont();
    if (!colorEmojiFamily().isEmpty()) font.setFamilies({colorEmojiFamily(), font.family()});
    setLayoutPointSize(font, points);
    return font;
}

QFont systemFont(const FontSpec& spec) {
    QFont font = spec.design == FontDesign::Monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                       : desktopFont();
    if (spec.design == FontDesign::Rounded && !roundedFamily().isEmpty()) font.setFamily(roundedFamily());
    setLayoutPointSize(font, spec.points);
    // QFont takes weights from 1 to 1000, so a spec's 0 becomes 1.
    font.setWeight(QFont::Weight(std::clamp(spec.weight, 1, 1000)));
    return font;
}

void useLayoutPoints(QTextDocument& document) {
    // The layout converts points to pixels by its paint device's resolution; at 72 dots per
    // inch one point is one pixel.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 / 0.0254 is about 2834.6, stored as 2835 dots per metre.
        const int dotsPerMeter = int(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    // The layout keeps this pointer, so the image is static to outlive every document.
    document.documentLayout()->setPaintDevice(&device);
}

void setLayoutPointSize(QFont& font, double points) {
    // 12.5 becomes 13 pixels; 0.3 rounds to 0 and is raised to 1, as QFont refuses sizes of zero
    // or less.
    font.setPixelSize(std::max(1, int(std::lround(points))));
}

}  // namespace wendlow::platform
