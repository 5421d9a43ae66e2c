#include "views/notes/NoteFrameText.h"

#include "services/core/ScreenCoordinates.h"

#include <QRegularExpression>

#include <cmath>

namespace wendlow::NoteFrameText {

QString write(const QRectF& globalFrame, const QList<platform::ScreenInfo>& screens) {
    return frameString(ScreenCoordinates::forScreens(screens).toBottomLeft(globalFrame));
}

QRectF parse(const QString& text) {
    // Four numbers in two braced pairs; anything that is not a number reads as 0, as the
    // stored form's own reader does, and text without the pairs is no rectangle.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*([^,{}]*),([^,{}]*)\}\s*,\s*\{\s*([^,{}]*),([^,{}]*)\}\s*\}\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return {};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = m.captured(i + 1).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) v[i] = 0;
    }
    return {v[0], v[1], v[2], v[3]};
}

std::optional<QRectF> read(const QString& text, const QList<platform::ScreenInfo>& screens) {
    const QRectF r = parse(text);
    if (r.isEmpty()) return std::nullopt;
    return ScreenCoordinates::forScreens(screens).toTopLeft(r);
}

}  // namespace wendlow::NoteFrameText
