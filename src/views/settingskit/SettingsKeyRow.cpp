/*
 * Supplies a settings row whose control is a painted key cap: the base row provides label, layout
 * and hairline, while the cap measures and draws the chord.
 */
#include "views/settingskit/SettingsKeyRow.h"

#include "views/common/AccessibleControls.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

namespace {

// The chord on a rounded key cap, drawn in the colours of the appearance at paint time.
class KeyCap : public QWidget {
public:
    explicit KeyCap(const QString& keys) : keys_(keys) {
        // Keeps the layout from stretching or squeezing the cap away from its size hint.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleRole(this, QAccessible::Graphic);
        setAccessibleName(keys);
    }

    QSize sizeHint() const override {
        const QFontMetricsF m(font());
        // Leaves 8 on each side and 3 above and below, rounded up so no fraction is lost: an
        // advance of 20.3 gives 36.3, so 37.
        return QSize(int(std::ceil(m.horizontalAdvance(keys_) + 16)), int(std::ceil(m.height() + 6)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath cap;
        cap.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(cap, qColor(AppColors::mutedFill()));
        p.setFont(font());
        p.setPen(qColor(AppColors::textPrimary()));
        p.drawText(rect(), Qt::AlignCenter, keys_);
    }

private:
    // Hides QWidget::font(), so measuring and painting use this same font without a setFont()
    // call.
    QFont font() const { return settingsFont(12, 500, platform::FontDesign::Rounded); }
    QString keys_;
};

}  // namespace

SettingsKeyRow::SettingsKeyRow(const QString& keys, const QString& label, QWidget* parent)
    : SettingsRow(label, new KeyCap(keys), {}, parent), keys_(keys) {}

}  // namespace wendlow

#include "moc_SettingsKeyRow.cpp"
