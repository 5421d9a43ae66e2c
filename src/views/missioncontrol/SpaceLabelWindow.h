#pragma once

#include "services/missioncontrol/MissionControlLabelWindows.h"
#include "views/common/Panel.h"
#include "views/missioncontrol/LabelText.h"

namespace wendlow {

// One Space's label: a click-through, never-focused panel showing a rounded, tinted
// rectangle with the Space's name (and, by the settings, its position and icon). A
// per-Space label is bound to its Space and hidden and shown in place by the hide strategy
// it was made under; a large overview label is on every Space and shown below the
// overview's thumbnails. Frames are worked out with the origin at the bottom left and
// converted here. A hidden label is withdrawn: nothing of it is on the desktop at rest.
class SpaceLabelWindow final : public Panel, public SpaceLabelHandle {
    Q_OBJECT
public:
    SpaceLabelWindow(platform::Platform& platform, qint64 spaceID, const QString& name, int index,
                     const std::optional<QString>& icon, const platform::ScreenInfo& screen, bool overviewLabel);

    static PanelStyle labelStyle(bool overviewLabel, double cornerRadius = 0);

    // SpaceLabelHandle
    qint64 windowNumber() const override;
    void setContent(const QString& name, int index, const std::optional<QString>& icon) override;
    void applyStyle() override;
    void relayout(const platform::ScreenInfo& screen) override;
    void hide(const platform::ScreenInfo& screen) override;
    void show(const platform::ScreenInfo& screen) override;
    void showAsOverview(const platform::ScreenInfo& screen, const QRectF& area) override;
    void orderBack() override;
    void orderOut() override;
    void close() override { orderOut(); }
    bool isVisible() const override { return QWidget::isVisible(); }

    void applyContent();
    void applyScreenMetrics(const platform::ScreenInfo& screen);
    // The label's frame (bottom-left) on `screen`, inside `rect` (the screen when none).
    QRectF labelFrame(const platform::ScreenInfo& screen, const std::optional<QRectF>& rect = std::nullopt,
                      std::optional<bool> fullScreen = std::nullopt,
                      std::optional<MCLabelPosition> position = std::nullopt) const;

    // --- what the label shows now ---
    qint64 spaceID() const { return spaceID_; }
    QRectF frameBottomLeft() const { return frame_; }
    double alpha() const { return alpha_; }
    bool contentHidden() const { return contentHidden_; }
    bool hasLaidOutFrame() const { return hasLaidOutFrame_; }
    bool isMovedAway() const { return movedAway_; }
    QString text() const { return text_.plain(); }
    bool showsIcon() const { return text_.hasIcon(); }
    QColor backgroundColor() const { return background_; }
    QColor textColor() const { return textColor_; }
    double fontSize() const { return fontSize_; }
    double cornerRadius() const { return cornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setFrame(const QRectF& bottomLeft, bool redisplay);
    void layOutIfNeeded(const platform::ScreenInfo& screen);
    void setAlpha(double alpha);
    void placeWindow();

    platform::Platform& platform_;
    qint64 spaceID_;
    bool overviewLabel_;
    MCLabelsHideStrategy strategy_;
    QString contentName_;
    int contentIndex_;
    std::optional<QString> contentIcon_;
    LabelText text_;
    QRectF frame_;
    double alpha_ = 1;
    bool contentHidden_ = false;
    bool hasLaidOutFrame_ = false;
    bool movedAway_ = false;   // withdrawn while hidden
    bool orderedIn_ = false;   // the manager wants it on screen whenever it is not hidden
    QColor background_{0, 0, 0, 140};
    QColor textColor_{Qt::white};
    double fontSize_ = 14;
    double cornerRadius_ = 0;
    double insetScale_ = 1.1;
};

// The labels manager's factory of the real windows.
class MissionControlLabelViews final : public QObject, public MissionControlLabelWindowFactory {
    Q_OBJECT
public:
    MissionControlLabelViews(platform::Platform& platform, QObject* parent = nullptr)
        : QObject(parent), platform_(platform) {}
    std::unique_ptr<SpaceLabelHandle> makeLabel(qint64 spaceID, const QString& name, int index,
                                                const std::optional<QString>& icon, const platform::ScreenInfo& screen,
                                                bool overviewLabel) override;
    std::unique_ptr<MCPreviewOverlayHandle> makeOverlay() override;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
