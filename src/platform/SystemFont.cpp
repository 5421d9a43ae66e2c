#include "platform/SystemFont.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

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

}  // namespace

QFont systemFont(const FontSpec& spec) {
    QFont font = QFontDatabase::systemFont(spec.design == FontDesign::Monospaced ? QFontDatabase::FixedFont
                                                                                 : QFontDatabase::GeneralFont);
    if (spec.design == FontDesign::Rounded && !roundedFamily().isEmpty()) font.setFamily(roundedFamily());
    font.setPointSizeF(spec.points > 0 ? spec.points : 1);
    font.setWeight(QFont::Weight(std::clamp(spec.weight, 1, 1000)));
    return font;
}

}  // namespace wendlow::platform
