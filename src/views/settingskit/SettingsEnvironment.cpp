/*
 * Keeps a page's tone and narrow flag as dynamic properties on a widget, so that widgets inside
 * find them by walking up their parents. A setter writes the property and, if the value is new,
 * sends a change event through the subtree so that receivers can read it again. The remaining
 * functions give widgets shared colours, fonts and the hairline.
 */
#include "views/settingskit/SettingsEnvironment.h"

#include "platform/SystemFont.h"
#include "services/core/AppColors.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr const char* kToneProperty = "wendlowSettingsTone";
constexpr const char* kNarrowProperty = "wendlowSettingsNarrow";

// The tone as a property value: -1 for none, else the enumerator.
int toneValue(std::optional<Tone> tone) { return tone ? static_cast<int>(*tone) : -1; }

// Starts at the widget itself and stops at the first property that is set, even one holding -1 or
// false, so an inner scope can cancel an outer one.
QVariant nearest(const QWidget* widget, const char* name) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(name);
        if (v.isValid()) return v;
    }
    return {};
}

// Sent synchronously to a list of plain pointers, so a handler must not delete widgets of this
// subtree.
void announce(QWidget* root) {
    QEvent event(SettingsEnvironment::changedEventType());
    QCoreApplication::sendEvent(root, &event);
    for (QWidget* child : root->findChildren<QWidget*>()) QCoreApplication::sendEvent(child, &event);
}

}  // namespace

QEvent::Type SettingsEnvironment::changedEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::optional<Tone> SettingsEnvironment::tone(const QWidget* widget) {
    const QVariant v = nearest(widget, kToneProperty);
    if (!v.isValid() || v.toInt() < 0) return std::nullopt;
    return static_cast<Tone>(v.toInt());
}

void SettingsEnvironment::setTone(QWidget* root, std::optional<Tone> tone) {
    if (!root) return;
    const QVariant old = root->property(kToneProperty);
    // Written before the announcement, because receivers read the property back while handling the
    // event.
    root->setProperty(kToneProperty, toneValue(tone));
    // A first call announces even for no tone: the -1 it stores now hides an ancestor's tone.
    if (!old.isValid() || old.toInt() != toneValue(tone)) announce(root);
}

// Where no ancestor sets the flag, the invalid QVariant converts to false.
bool SettingsEnvironment::narrow(const QWidget* widget) { return nearest(widget, kNarrowProperty).toBool(); }

void SettingsEnvironment::setNarrow(QWidget* root, bool narrow) {
    if (!root) return;
    const QVariant old = root->property(kNarrowProperty);
    root->setProperty(kNarrowProperty, narrow);
    if (!old.isValid() || old.toBool() != narrow) announce(root);
}

const DynamicColor& toneAccent(std::optional<Tone> tone) { return tone ? toneColor(*tone) : AppColors::accent(); }

const DynamicColor& settingsRowDivider() {
    static const DynamicColor color = [] {
        // A copy, so the scaling leaves the border colour itself as it is.
        DynamicColor c = AppColors::border();
        c.light.a *= 0.7;
        c.dark.a *= 0.7;
        return c;
    }();
    return color;
}

QFont settingsFont(double points, int weight, platform::FontDesign design) {
    return platform::systemFont(platform::FontSpec{points, weight, design});
}

void paintHairline(QWidget* widget, QPainter& painter, const QColor& color) {
    painter.fillRect(QRect(0, widget->height() - 1, widget->width(), 1), color);
}

}  // namespace wendlow
