/*
 * Puts the tour on screen around the switcher: a backdrop dims the content and takes the clicks,
 * and a separate panel beside it shows the current step's card. installSwitcherTourPresentation
 * wires both to the tour. Measured frames of the switcher's parts go into the tour's targets,
 * updateHole is called, and the backdrop follows holeChanged. A step change rebuilds the card,
 * whose buttons call back into the tour.
 */
#include "views/switcherpages/SwitcherTourViews.h"

#include "platform/ShapeRegion.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcher/SwitcherHeader.h"
#include "views/switcher/WindowTabRowView.h"
#include "views/switcherpages/TourViews.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace wendlow {

namespace {

constexpr double kPanelLevelAboveSwitcher = platform::WindowLevel::PopUpMenu + 1;

// The widget's whole rectangle in root's coordinates. mapTo requires root to be an ancestor of the
// widget.
QRectF mapped(QWidget* widget, QWidget* root) {
    return QRectF(widget->mapTo(root, QPoint(0, 0)), QSizeF(widget->size()));
}

}  // namespace

SwitcherTourBackdrop::SwitcherTourBackdrop(SwitcherTour& tour, QWidget* parent)
    : QWidget(parent), tour_(tour), dim_(new TourDim(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&tour_, &SwitcherTour::holeChanged, this, &SwitcherTourBackdrop::sync);
    // It covers the content as the panel grows and shrinks for pages.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    // A hole may have been set before this backdrop was connected, so its state is read once here
    // instead of waiting for the next holeChanged.
    sync();
}

bool SwitcherTourBackdrop::eventFilter(QObject* watched, QEvent* event) {
    // Only the geometry is followed; the event is not consumed, so the parent still handles its
    // own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Without a hole the dim is hidden, but the backdrop itself stays and still takes clicks.
void SwitcherTourBackdrop::sync() {
    const std::optional<QRectF> hole = tour_.hole();
    dim_->setVisible(hole.has_value());
    // Leaves 4 pixels of air around the target: a 100 × 40 target at (20, 30) gets a 108 × 48 hole
    // at (16, 26).
    if (hole) dim_->setHole(hole->adjusted(-4, -4, 4, 4), 10);
}

// The dim keeps the backdrop's size and origin, so hole coordinates need no conversion.
void SwitcherTourBackdrop::resizeEvent(QResizeEvent*) { dim_->setGeometry(rect()); }

void SwitcherTourBackdrop::paintEvent(QPaintEvent*) {
    // Nearly clear, yet it covers the whole content so that every click lands here.
    QPainter(this).fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.01f));
}

// An ignored mouse event would pass on to the parent, which is the switcher's content; accepting
// it stops it here.
void SwitcherTourBackdrop::mousePressEvent(QMouseEvent* event) { event->accept(); }
void SwitcherTourBackdrop::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// The pointer is made once and moved about, while the card is replaced at each step. The closing
// rebuild() shows the current step if the tour is already running.
SwitcherTourCardView::SwitcherTourCardView(SwitcherTour& tour, QWidget* parent)
    : QWidget(parent), tour_(tour), nub_(new PopoverNub(TourCard::cardGrey(), Qt::LeftEdge, this)) {
    setFixedSize(int(SwitcherTour::cardSize.width()), int(SwitcherTour::cardSize.height()));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&tour_, &SwitcherTour::stepChanged, this, &SwitcherTourCardView::rebuild);
    connect(&tour_, &SwitcherTour::cardChanged, this, &SwitcherTourCardView::placeNub);
    rebuild();
}

namespace {
// What the tour does with the keys at a step, said with the card: it takes them all.
QString keysOfStep(SwitcherTourKind kind) {
    switch (kind) {
    case SwitcherTourKind::search: return keyText(QStringLiteral("Typing filters the list, ↩ goes on, Esc ends the tour."));
    case SwitcherTourKind::spaceKey:
        return keyText(QStringLiteral("⌘↩ opens the Space page and goes on, Esc ends the tour; other keys wait."));
    case SwitcherTourKind::windowsTab:
        return keyText(QStringLiteral("⌘2 shows Windows and goes on, Esc ends the tour; other keys wait."));
    default: return keyText(QStringLiteral("↩ goes on, Esc ends the tour; other keys wait."));
    }
}
}  // namespace

void SwitcherTourCardView::rebuild() {
    // Once the tour has ended, the last card is left as it is, so it can still be seen while the
    // panel fades out.
    if (!tour_.active()) return;
    // Out of sight and out of the tree at once, so only the new step is read.
    if (card_) {
        card_->hide();
        // Deleted later, not at once, because a click on this card's own button can lead here
        // through advance().
        card_->deleteLater();
    }
    const SwitcherTourStep& step = tour_.currentStep();
    TourCard::Fields f;
    f.number = tour_.displayNumber();
    f.count = tour_.displayCount();
    f.title = step.title;
    f.text = step.body;
    f.keys = step.keys;
    f.keysCaption = step.keysCaption;
    card_ = new TourCard(f, this);
    // The card never takes the keyboard: it is read out as it shows, as a notification, with
    // what the keys do while it stands.
    setAccessibleRole(card_, QAccessible::Notification);
    card_->setAccessibleName(QStringLiteral("%1 of %2: %3").arg(f.number).arg(f.count).arg(f.title));
    card_->setAccessibleDescription(f.text + QLatin1Char(' ') + keysOfStep(step.kind));
    SwitcherTour* tour = &tour_;
    card_->onSkip = [tour] { tour->skip(); };
    card_->onNext = [tour] { tour->advance(); };
    card_->onBack = [] {};
    // The card needs its final size before placeNub() cuts the window's mask from its geometry.
    card_->adjustSize();
    card_->show();
    placeNub();
}

void SwitcherTourCardView::placeNub() {
    const bool right = tour_.cardOnRight();
    nub_->setTip(right ? Qt::LeftEdge : Qt::RightEdge);
    // The pointer is 8 wide and the card 300. With a width of 320, a card on the right has its
    // pointer at 0 to 8 and itself at 8 to 308; one on the left sits at 12 to 312 with the pointer
    // at 312 to 320.
    const int width = int(SwitcherTour::cardSize.width());
    // Pointer first when the card stands right of the switcher, last otherwise; the whole
    // row keeps to the side that faces the switcher.
    const int cardX = right ? 8 : width - 8 - 300;
    if (card_) card_->move(cardX, 0);
    // The pointer is 16 tall, so taking off 8 centres it: a nubY of 60 places it from 52 to 68.
    nub_->move(right ? 0 : width - 8, int(tour_.nubY()) - 8);
    // Each new card is a later child than the pointer and would otherwise be stacked above it.
    nub_->raise();
    // The panel is as large as any card; what lies outside this one's rounded card and its
    // pointer is cut away, as nothing may composite the clear pixels there.
    if (card_ && window() != this) {
        // The radius of 12 has to match the one TourCard paints with, or the corners would be cut
        // wrongly.
        const QRegion shape = platform::roundedRegion(QRectF(card_->geometry()), 12) +
                              platform::shapeRegion(nub_->outline().translated(nub_->pos()));
        // The shape is in this view's coordinates, while a mask is in the window's.
        window()->setMask(shape.translated(mapTo(window(), QPoint(0, 0))));
    }
}

SwitcherTourPanel::SwitcherTourPanel(platform::Platform& platform, SwitcherTour& tour, const QRectF& frame)
    : Panel(platform, PanelStyle{platform::SurfaceKind::Panel, int(kPanelLevelAboveSwitcher), /*takesFocus*/ false,
                                 /*shadow*/ false}),
      view_(new SwitcherTourCardView(tour, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("SwitcherTourPanel"));
    // Named as its window, so assistive tools (and the window list) tell it from the switcher.
    setWindowTitle(QStringLiteral("Switcher tour"));
    setAccessibleRole(this, QAccessible::Window);
    setAccessibleName(windowTitle());
    setGeometry(frame.toRect());
    // Made clear with no duration before it is ordered front, so the panel does not flash at full
    // opacity ahead of the 0.18 s fade.
    fadeTo(0, MotionCurve::timed(CubicBezier::easeInOut(), 0));
    orderFrontRegardless();
    fadeTo(1, MotionCurve::timed(CubicBezier::easeInOut(), 0.18));
}

QRectF SwitcherTourPanel::frame() const { return QRectF(geometry()); }

// The animation flag is not used: the panel jumps to the new frame.
void SwitcherTourPanel::setFrame(const QRectF& frame, bool) { setGeometry(frame.toRect()); }

// The panel deletes itself after the fade, so a unique_ptr from makeCardPanel must have released
// it by then. If the panel is destroyed earlier, the weak pointer turns the callback into a no-op.
void SwitcherTourPanel::fadeOutAndClose() {
    QPointer<SwitcherTourPanel> self(this);
    fadeTo(0, MotionCurve::timed(CubicBezier::easeInOut(), 0.18), [self] {
        if (!self) return;
        self->orderOut();
        self->deleteLater();
    });
}

QHash<QString, QRectF> switcherTourTargets(SpacePickerView& view) {
    QHash<QString, QRectF> targets;
    targets.insert(QStringLiteral("panel"), QRectF(view.rect()));
    SpacePickerModel& model = view.model();
    // While a page covers the list, only the panel as a whole is a target.
    if (model.page()) return targets;
    // Visibility is tested relative to the view, so the answer does not depend on the view itself
    // being on screen. The viewport is measured, which leaves out the scroll bars.
    if (QScrollArea* scroll = view.scrollArea(); scroll && scroll->isVisibleTo(&view))
        targets.insert(QStringLiteral("list"), mapped(scroll->viewport(), &view));
    // Stays null when no header is visible; with several visible, the last one found is taken.
    SwitcherHeader* header = nullptr;
    // A rebuilt view may still hold its old header until the next turn.
    for (SwitcherHeader* candidate : view.findChildren<SwitcherHeader*>())
        if (candidate->isVisibleTo(&view)) header = candidate;
    if (header) {
        targets.insert(QStringLiteral("search"), mapped(header, &view));
        // The pill rectangles are in the header's coordinates and are moved by its origin into the
        // view's.
        for (const auto& [mode, rect] : header->pillRects())
            if (mode == PickerViewMode::windows)
                targets.insert(QStringLiteral("windowsTab"), rect.translated(header->mapTo(&view, QPoint(0, 0))));
    }
    // Row widgets are numbered with the Spaces first: with 3 Spaces, the first window row is row
    // 3.
    const int spaces = int(model.spaceRows().size());
    // At most nine Spaces are named, space0 to space8.
    for (int i = 0; i < spaces && i < 9; ++i)
        if (QWidget* row = view.rowWidget(i)) targets.insert(QStringLiteral("space%1").arg(i), mapped(row, &view));
    // Set only while the selection is on a Space; a selected window row gets no such target.
    if (model.selectedIndex() < spaces)
        if (QWidget* row = view.rowWidget(model.selectedIndex())) targets.insert(QStringLiteral("selectedRow"), mapped(row, &view));
    const QList<WindowTabRow> windowRows = model.windowRows();
    for (int i = 0; i < windowRows.size(); ++i) {
        QWidget* row = view.rowWidget(spaces + i);
        if (!row) continue;
        const bool layout = windowRows[i].kind == WindowTabRow::Kind::layout;
        // The number counts window rows of both kinds together, so layout, action, layout become
        // layout0, action1 and layout2.
        targets.insert(QStringLiteral("%1%2").arg(layout ? "layout" : "action").arg(i), mapped(row, &view));
        if (layout && spaces + i == model.selectedIndex())
            if (auto* tabRow = qobject_cast<WindowTabRowView*>(row)) {
                const QPointF origin = row->mapTo(&view, QPoint(0, 0));
                // One rectangle around both pills, given only for the selected layout row.
                targets.insert(QStringLiteral("pills"),
                               tabRow->smartPillRect().united(tabRow->manualPillRect()).translated(origin));
            }
    }
    return targets;
}

void installSwitcherTourPresentation(SwitcherTour& tour, SpacePickerWindowController& controller) {
    QPointer<SpacePickerWindowController> weak(&controller);
    platform::Platform* platform = &platform::Platform::current();
    // Answers nothing once the switcher is gone or hidden, so callers must handle an empty frame.
    tour.switcherWindowFrame = [weak]() -> std::optional<QRectF> {
        if (!weak || !weak->isVisible() || !weak->window()) return std::nullopt;
        return QRectF(weak->window()->geometry());
    };
    tour.makeCardPanel = [platform, &tour](const QRectF& frame) -> std::unique_ptr<SwitcherTourCardPanel> {
        return std::make_unique<SwitcherTourPanel>(*platform, tour, frame);
    };
    // The frames are measured on every tick and whenever the tour starts or moves on.
    const auto measure = [weak, &tour] {
        if (!weak) return;
        auto* view = qobject_cast<SpacePickerView*>(weak->hostingView());
        if (!view) return;
        const QHash<QString, QRectF> frames = switcherTourTargets(*view);
        // Most of the work on a tick ends here: with no frame moved, the hole is left alone.
        if (frames == tour.targets) return;
        tour.targets = frames;
        tour.updateHole();
    };
    // This function can run again for the same controller, and the old connections would otherwise
    // pile up. Every connection from the measure object to the controller is dropped, including
    // one made elsewhere.
    QObject::disconnect(&SwitcherTourMeasure::shared(), nullptr, &controller, nullptr);
    QObject::connect(&SwitcherTourMeasure::shared(), &SwitcherTourMeasure::tokenChanged, &controller, measure);
    QObject::disconnect(&tour, &SwitcherTour::activeChanged, &controller, nullptr);
    QObject::connect(&tour, &SwitcherTour::activeChanged, &controller, [weak, &tour, measure] {
        if (!weak) return;
        QWidget* content = weak->hostingView();
        if (!content) return;
        // Looked up among the content's direct children each time, so a repeated signal cannot add
        // a second backdrop.
        auto* backdrop = content->findChild<SwitcherTourBackdrop*>(QString(), Qt::FindDirectChildrenOnly);
        if (tour.active() && !backdrop) {
            backdrop = new SwitcherTourBackdrop(tour, content);
            backdrop->setGeometry(content->rect());
            backdrop->show();
            backdrop->raise();
            // Measured straight away, so the targets are current without waiting for the next
            // tick.
            measure();
        } else if (!tour.active() && backdrop) {
            backdrop->deleteLater();
        }
    });
}

void replaySwitcherTour() {
    SwitcherTour& tour = SwitcherTour::shared();
    if (tour.active()) return;
    // Set before either branch, because the request has to be in place when the tour decides
    // whether to start.
    tour.replayRequested = true;
    SpacePickerWindowController& switcher = SpacePickerWindowController::shared();
    if (switcher.isShown())
        tour.startIfUnseen();
    else
        switcher.toggle();  // the switcher starts the tour when it is shown
}

}  // namespace wendlow

#include "moc_SwitcherTourViews.cpp"
