/*
 * Declares the owner of the side tray's three panels, which carries out the WindowSideTraySurfaces
 * calls. The show and hide methods drive the panels, while the plain accessors hand out the
 * current panel or view and return null when there is none.
 */
#pragma once

#include "platform/Platform.h"
#include "services/sidetray/WindowSideTraySurfaces.h"
#include "views/common/Panel.h"
#include "views/tiling/WindowHoverCardView.h"
#include "views/tiling/WindowSideTrayPanelView.h"
#include "views/tiling/WindowTrayBackdropView.h"

#include <QObject>
#include <QPointer>

namespace wendlow {

// The side tray's windows: the backdrop at level 2 (click-through, its holes cut out of the
// window's shape), the tray panel at 5 and the hover preview at 6 (click-through). None takes
// the keyboard from the user's app.
class WindowSideTrayPanels : public QObject, public WindowSideTraySurfaces {
    Q_OBJECT
public:
    explicit WindowSideTrayPanels(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowSideTrayPanels() override;

    // Only the order matters between them: the tray lies over the backdrop and the preview over
    // the tray.
    static constexpr int kBackdropLevel = 2;
    static constexpr int kTrayLevel = 5;
    static constexpr int kHoverLevel = 6;

    void showTrayPanel(const WindowSideTrayPanelLayout& layout) override;
    void hideTrayPanel() override;
    double trayScrollOffsetFromTop() const override;
    std::optional<quint32> cardAt(const QPointF& global) const override;
    void showBackdrop(const QRectF& frame, const QImage& image) override;
    void setBackdropHoles(const QList<QRect>& holes) override;
    void hideBackdrop() override;
    void showHoverPreview(const WindowSideTrayHoverContent& content) override;
    void hideHoverPreview() override;

    Panel* trayPanel() const { return tray_; }
    Panel* backdropPanel() const { return backdrop_; }
    Panel* hoverPanel() const { return hover_; }
    WindowSideTrayPanelView* trayView() const { return trayView_; }
    WindowTrayBackdropView* backdropView() const { return backdropView_; }
    WindowHoverCardView* hoverView() const { return hoverView_; }

private:
    // Kept by reference and passed on to the panels, so the platform must outlive this object.
    platform::Platform& platform_;
    // A view belongs to its panel and dies with it; QPointer turns null then. After a hide the
    // panel pointer is null at once, the view pointer only when the deferred deletion has run.
    QPointer<Panel> tray_;
    QPointer<WindowSideTrayPanelView> trayView_;
    QPointer<Panel> backdrop_;
    QPointer<WindowTrayBackdropView> backdropView_;
    QPointer<Panel> hover_;
    QPointer<WindowHoverCardView> hoverView_;
};

}  // namespace wendlow
