/*
 * Draws a mock desktop thumbnail with a sample label on or under it, using the label settings as
 * they stand at that moment. No setting is cached: the constructor ties the store's change signals
 * to update(), and paintEvent() reads everything again on each repaint. The static sampleText()
 * and sampleFontSize() supply the label's text and size, and paintEvent() chooses where it goes:
 * under the thumbnail, filling it, or at the top, center or bottom inside it.
 */
#include "views/spacesettings/MissionControlLabelPreview.h"

#include "platform/Capabilities.h"
#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QMetaMethod>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {


bool newOverview() {
    platform::Capabilities* caps = platform::Platform::current().capabilities;
    return caps && caps->hasDesktopOverview();
}

QColor currentSpaceColor() {
    const SpaceTracker& tracker = SpaceTracker::shared();
    // Stays 1 when the current Space is not in the tracker's list, so the color lookup still gets
    // an index.
    qint64 index = 1;
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces())
        if (space.id == tracker.currentSpaceID()) index = space.indexOnDisplay;
    return qColor(SettingsManager::shared().color(tracker.currentSpaceID(), index).color());
}

}  // namespace

MissionControlLabelPreview::MissionControlLabelPreview(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Desktop overview appearance preview"));
    // Thumbnail, gap and caption line: 120 in all, the height that sizeHint() returns and
    // paintEvent() draws to.
    setMinimumHeight(100 + 4 + 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every setting of the store redraws it.
    const QMetaObject* meta = SettingsManager::shared().metaObject();
    // Connecting by index lets the loop below cover signals it does not name. Only parameterless
    // signals are taken, and starting at methodOffset() leaves out those inherited from base
    // classes.
    const int slot = metaObject()->indexOfSlot("update()");
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal && meta->method(i).parameterCount() == 0)
            QMetaObject::connect(&SettingsManager::shared(), i, this, slot);
    // The label and border can use the current Space's color, which changes with the Space and not
    // with a setting, so this needs its own connection.
    connect(&SpaceTracker::shared(), &SpaceTracker::currentSpaceIDChanged, this, qOverload<>(&QWidget::update));
}

QSize MissionControlLabelPreview::sizeHint() const { return {260, 120}; }

QString MissionControlLabelPreview::sampleText() {
    QString text = SettingsManager::shared().mcLabelsShowIndex() ? QStringLiteral("(1) ") : QString();
    switch (SettingsManager::shared().mcLabelsIconStyle()) {
    case MCLabelIconStyle::off: return text + QStringLiteral("Work");
    case MCLabelIconStyle::iconOnly: return text + QStringLiteral("🎯");
    case MCLabelIconStyle::iconAndName: return text + QStringLiteral("🎯 Work");
    }
    // Reached only when the style holds none of the three values; the text is then just the number
    // prefix, or empty.
    return text;
}

double MissionControlLabelPreview::sampleFontSize(bool hasDesktopOverview) {
    // Covering the desktop names wins over filling, but only where there is a desktop overview.
    // paintEvent() repeats this condition, and the two must agree or a 48 point icon could land in
    // a small label.
    const bool fills = SettingsManager::shared().mcLabelsFullScreen() && (!hasDesktopOverview || !SettingsManager::shared().mcLabelsCoverDesktopNames());
    if (SettingsManager::shared().mcLabelsIconStyle() == MCLabelIconStyle::iconOnly && fills) return 48;
    return SettingsManager::shared().mcLabelsFontScale() * 11;
}

void MissionControlLabelPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool isNew = newOverview();
    SettingsManager& s = SettingsManager::shared();
    const bool fills = s.mcLabelsFullScreen() && (!isNew || !s.mcLabelsCoverDesktopNames());
    const bool below = isNew && s.mcLabelsCoverDesktopNames();
    const bool borders = isNew && s.mcPreviewBordersEnabled();
    // The pen is centered on the thumbnail's edge, so half its width lies inside. A border of 4
    // gives 4 / 2 + 6.5 = 8.5, which leaves 6.5 between border and label.
    const double borderInset = borders ? s.mcPreviewBorderWidth() / 2 + 6.5 : 0;
    const QColor spaceColor = currentSpaceColor();

    const double width = std::min(260.0, double(this->width()));
    const QRectF thumb((this->width() - width) / 2, 0, width, 100);
    QLinearGradient gradient(thumb.topLeft(), thumb.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.25f, 0.43f, 0.62f));
    gradient.setColorAt(1, QColor::fromRgbF(0.68f, 0.79f, 0.72f));
    QPainterPath path;
    path.addRoundedRect(thumb, 6, 6);
    p.fillPath(path, gradient);
    if (borders) {
        p.setPen(QPen(spaceColor, s.mcPreviewBorderWidth()));
        p.drawPath(path);
    }

    const QString text = sampleText();
    const QFont font = tilingmenu::uiFont(sampleFontSize(isNew), QFont::Bold);
    const QFontMetricsF metrics(font);
    // Adds 12 of padding left and right, and 5 above and below the text.
    const QSizeF natural(metrics.horizontalAdvance(text) + 24, metrics.height() + 10);
    QColor background = s.mcLabelsUseSpaceColor() ? spaceColor : qColor(s.mcLabelsBgColor());
    background.setAlphaF(std::clamp(s.mcLabelsBgOpacity(), 0.0, 1.0));
    const QColor ink = s.mcLabelsUseSpaceColor() ? QColor(Qt::white) : qColor(s.mcLabelsFontColor());
    // The clip cuts text that is wider than its box at the rounded edge. save() and restore() keep
    // that clip from also cutting off the caption drawn afterwards.
    auto drawLabel = [&](const QRectF& box) {
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        p.save();
        p.setClipPath(shape);
        p.fillPath(shape, background);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, text);
        p.restore();
    };

    const QRectF captionBox(thumb.left(), thumb.bottom() + 4, thumb.width(), std::max(16.0, natural.height()));
    // Here the label takes the place of the "Desktop 1" caption, so painting ends before the
    // caption is drawn.
    if (below) {
        drawLabel(QRectF(captionBox.left() + borderInset, captionBox.top(), captionBox.width() - 2 * borderInset,
                         natural.height()));
        return;
    }
    // A border sets the inset even for a filling label, so the frame stays visible. Without one, a
    // filling label reaches the edges and a small label keeps 6 of distance.
    const double inset = borderInset > 0 ? borderInset : fills ? 0 : 6;
    const QRectF area = thumb.adjusted(inset, inset, -inset, -inset);
    QRectF box;
    if (fills) {
        box = area;
    } else {
        const double w = std::min(natural.width(), area.width());
        // With no border the area runs from 6 to 94. A label 24 high then starts at 6 for top, 50
        // - 12 = 38 for center and 94 - 24 = 70 for bottom.
        double y = area.top();
        if (s.mcLabelsPosition() == MCLabelPosition::center) y = area.center().y() - natural.height() / 2;
        if (s.mcLabelsPosition() == MCLabelPosition::bottom) y = area.bottom() - natural.height();
        box = QRectF(area.center().x() - w / 2, y, w, natural.height());
    }
    drawLabel(box);
    p.setFont(tilingmenu::uiFont(10));
    p.setPen(qColor(AppColors::textTertiary()));
    p.drawText(captionBox, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Desktop 1"));
}

}  // namespace wendlow

#include "moc_MissionControlLabelPreview.cpp"
