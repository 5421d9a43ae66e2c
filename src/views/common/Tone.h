#pragma once

#include "platform/TextMetrics.h"
#include "services/core/DynamicColor.h"
#include "services/core/SpaceTracker.h"

#include <QWidget>

class QPushButton;

#include <functional>
#include <optional>

namespace wendlow {

// The accent family of a settings page.
enum class Tone { Spaces, Windows, Both };

// The accent colour of a tone.
const DynamicColor& toneColor(Tone tone);
// The second colour of the tone's gradient.
DynamicColor toneGradientEnd(Tone tone);
// The fill of a control in the tone (the app's accent without one) that white text sits on:
// deeper than the tone's own colour, which is made to be read on the window, so that the
// text reads at 4.5:1 in light and dark.
const DynamicColor& toneFillBehindWhite(std::optional<Tone> tone);
// Makes `button` a filled button in the tone: white text on `toneFillBehindWhite`.
void fillWithTone(QPushButton* button, std::optional<Tone> tone);

// The tone of the settings page being built; none when the page has none. The settings
// window sets it while it builds a page; switches read it when they draw.
std::optional<Tone> currentSettingsTone();
void setCurrentSettingsTone(std::optional<Tone> tone);

// A word drawn in the tone's gradient, leading edge to trailing edge. The caller sets its font.
class ToneWord : public QWidget {
    Q_OBJECT
public:
    ToneWord(const QString& text, Tone tone, QWidget* parent = nullptr);
    QString text() const { return text_; }
    Tone tone() const { return tone_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Tone tone_;
};

// The distinct display indexes of the Spaces, ascending.
QList<int> distinctDisplayIndexes(const QList<SpaceTracker::SpaceInfo>& spaces);

// The total extra height the strings need beyond one line each when wrapped at `width`.
double measureText(const QStringList& strings, const platform::FontSpec& font, double width);

// Runs a state change as an ease-in-out animation of `duration` seconds (see Motion).
void withEaseInOutAnimation(double duration, const std::function<void()>& change);

}  // namespace wendlow
