#pragma once

#include "platform/TextMetrics.h"

namespace wendlow::platform::sim {

// Deterministic metrics: every user-visible character is 0.6 em wide (a space 0.3 em), a
// line is 1.25 em high rounded up, and weight and design change nothing. Wrapping breaks
// at spaces, and inside a word only when the word alone is wider than the line.
class SimTextMetrics final : public TextMetrics {
public:
    double width(const QString& text, const FontSpec& font) const override;
    QSizeF boundingSize(const QString& text, const FontSpec& font, double wrapWidth) const override;
    double lineHeight(const FontSpec& font) const override;
};

}  // namespace wendlow::platform::sim
