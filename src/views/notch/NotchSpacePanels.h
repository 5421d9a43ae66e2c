#pragma once

#include "services/notch/NotchSpacePanelManager.h"
#include "platform/HotZones.h"
#include "views/common/Panel.h"

#include <QObject>
#include <QPointer>

namespace wendlow {

class NotchSpaceContentView;
class TopBarSpaceContentView;

// The style both strip panels share: never focused, at the pop-up menu level, no shadow,
// outside the window manager so they stay above full-screen windows on every desktop.
PanelStyle stripPanelStyle();

// The panel across the top band of the notch screen that carries the notch strip.
class NotchSpacePanel final : public Panel, public NotchPanelHandle {
    Q_OBJECT
public:
    explicit NotchSpacePanel(platform::Platform& platform);
    void show() override;
    void hide() override;
    bool isVisible() const override { return QWidget::isVisible(); }
    // Covers the top band of `screen`, as tall as the notch screen's inset plus the strip.
    void reposition(const platform::ScreenInfo& screen);
    NotchSpaceContentView* contentView() const { return content_; }

    // The panel's height for a notch screen's inset (none: no notch screen).
    static double panelHeight(std::optional<double> topInset);

private:
    void screenConfigurationChanged();
    platform::Platform& platform_;
    NotchSpaceContentView* content_;
};

// The small panel at the top centre of a screen without a notch; it grows downward into the
// top-bar strip's card while the strip is open. Where the desktop offers hot zones it is shown
// only while needed (pointer at the top edge, a drag, the card open); at rest only an
// invisible zone along the top edge is left, so nothing covers other windows' title bars.
class TopBarSpacePanel final : public Panel, public TopBarPanelHandle {
    Q_OBJECT
public:
    TopBarSpacePanel(platform::Platform& platform, const platform::ScreenInfo& screen);
    ~TopBarSpacePanel() override;

    static constexpr double barHeight = 4;
    static constexpr double expandedHeight = 70;
    static constexpr QSizeF collapsedSize{200, 20};
    static constexpr double shrinkDelay = 0.45;
    // Height of the zone along the top edge that brings the panel while it is away.
    static constexpr int hotZoneHeight = 2;
    // After the zone brings the panel, when it looks again where the pointer is.
    static constexpr double recheckDelay = 0.3;

    // Where the strip's card begins below the top of `screen` (top-left frames).
    static double menuBarTopOffset(const platform::ScreenInfo& screen, bool belowMenuBar);
    // The panel's frame with the origin at the bottom left, for a screen frame given the same way.
    static QRectF frameFor(const QRectF& screenFrame, bool expanded, double expandedWidth, double topOffset);

    void setExpanded(bool expanded, double width);
    void positionWindow() override;
    void cancelShrink() override;
    void orderFrontRegardless() override;
    void orderOut() override;
    QWindow* window() override;

    bool isExpandedLayout() const { return isExpandedLayout_; }
    double expandedWidth() const { return expandedWidth_; }
    double topOffset() const { return topOffset_; }
    TopBarSpaceContentView* contentView() const { return content_; }
    // The zone's area on the screen (global, top-left), whether or not it exists now.
    QRect hotZoneArea() const;

private:
    void applyShape();
    // Shows the panel; where nothing composites, it first takes what lies under its pill's area.
    void bringFront();
    // Whether the strip has anything to show or track now.
    bool needed() const;
    // Shows or hides the panel as `needed` says, while the manager has it in front.
    void updatePresence();
    void hotZoneEntered(const QPoint& pointer);
    platform::Platform& platform_;
    platform::ScreenInfo targetScreen_;
    double topOffset_;
    bool isExpandedLayout_ = false;
    double expandedWidth_ = 0;
    platform::Scheduler::TimerId shrinkTask_ = 0;
    platform::HotZones::ZoneId hotZone_ = 0;
    bool inFront_ = false;  // ordered front by the manager (shown or waiting at its zone)
    TopBarSpaceContentView* content_;
};

// The panel manager's factory of the real panels.
class NotchSpacePanels final : public QObject, public NotchPanelFactory {
    Q_OBJECT
public:
    explicit NotchSpacePanels(platform::Platform& platform, QObject* parent = nullptr);
    ~NotchSpacePanels() override;
    NotchPanelHandle& notchPanel() override;
    std::unique_ptr<TopBarPanelHandle> makeTopBarPanel(const platform::ScreenInfo& screen) override;

private:
    platform::Platform& platform_;
    QPointer<NotchSpacePanel> notch_;
};

}  // namespace wendlow
