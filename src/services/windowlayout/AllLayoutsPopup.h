#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

// The open popup panel of every layout; the views implement it.
class AllLayoutsPopupSurface {
public:
    virtual ~AllLayoutsPopupSurface() = default;
    // The panel's window: a click on it is the popup's own.
    virtual QWindow* nativeWindow() const = 0;
    // Orders the panel out and deletes it; the popup lets go of it before calling.
    virtual void dismiss() = 0;
};

// Makes and shows the popup panel at `frame` (global top-left) listing `layouts` in order.
using AllLayoutsPopupMaker =
    std::function<std::unique_ptr<AllLayoutsPopupSurface>(const QRectF& frame, const QList<WindowGridLayout>& layouts)>;

// The list of every layout that the toolbar's "All" button opens above itself. At most one is
// open; any left or right click outside it and outside the "All" button closes it. Main
// thread only.
class AllLayoutsPopup : public QObject {
    Q_OBJECT
public:
    static AllLayoutsPopup& shared();
    explicit AllLayoutsPopup(platform::Platform& platform, QObject* parent = nullptr);
    ~AllLayoutsPopup() override;

    // The popup counts as open exactly while its panel exists.
    bool isOpen() const { return panel_ != nullptr; }
    QWindow* panelWindow() const { return panel_ ? panel_->nativeWindow() : nullptr; }
    // The "All" button it was opened from, global top-left; kept after closing.
    const QRectF& anchor() const { return anchor_; }
    // Whether the click watch is installed (exactly while open).
    bool watchesClicks() const { return clickWatch_ != 0; }

    // Opens the popup above `anchor` on the screen whose visible frame is given (none: a zero
    // frame), replacing an open one.
    void show(const std::optional<QRectF>& visibleFrame, const QRectF& anchor);
    // Closes an open popup; nothing otherwise.
    void close();
    // A button went down in `eventWindow` (one of ours, or none for another app's): closes the
    // popup unless the click is on the popup or the pointer is on the "All" button.
    void dismissIfOutside(const QWindow* eventWindow);

    // The layout the grid shows: the open grid's, else the chosen one.
    static QString currentLayoutID();
    // A row was chosen: closes, then shows that layout unless it is the current one.
    void choose(const WindowGridLayout& layout);

    void setMaker(AllLayoutsPopupMaker maker) { maker_ = std::move(maker); }
    // How a chosen layout is shown; the drag controller's choice unless a test stands in.
    void setChooser(std::function<void(const WindowGridLayout&)> chooser) { chooser_ = std::move(chooser); }

signals:
    void openChanged();

private:
    platform::Platform& platform_;
    std::unique_ptr<AllLayoutsPopupSurface> panel_;
    QRectF anchor_;
    platform::GlobalInputMonitor::SubscriptionId clickWatch_ = 0;
    AllLayoutsPopupMaker maker_;
    std::function<void(const WindowGridLayout&)> chooser_;
};

}  // namespace wendlow
