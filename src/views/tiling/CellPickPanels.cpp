/*
 * Supplies the two kinds of window the cell picker uses: a focusable panel holding a CellPickView,
 * and a small launcher that lies over a cell and runs an action when clicked. With a compositor
 * both rely on real transparency. Without one, the picker is cut to its card by a mask, and the
 * launcher paints a picture of what lies beneath it. That picture is built in two steps, a screen
 * grab and then our lower panels drawn over it, and is built again when one of those panels
 * repaints.
 */
#include "views/tiling/CellPickPanels.h"

#include "platform/ShapeRegion.h"
#include "services/windowlayout/CellPickController.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"
#include "views/tiling/CellPickView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {

// The panel is made in open, not in the constructor, so until then window returns null and
// orderOut does nothing.
class PickerPanel final : public CellPickPanelSurface {
public:
    explicit PickerPanel(platform::Platform& platform) : platform_(platform) {}
    ~PickerPanel() override { delete panel_.data(); }

    void open(const QRectF& frame, CellPickModel* model, quint32 timestamp) override {
        PanelStyle style;
        style.level = CellPickPanels::kPickerLevel;
        style.takesFocus = true;
        style.shadow = false;
        panel_ = new Panel(platform_, style);
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAccessibleName(QStringLiteral("Choose a window for this cell"));
        auto* view = new CellPickView(model, CellPickController::rowHeight, panel_);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        panel_->setGeometry(frame.toAlignedRect());
        // A model that isn't shown yet starts with the card fully faded; its shownChanged signal
        // later animates it in.
        view->setPresence(model && model->shown() ? 1 : 0);
        panel_->makeKey(timestamp);
        // Unknown capabilities count as having no compositor.
        if (!platform_.capabilities || !platform_.capabilities->hasCompositor()) {
            // Nothing is see-through without a compositor: the panel is cut to the card once
            // mapped.
            QPainterPath card;
            // The same rectangle and radius that CellPickView paints its card with, so the soft
            // shadow around it falls outside the mask.
            card.addRoundedRect(QRectF(CellPickView::kMargin, CellPickView::kMargin, CellPickView::kCardWidth,
                                       CellPickView::kHeight - 2 * CellPickView::kMargin),
                                16, 16);
            panel_->setMask(platform::shapeRegion(card));
        }
    }
    void orderOut() override {
        if (panel_) panel_->orderOut();
    }
    QWindow* window() const override { return panel_ ? panel_->windowHandle() : nullptr; }

private:
    platform::Platform& platform_;
    QPointer<Panel> panel_;
};

// The launcher's face: nearly transparent, yet it takes the click; a pointing hand inside.
// To assistive tools a button that opens the picker for its cell, as a click does.
class LauncherView : public QWidget, public AccessibleControl {
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override {
        if (action) action();
    }
    explicit LauncherView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Choose a window for this cell"));
        setToolTip(QStringLiteral("Choose a window for this cell"));
    }
    std::function<void()> action;
    // Without a compositor nothing can be see-through: what lies below is drawn instead,
    // the screen as grabbed with our lower panels drawn over it.
    QPixmap backdrop;
    // The grab without later additions, kept so that compose can start over from it each time.
    QPixmap screenGrab;

    // Draws the backdrop again from the grab and our panels below `panel` at `r`.
    void compose(const Panel* panel, const QRect& r) {
        backdrop = screenGrab;
        // Only visible panels of a strictly lower level that overlap the launcher count, which
        // leaves out the other launchers and the picker itself.
        QList<Panel*> below;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<Panel*>(w); other && other != panel && other->isVisible() &&
                                                       other->style().level < panel->style().level &&
                                                       other->geometry().intersects(r))
                below.append(other);
        // From here on a repaint of any of these panels reaches eventFilter. Entries are guarded
        // pointers, so a deleted panel leaves a null behind, not a dangling address.
        for (Panel* other : std::as_const(below))
            if (!watched_.contains(other)) {
                watched_.append(other);
                other->installEventFilter(this);
            }
        // The grab alone is enough then. If it is null as well, paintEvent falls back to its faint
        // fill.
        if (below.isEmpty()) return;
        // Lowest level first, so that higher panels are painted over lower ones as on the screen.
        std::stable_sort(below.begin(), below.end(),
                         [](const Panel* a, const Panel* b) { return a->style().level < b->style().level; });
        if (backdrop.isNull()) {
            backdrop = QPixmap(r.size());
            backdrop.fill(Qt::black);
        }
        QPainter p(&backdrop);
        for (Panel* other : std::as_const(below)) {
            // The launcher's area in the other panel's coordinates. For a launcher of 40 × 40 at
            // (110, 60) over a panel at (100, 50), local starts at (10, 10) and offset is (-10,
            // -10), so the piece is drawn at (0, 0) of the backdrop.
            const QRect local = r.translated(-other->geometry().topLeft()) & other->rect();
            // An empty mask means that none is set, so the whole panel shows.
            QRegion shown = other->mask().isEmpty() ? QRegion(other->rect()) : other->mask();
            shown &= local;
            if (shown.isEmpty()) continue;
            const QPoint offset = other->geometry().topLeft() - r.topLeft();
            p.save();
            // The clip limits the black fill to this panel's visible part; without it the fill
            // would wipe out the grab and the panels drawn before.
            p.setClipRegion(shown.translated(offset));
            p.fillRect(backdrop.rect(), Qt::black);
            p.drawPixmap(local.topLeft() + offset, other->grab(local));
            p.restore();
        }
    }

protected:
    // A panel below asked to be drawn again (a badge lit by the hover): so does the launcher.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A null backdrop means there is no picture to keep up to date, as with a compositor. The
        // grab in compose renders the panel anew, so this needn't wait for the panel's own
        // repaint, and the event is still passed on.
        if (event->type() == QEvent::UpdateRequest && !backdrop.isNull() && isVisible())
            if (auto* panel = qobject_cast<Panel*>(window()))
                if (qobject_cast<Panel*>(watched) != panel) {
                    compose(panel, panel->geometry());
                    update();
                }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!backdrop.isNull()) {
            p.drawPixmap(rect(), backdrop);
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.01));
    }
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A click needs a left press and a release inside the view, so dragging off before letting
        // go cancels it. The flag is cleared before the action runs, and no member is used after
        // it.
        const bool click = pressed_ && rect().contains(event->position().toPoint());
        pressed_ = false;
        if (click && action) action();
    }

private:
    bool pressed_ = false;
    QList<QPointer<Panel>> watched_;
};

// Unlike the picker, this makes its panel at once, so the frame and the action can be set before
// it is shown. Hiding keeps the panel for the next orderFront.
class LauncherPanel final : public CellPickLauncherSurface {
public:
    explicit LauncherPanel(platform::Platform& platform) : platform_(platform) {
        PanelStyle style;
        style.kind = platform::SurfaceKind::Overlay;
        style.level = CellPickPanels::kLauncherLevel;
        style.takesFocus = false;
        style.shadow = false;
        style.outsideWindowManager = true;
        panel_ = new Panel(platform, style);
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAccessibleName(QStringLiteral("Cell picker"));
        view_ = new LauncherView(panel_);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
    }
    ~LauncherPanel() override { delete panel_.data(); }

    QRectF frame() const override { return panel_ ? QRectF(panel_->geometry()) : QRectF(); }
    void setFrame(const QRectF& frame) override {
        panel_->setGeometry(frame.toAlignedRect());
        // A hidden launcher needs no picture yet, as orderFront takes one.
        if (panel_->isVisible()) takeBackdrop();
    }
    void setAction(std::function<void()> action) override { view_->action = std::move(action); }
    bool isOrderedIn() const override { return panel_ && panel_->isVisible(); }
    void orderFront() override {
        // Taken before the panel is raised, so a launcher that was hidden isn't in its own grab
        // and its first paint already has the picture.
        takeBackdrop();
        panel_->orderFrontRegardless();
    }
    void orderOut() override {
        if (panel_) panel_->orderOut();
    }
    QWindow* window() const override { return panel_ ? panel_->windowHandle() : nullptr; }

private:
    void takeBackdrop() {
        if (platform_.capabilities && platform_.capabilities->hasCompositor()) {
            // With a compositor both pictures are dropped, which sends paintEvent to its faint
            // fill and makes eventFilter do nothing more than pass events on.
            view_->backdrop = view_->screenGrab = QPixmap();
            return;
        }
        const QRect r = panel_->geometry();
        QScreen* screen = QGuiApplication::screenAt(r.center());
        // The grab wants coordinates relative to the screen: a panel at x 2020 on a screen that
        // begins at 1920 is grabbed from 100. If the centre lies on no screen the grab is null,
        // and compose uses a black sheet when there are panels to draw.
        view_->screenGrab = screen ? screen->grabWindow(0, r.x() - screen->geometry().x(),
                                                        r.y() - screen->geometry().y(), r.width(), r.height())
                                   : QPixmap();
        // The grid panel under a launcher is often shown in the same turn and has not reached
        // the screen yet, so the grab would hold none of its badge: our lower panels are drawn
        // over the grab as the screen shows them, cut to their masks, over black where clear.
        view_->compose(panel_, r);
        view_->update();
    }

    platform::Platform& platform_;
    QPointer<Panel> panel_;
    LauncherView* view_ = nullptr;
};

}  // namespace

// The platform is kept by reference here and in every surface made below, so it must outlive them
// all.
CellPickPanels::CellPickPanels(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

std::unique_ptr<CellPickPanelSurface> CellPickPanels::makePanel() { return std::make_unique<PickerPanel>(platform_); }

std::unique_ptr<CellPickLauncherSurface> CellPickPanels::makeLauncher() {
    return std::make_unique<LauncherPanel>(platform_);
}

}  // namespace wendlow

#include "moc_CellPickPanels.cpp"
