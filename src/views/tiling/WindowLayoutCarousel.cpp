/*
 * Builds and runs the grid's toolbar: a card with the mode control, the strip of layouts and the
 * action buttons, a second row that folds, and a tips column behind the card. What it shows comes
 * from the GridToolbarSource; clicks call the source or change a stored setting. refresh() reads
 * the source again, rebuilds the strip only if its layouts differ, and ends in relayout(), which
 * places everything, slides the selection marks and reports the new shape. Hover, keyboard focus
 * and a pending delete are kept here and also go through refresh().
 */
#include "views/tiling/WindowLayoutCarousel.h"
#include "views/common/KeyText.h"

#include "platform/Platform.h"
#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridToolbarRules.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"
#include "views/tiling/GridTipsDrawer.h"
#include "views/tiling/GridToolbarSource.h"
#include "views/tiling/LayoutThumbnail.h"
#include "views/tiling/SelectionSlide.h"
#include "views/tiling/ToolbarControl.h"
#include "views/tiling/ToolbarPalette.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace wendlow {

const QString WindowLayoutCarousel::moreOpenKey = QStringLiteral("tiling.toolbarMoreOpen");
const QString WindowLayoutCarousel::sidebarRememberedKey = QStringLiteral("tiling.sidebarRemembered");

namespace {

using P = ToolbarPalette;

// The toolbars that exist now, so that one can refresh the others when their shared setting
// changes. The constructor adds a toolbar and the destructor removes it.
QList<QPointer<WindowLayoutCarousel>>& liveCarousels() {
    static QList<QPointer<WindowLayoutCarousel>> list;
    return list;
}

// Null while there is no platform or it has no defaults database. Callers check for that: settings
// then read as off and are not written.
platform::Defaults* standardDefaults() {
    if (!platform::Platform::hasCurrent()) return nullptr;
    platform::DefaultsDatabase* db = platform::Platform::current().defaults;
    return db ? &db->standard() : nullptr;
}

// A plain widget that paints with a function (the card, the mode control's and view pills'
// backgrounds, separators) and reports the pointer entering and leaving.
class PaintedBox : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    explicit PaintedBox(Paint paint, QWidget* parent = nullptr) : QWidget(parent), paint_(std::move(paint)) {}
    // May stay empty; then entering and leaving do nothing.
    std::function<void(bool)> onHover;

protected:
    void paintEvent(QPaintEvent*) override {
        // The boxes around the strip's tiles are made without a paint function and draw nothing
        // themselves.
        if (!paint_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paint_(p, QRectF(rect()));
    }
    void enterEvent(QEnterEvent*) override {
        if (onHover) onHover(true);
    }
    void leaveEvent(QEvent*) override {
        if (onHover) onHover(false);
    }

private:
    Paint paint_;
};

// Rounds up to whole pixels so the text is not cut: a text 40.3 wide with 14 on each side needs
// 68.3 and gets 69.
QSize textControlSize(const QString& text, const QFont& font, double padX, double height) {
    return QSize(int(std::ceil(P::textWidth(text, font) + 2 * padX)), int(std::ceil(height)));
}

void paintSelectionPill(QPainter& p, const QRectF& r) { p.fillPath(P::rounded(r, 8), P::accent()); }

void paintTileHighlight(QPainter& p, const QRectF& r) {
    P::card(p, r, 8, P::accent(0.5), P::white(0.9), 1.5);
}

// Hover looks come and go with a short ease-out; the second row, the mode and view pills and
// the strip's highlight move on a spring, or a shorter ease-out under reduce motion.
const MotionCurve kHover = MotionCurve::timed(CubicBezier::easeOut(), 0.12);
const MotionCurve kHoverReduced = MotionCurve::timed(CubicBezier::easeOut(), 0.05);
const MotionCurve kBarSpring = MotionCurve::springy(0.26, 0.78);
const MotionCurve kBarReduced = MotionCurve::timed(CubicBezier::easeOut(), 0.08);

constexpr double kSegmentPadY = 8;
constexpr double kSegmentPadX = 14;

}  // namespace

// Without a source the toolbar makes its own as a child, which goes away with it. build() has to
// run before the second row's state is set and before the signals are connected, since these use
// the widgets it creates.
WindowLayoutCarousel::WindowLayoutCarousel(std::optional<QString> displayUUID, GridToolbarSource* source, QWidget* parent)
    : QWidget(parent), displayUUID_(std::move(displayUUID)), source_(source ? source : new GridToolbarSource(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    liveCarousels().append(this);
    build();
    // A new toolbar shows the second row as it stands, without unfolding it.
    rowTarget_ = rowPresence_ = secondRowShown() ? 1 : 0;
    moreRow_->setVisible(rowTarget_ > 0);
    connect(source_, &GridToolbarSource::changed, this, &WindowLayoutCarousel::refresh);
    connect(&GridTour::shared(), &GridTour::activeChanged, this, &WindowLayoutCarousel::refresh);
    connect(&GridTour::shared(), &GridTour::stepChanged, this, &WindowLayoutCarousel::refresh);
    // rowTarget_ already holds what refresh() will compute, so this first call sees no change and
    // starts no animation.
    refresh();
}

WindowLayoutCarousel::~WindowLayoutCarousel() { liveCarousels().removeAll(this); }

bool WindowLayoutCarousel::moreOpen() {
    platform::Defaults* d = standardDefaults();
    return d && d->boolValue(moreOpenKey, false);
}

// The step is checked against the list before it is used as an index, so a step outside the list
// counts as not pointing here.
bool WindowLayoutCarousel::tourPointsAtMore() {
    const GridTour& tour = GridTour::shared();
    const QList<GridTourStep>& steps = GridTour::steps();
    return tour.active() && tour.step() >= 0 && tour.step() < steps.size() && steps.at(tour.step()).target == "more";
}

bool WindowLayoutCarousel::trayOpen() const { return source_->trayOpen(); }
// While forced, the row shows whatever the stored setting says, and that setting is left alone;
// once the tray closes or the tour moves on, it decides again.
bool WindowLayoutCarousel::secondRowForced() const { return trayOpen() || tourPointsAtMore(); }
bool WindowLayoutCarousel::secondRowShown() const { return moreOpen() || secondRowForced(); }
bool WindowLayoutCarousel::locked() const { return source_->busy() || trayOpen(); }

WindowGridLayout WindowLayoutCarousel::shownLayout() const { return source_->shownLayout(); }

// The "+" tile takes the selection away from the layouts, so it and a layout's tile are not marked
// together.
bool WindowLayoutCarousel::tileSelected(const WindowGridLayout& layout) const {
    return layout.id == shownLayout().id && !source_->plusTileActive();
}

// Empty when no delete is pending or when the source no longer has a layout with the pending id.
std::optional<QString> WindowLayoutCarousel::deleteQuestion() const {
    if (!confirmingDelete_) return std::nullopt;
    const std::optional<WindowGridLayout> layout = source_->layout(*confirmingDelete_);
    if (!layout) return std::nullopt;
    return layoutDeleteQuestion(layout->title, source_->spacesUsing(layout->id));
}

// An empty hoverID means no hover animation and no hover tracking. The control is made without a
// parent, so the caller must put it into a layout or give it one.
ToolbarControl* WindowLayoutCarousel::makeControl(const QString& name, const QString& hoverID, const QSize& size) {
    auto* c = new ToolbarControl(name, size, {});
    if (!hoverID.isEmpty()) c->setHoverMotion(kHover, kHoverReduced);
    if (!hoverID.isEmpty())
        connect(c, &ToolbarControl::hoverChanged, this, [this, hoverID](bool inside) { setHoveredButton(hoverID, inside); });
    return c;
}

// The step callback gets an index into the row, which is filled in the order of options, so index
// i stands for the same control in both. It uses click() so that an arrow runs the same handlers
// as the pointer does.
void WindowLayoutCarousel::radioGroup(QWidget* group, const QString& name, const QList<ToolbarControl*>& options) {
    group->setAccessibleName(name);
    setAccessibleRole(group, QAccessible::Grouping);
    QList<QWidget*> row;
    for (ToolbarControl* option : options) {
        setAccessibleRole(option, QAccessible::RadioButton);
        row << option;
    }
    // Like a radio group, the arrows choose.
    stepWithArrows(row, [options](int i) { options[i]->click(); });
}

void WindowLayoutCarousel::orderTabChain() {
    // Tiles made after the rest would come last; Tab reads the card as it is drawn, the "?"
    // button and the tips column's tab at the end of the main row.
    QList<QWidget*> chain{placeSegment_, editSegment_};
    for (int i = 0; i < stripLayout_->count(); ++i)
        if (QWidget* w = stripLayout_->itemAt(i)->widget()) {
            // The strip begins with one box per layout in the order of stripIDs_, so position i
            // finds its tile. With three layouts, positions 3 to 5 are "+", All and the pencil;
            // they have no id and go into the chain as they are.
            const QString id = stripIDs_.value(i);
            if (QWidget* tile = tileOverlays_.value(QStringLiteral("tile:") + id)) {
                // Its buttons follow the tile; they are reached while shown.
                chain << tile;
                // The delete button is missing when there is only one layout, so each part is
                // looked up and may be absent.
                for (const char* part : {"edit:", "del:", "yes:", "no:"})
                    if (QWidget* button = tileOverlays_.value(QString::fromLatin1(part) + id)) chain << button;
            } else {
                chain << w;
            }
        }
    chain << saveControl_ << saveMenuButton_ << arrangeButton_ << moreButton_ << tipsButton_ << column_->tab() << gridPill_
          << windowsPill_ << gapSlider_ << pickSwitch_;
    // Links neighbours in pairs, so the order of the list becomes the order of the Tab key. The
    // list must hold no null, which is why the strip's parts are tested before they are added.
    for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget* WindowLayoutCarousel::separator() {
    auto* s = new PaintedBox([](QPainter& p, const QRectF& r) { p.fillRect(r, P::white(0.18)); });
    s->setFixedSize(1, 32);
    return s;
}

// Creates the widgets that last as long as the toolbar and connects them. The strip's tiles are
// left to buildStrip(), and states such as checked, enabled or the gap's value are filled in by
// refresh().
void WindowLayoutCarousel::build() {
    column_ = new GridTipsDrawer(this);
    connect(column_, &GridTipsDrawer::toggleRequested, this, &WindowLayoutCarousel::toggleTipsDrawer);
    connect(column_, &GridTipsDrawer::tabHoverChanged, this, [this](bool inside) { setHoveredButton("help", inside); });
    connect(column_, &GridTipsDrawer::drawnAreaChanged, this, &WindowLayoutCarousel::visibleRegionChanged);

    // The card places its two rows itself (see relayout): its size follows the second row as
    // it folds in and out.
    card_ = new PaintedBox([](QPainter& p, const QRectF& r) { P::card(p, r, 16, P::grey(0.11, 0.95), P::white(0.2)); }, this);

    // Main row.
    mainRow_ = new QWidget(card_);
    auto* main = new QHBoxLayout(mainRow_);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(14);

    // The function reads modeSlide_ through the toolbar when it paints, not when it is made, so
    // the slide may be created just after its canvas. The view pills and the strip do the same.
    modeControl_ = new PaintedBox([this](QPainter& p, const QRectF& r) {
        p.fillPath(P::rounded(r, 10), P::white(0.08));
        if (const std::optional<QRectF> pill = modeSlide_->rect()) paintSelectionPill(p, *pill);
    });
    modeSlide_ = new SelectionSlide(modeControl_);
    modeControl_->setToolTip(keyText(QStringLiteral("Hold ⌘ to edit the grid · click Place to stop editing")));
    auto* mode = new QHBoxLayout(modeControl_);
    mode->setContentsMargins(3, 3, 3, 3);
    mode->setSpacing(2);
    const auto segment = [this](const QString& title, bool editing) {
        // Measured in the heavier font used for a selected segment, so the segment keeps its size
        // when the selection comes or goes.
        const QFont semibold = P::font(13, 600);
        const QSize size = textControlSize(title, semibold, kSegmentPadX, std::ceil(QFontMetricsF(semibold).height()) + 2 * kSegmentPadY);
        ToolbarControl* c = makeControl(title, {}, size);
        c->setPainter([this, title, editing](QPainter& p, const QRectF& r, const ToolbarControl::State&) {
            // Asks the source and not the control's checked state, so a click alone does not
            // change the look; the mode has to change first.
            const bool selected = source_->liveGridEditing() == editing;
            P::text(p, r, title, P::font(13, selected ? 600 : 400), selected ? P::white(1) : P::white(0.78));
        });
        return c;
    };
    placeSegment_ = segment(QStringLiteral("Place"), false);
    editSegment_ = segment(editModeText(), true);
    connect(placeSegment_, &QAbstractButton::clicked, this, &WindowLayoutCarousel::stopGridEditing);
    mode->addWidget(placeSegment_);
    mode->addWidget(editSegment_);
    radioGroup(modeControl_, QStringLiteral("Mode"), {placeSegment_, editSegment_});
    main->addWidget(modeControl_);
    main->addWidget(separator());

    // The highlight is painted by the box behind the tiles. Its children draw on top of it, so it
    // can slide from one tile to the next without covering their pictures.
    stripBox_ = new PaintedBox([this](QPainter& p, const QRectF&) {
        if (const std::optional<QRectF> r = stripSlide_->rect()) paintTileHighlight(p, *r);
    });
    stripSlide_ = new SelectionSlide(stripBox_);
    stripLayout_ = new QHBoxLayout(stripBox_);
    stripLayout_->setContentsMargins(0, 0, 0, 0);
    stripLayout_->setSpacing(6);
    main->addWidget(stripBox_);
    main->addWidget(separator());

    // Save: a click on the word saves; the arrow offers the menu.
    const QFont saveFont = P::font(13);
    // The 26 added to the word are 6 in front of it and 20 at the right end for the arrow. The
    // painter below uses the same two numbers, and saveMenuButton_ is 20 wide to match.
    saveControl_ = makeControl(QStringLiteral("Save"), QStringLiteral("save"),
                               QSize(int(std::ceil(P::textWidth("Save", saveFont))) + 12 + 14, 34));
    saveControl_->setPainter([this](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        if (s.hoverLevel > 0) p.fillPath(P::rounded(r, 8), P::white(0.08 * s.hoverLevel));
        const QColor ink = QColor::fromRgbF(0.73f, 0.69f, 1.0f, s.enabled ? 1.0f : 0.45f);
        P::text(p, r.adjusted(6, 0, -20, 0), QStringLiteral("Save"), P::font(13), ink, Qt::AlignLeft | Qt::AlignVCenter);
        SymbolImages::draw(p, QRectF(r.right() - 18, r.center().y() - 6, 12, 12), QStringLiteral("chevron.down"), 10, 600, ink);
    });
    connect(saveControl_, &QAbstractButton::clicked, this, [this] { source_->saveEditedGrid(); });
    // The arrow is a button over the control's right end: a click there, or Space once Tab
    // has reached it, opens the menu, while Space on the word saves. The control draws both.
    saveMenuButton_ = new ToolbarControl(QStringLiteral("More save options"), QSize(20, saveControl_->height()),
                                         [](QPainter&, const QRectF&, const ToolbarControl::State&) {}, saveControl_);
    // As a child of the save control it is hidden and disabled together with it, so refresh() only
    // has to set the control's own state.
    saveMenuButton_->move(saveControl_->width() - saveMenuButton_->width(), 0);
    setAccessibleRole(saveMenuButton_, QAccessible::ButtonMenu);
    connect(saveMenuButton_, &QAbstractButton::clicked, this,
            [this] { openSaveMenu(hasKeyboardFocus(saveMenuButton_)); });
    // Alt+Down and the menu key open it from either part, as on a menu button.
    saveControl_->installEventFilter(this);
    saveMenuButton_->installEventFilter(this);
    main->addWidget(saveControl_);

    const QFont arrangeFont = P::font(13, 600);
    // The title, a gap of 6, the key text and 14 at either end: with texts 90 and 20 wide that
    // makes 90 + 6 + 20 + 28 = 144. The painter places its two texts by the same numbers, so
    // change both together.
    const double arrangeWidth = P::textWidth("Smart arrange", arrangeFont) + 6 + P::textWidth(keyText(QStringLiteral("⌘↩")), P::font(11)) + 28;
    arrangeButton_ = makeControl(QStringLiteral("Smart arrange"), QStringLiteral("arrange"), QSize(int(std::ceil(arrangeWidth)), 34));
    arrangeButton_->setToolTip(keyText(QStringLiteral(
        "Arrange visible windows (⌘Return). Press again for the next arrangement. Extra windows stay in place.")));
    arrangeButton_->setPainter([this](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        p.save();
        // The same test disables the button in refresh(), so it looks dimmed when it cannot be
        // clicked.
        if (locked()) p.setOpacity(0.45);
        p.fillPath(P::rounded(r, 8), P::accent(P::between(0.88, 1.0, s.hoverLevel)));
        const QFont title = P::font(13, 600), keys = P::font(11);
        const double tw = P::textWidth("Smart arrange", title);
        const QRectF inner = r.adjusted(14, 0, -14, 0);
        P::text(p, QRectF(inner.left(), r.top(), tw, r.height()), QStringLiteral("Smart arrange"), title, Qt::white);
        P::text(p, QRectF(inner.left() + tw + 6, r.top(), inner.width() - tw - 6, r.height()), keyText(QStringLiteral("⌘↩")), keys,
                P::white(0.75), Qt::AlignLeft | Qt::AlignVCenter);
        p.restore();
    });
    connect(arrangeButton_, &QAbstractButton::clicked, this, [this] { source_->smartArrangeGrid(displayUUID_); });
    main->addWidget(arrangeButton_);

    moreButton_ = makeControl(QStringLiteral("More options"), QStringLiteral("more"), QSize(28, 34));
    moreButton_->setPainter([this](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        p.save();
        if (secondRowForced()) p.setOpacity(0.45);
        p.fillPath(P::rounded(r, 8), P::white(P::between(0.06, 0.12, s.hoverLevel)));
        // With the origin in the button's middle the arrow turns in place: at a rowPresence_ of
        // 0.5 it stands at 90 degrees and at 1 it points up.
        p.translate(r.center());
        // Turns with the row as it unfolds.
        p.rotate(180 * rowPresence_);
        SymbolImages::draw(p, QRectF(-8, -8, 16, 16), QStringLiteral("chevron.down"), 14, 600, P::white(0.8));
        p.restore();
    });
    connect(moreButton_, &QAbstractButton::clicked, this, &WindowLayoutCarousel::toggleMoreOptions);
    main->addWidget(moreButton_);
    // relayout() counts on these margins: its 24 is twice 12 and its 20 is twice 10.
    mainRow_->move(12, 10);

    // Second row.
    moreRow_ = new QWidget(card_);
    auto* more = new QHBoxLayout(moreRow_);
    more->setContentsMargins(0, 0, 0, 0);
    more->setSpacing(14);
    viewPills_ = new PaintedBox([this](QPainter& p, const QRectF& r) {
        p.fillPath(P::rounded(r, 10), P::white(0.08));
        if (const std::optional<QRectF> pill = viewSlide_->rect()) paintSelectionPill(p, *pill);
    });
    viewSlide_ = new SelectionSlide(viewPills_);
    auto* pills = new QHBoxLayout(viewPills_);
    pills->setContentsMargins(3, 3, 3, 3);
    pills->setSpacing(2);
    const auto pill = [this](const QString& title, const QString& symbol, bool windows) {
        const QFont f = P::font(13, 600);
        // The title, a symbol of 16, a gap of 6 and the padding at both ends. The painter moves
        // the title in by 22, which is the symbol and the gap.
        const QSize size(int(std::ceil(P::textWidth(title, f) + 16 + 6 + 2 * kSegmentPadX)),
                         int(std::ceil(QFontMetricsF(f).height() + 2 * kSegmentPadY)));
        ToolbarControl* c = makeControl(title, {}, size);
        c->setPainter([this, title, symbol, windows](QPainter& p, const QRectF& r, const ToolbarControl::State&) {
            // One pill is made with true and the other with false, so exactly one of them matches
            // the tray's state.
            const bool selected = trayOpen() == windows;
            const QColor ink = selected ? P::white(1) : P::white(0.78);
            const QRectF inner = r.adjusted(kSegmentPadX, 0, -kSegmentPadX, 0);
            SymbolImages::draw(p, QRectF(inner.left(), r.center().y() - 8, 16, 16), symbol, 14, selected ? 600 : 400, ink);
            P::text(p, inner.adjusted(22, 0, 0, 0), title, P::font(13, selected ? 600 : 400), ink, Qt::AlignLeft | Qt::AlignVCenter);
        });
        return c;
    };
    gridPill_ = pill(QStringLiteral("Grid"), QStringLiteral("square.grid.2x2"), false);
    windowsPill_ = pill(QStringLiteral("Windows"), QStringLiteral("macwindow.on.rectangle"), true);
    connect(gridPill_, &QAbstractButton::clicked, this, &WindowLayoutCarousel::showGrid);
    connect(windowsPill_, &QAbstractButton::clicked, this, &WindowLayoutCarousel::showWindowsSidebar);
    pills->addWidget(gridPill_);
    pills->addWidget(windowsPill_);
    radioGroup(viewPills_, QStringLiteral("View"), {gridPill_, windowsPill_});
    more->addWidget(viewPills_);
    more->addWidget(separator());

    auto* gap = new QWidget;
    gap->setToolTip(QStringLiteral("Space between cells and around the screen edge"));
    auto* gapRow = new QHBoxLayout(gap);
    gapRow->setContentsMargins(0, 0, 0, 0);
    gapRow->setSpacing(10);
    auto* gapLabel = new QLabel(QStringLiteral("Gap"));
    gapLabel->setFont(P::font(13));
    gapLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,199); background: transparent;"));
    gapRow->addWidget(gapLabel);
    gapSlider_ = new QSlider(Qt::Horizontal);
    gapSlider_->setAccessibleName(QStringLiteral("Gap"));
    gapSlider_->setFocusPolicy(Qt::TabFocus);
    gapSlider_->setFixedWidth(160);
    gapSlider_->setRange(0, 3200);  // hundredths of a point: the slider itself moves freely
    gapSlider_->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,46); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
        "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; border-radius: 7px; background: white; }")
                                  .arg(P::accent().name()));
    // The slider counts in hundredths, so 1234 arrives as 12.34. refresh() sets the slider with
    // its signals blocked, so this runs for the user's moves and not for its own updates.
    connect(gapSlider_, &QSlider::valueChanged, this, [this](int v) { gapSliderMoved(v / 100.0); });
    gapRow->addWidget(gapSlider_);
    gapValue_ = new QLabel;
    gapValue_->setFont(P::font(12));
    gapValue_->setFixedWidth(36);
    gapValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gapValue_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178); background: transparent;"));
    gapRow->addWidget(gapValue_);
    more->addWidget(gap);

    pickSeparator_ = separator();
    more->addWidget(pickSeparator_);
    const QFont pickFont = P::font(13);
    pickSwitch_ = makeControl(QStringLiteral("Pick windows"), {},
                              QSize(int(std::ceil(P::textWidth("Pick windows", pickFont))) + 8 + 30, 22));
    pickSwitch_->setCheckable(true);
    setAccessibleRole(pickSwitch_, QAccessible::CheckBox);
    pickSwitch_->setToolTip(QStringLiteral("Click a cell's number to search the windows on this screen and put one in that cell"));
    pickSwitch_->setPainter([](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        const QFont f = P::font(13);
        // The 38 kept free at the right are the switch's track of 30 and a gap of 8, as in the
        // control's width above.
        P::text(p, r.adjusted(0, 0, -38, 0), QStringLiteral("Pick windows"), f, P::white(0.78), Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF track(r.right() - 30, r.center().y() - 8, 30, 16);
        p.fillPath(P::rounded(track, 8), s.checked ? P::accent() : P::white(0.2));
        // The knob is 12 wide and keeps 2 from the track's ends: off it starts at left + 2, on at
        // right - 14, which leaves 2 after it.
        const double knobX = s.checked ? track.right() - 14 : track.left() + 2;
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(knobX, track.top() + 2, 12, 12));
    });
    connect(pickSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        // Only a real difference reaches the source, so a switch that merely follows the source
        // does not write the same value back.
        if (on != source_->quickPickEnabled()) source_->setQuickPickEnabled(on);
    });
    more->addWidget(pickSwitch_);
    // The row fades as it folds in and out.
    auto* rowFade = new QGraphicsOpacityEffect(moreRow_);
    rowFade->setOpacity(1);
    // The row takes ownership of the effect; setRowPresence() gets it back through
    // graphicsEffect() to change the opacity.
    moreRow_->setGraphicsEffect(rowFade);

    tipsButton_ = makeControl(QStringLiteral("Show grid tips"), QStringLiteral("tips"), QSize(22, 22));
    // A child of the toolbar and not part of the main row's layout, so relayout() has to place it
    // and raise it above the card.
    tipsButton_->setParent(this);
    tipsButton_->setToolTip(QStringLiteral("Show grid tips"));
    tipsButton_->setPainter([](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        const QRectF c = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(P::grey(0.11, P::between(0.9, 1.0, s.hoverLevel)));
        p.setPen(QPen(P::white(0.22), 1));
        p.drawEllipse(c);
        P::text(p, r, QStringLiteral("?"), P::font(11, 600), P::white(0.8));
    });
    connect(tipsButton_, &QAbstractButton::clicked, this, &WindowLayoutCarousel::showTour);
}

// Each tile's parts are filed in tileOverlays_ under a prefix and the layout's id, such as
// "tile:", "actions:" or "del:". refresh(), the focus handling and the Tab chain find them by
// these keys, so a changed prefix has to change in all of them.
void WindowLayoutCarousel::buildStrip() {
    // The tiles, the "+" tile, All and the pencil; rebuilt when the strip's layouts change.
    // The keyboard stays on the strip, on the tile at the same place, rather than wandering
    // along the chain as the old controls go.
    buildingStrip_ = true;
    int focusedAt = -1;
    if (QWidget* focus = QApplication::focusWidget(); focus && stripBox_->isAncestorOf(focus)) {
        for (int i = 0; i < stripLayout_->count(); ++i)
            if (QWidget* w = stripLayout_->itemAt(i)->widget(); w && (w == focus || w->isAncestorOf(focus))) focusedAt = i;
        // Done while buildingStrip_ is set, so eventFilter() does not take this for the user
        // leaving the tile.
        focus->clearFocus();
    }
    keyboardTile_.reset();
    // takeAt() hands over the item but not its widget, so both have to be disposed of. The widgets
    // go by deleteLater() because a rebuild can start inside the click of one of them: "Yes" leads
    // through confirmDelete() and refresh() to here, and that button must outlast its own signal.
    while (QLayoutItem* item = stripLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    tileOverlays_.clear();
    QList<QWidget*> tiles;
    allButton_ = nullptr;
    plusTile_ = nullptr;
    // The last remaining layout gets no delete button, so it cannot be deleted from the strip.
    const bool canDelete = strip_.size() >= 2;
    for (const WindowGridLayout& layout : strip_) {
        const QString id = layout.id;
        auto* box = new PaintedBox({});
        box->setFixedSize(50, 40);
        box->onHover = [this, id](bool inside) { setHoveredTile(id, inside); };
        auto* tile = new ToolbarControl(layout.title, QSize(50, 40), {}, box);
        tile->setPainter([this, id](QPainter& p, const QRectF& r, const ToolbarControl::State&) {
            // Looked up by id at each paint, not captured, because refresh() replaces strip_
            // without a rebuild while the ids stay the same. A layout changed under its old id is
            // thus drawn as it now is.
            const auto it = std::find_if(strip_.cbegin(), strip_.cend(), [&](const WindowGridLayout& l) { return l.id == id; });
            if (it == strip_.cend()) return;
            // A copy, since the selected tile may swap it for the open grid, so that the thumbnail
            // follows a grid that is being edited.
            WindowGridLayout shown = *it;
            // The highlight behind the tile is the strip's, sliding from tile to tile.
            if (tileSelected(shown))
                if (const std::optional<WindowGridLayout> open = source_->openGridLayout(); open && open->id == id) shown = *open;
            P::card(p, r, 8, P::white(0.07), P::white(0.12));
            LayoutThumbnail::paint(p, QRectF(r.left() + 5, r.top() + 6, 40, 28), shown);
        });
        connect(tile, &QAbstractButton::clicked, this, [this, layout] { selectLayout(layout); });
        // One of the strip's choices; Space picks it (and mirrors the picked one, as a click).
        setAccessibleRole(tile, QAccessible::RadioButton);
        tiles << tile;

        // Edit and delete over the tile's top corners while hovered.
        auto* actions = new QWidget(box);
        actions->setGeometry(0, 0, 50, 40);
        actions->setAttribute(Qt::WA_TranslucentBackground);
        const auto icon = [this, actions](const QString& symbol, const QString& hoverID, const QString& name) {
            ToolbarControl* c = makeControl(name, hoverID, QSize(16, 16));
            c->setParent(actions);
            c->setToolTip(name);
            c->setPainter([symbol](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
                p.setBrush(P::grey(P::between(0.14, 0.35, s.hoverLevel), 0.96));
                p.setPen(QPen(P::white(0.5), 1));
                p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
                SymbolImages::draw(p, r.adjusted(3, 3, -3, -3), symbol, 10, 700, Qt::white);
            });
            return c;
        };
        ToolbarControl* edit = icon(QStringLiteral("pencil"), "edit-" + id, QStringLiteral("Edit this layout (name, apps, Spaces)"));
        // Both corner buttons are 16 wide and have their centres 17 from the tile's middle at 25.
        // Edit comes to lie at 0 and delete at 34, so it ends at the tile's right edge, 50.
        edit->move(25 - 17 - 8, 0);
        connect(edit, &QAbstractButton::clicked, this, [this, layout] { editLayout(layout); });
        tileOverlays_.insert("edit:" + id, edit);
        if (canDelete) {
            ToolbarControl* del = icon(QStringLiteral("xmark"), "del-" + id, QStringLiteral("Delete this layout"));
            del->move(25 + 17 - 8, 0);
            connect(del, &QAbstractButton::clicked, this, [this, layout] { askDelete(layout); });
            tileOverlays_.insert("del:" + id, del);
        }
        // Every tile's buttons share their names; the layout's title tells them apart.
        for (ToolbarControl* button : actions->findChildren<ToolbarControl*>()) button->setAccessibleDescription(layout.title);
        // Hidden until showTileOverlays() finds the pointer or the keyboard on the tile.
        actions->hide();

        // The delete confirmation covering the tile.
        auto* confirm = new PaintedBox([](QPainter& p, const QRectF& r) { p.fillPath(P::rounded(r, 8), P::grey(0.1, 0.94)); }, box);
        confirm->setGeometry(0, 0, 50, 40);
        auto* question = new QLabel(QStringLiteral("Delete?"), confirm);
        question->setFont(P::font(9, 600));
        question->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        question->setAlignment(Qt::AlignCenter);
        question->setGeometry(0, 5, 50, 12);
        const auto answer = [this, confirm](const QString& word, const QColor& fill, const QString& tip) {
            const QFont f = P::font(9, 600);
            ToolbarControl* c = makeControl(word, {}, QSize(int(std::ceil(P::textWidth(word, f))) + 10, 14));
            c->setParent(confirm);
            c->setToolTip(tip);
            c->setPainter([word, fill](QPainter& p, const QRectF& r, const ToolbarControl::State&) {
                p.fillPath(P::rounded(r, r.height() / 2), fill);
                P::text(p, r, word, P::font(9, 600), Qt::white);
            });
            return c;
        };
        ToolbarControl* yes = answer(QStringLiteral("Yes"), QColor::fromRgbF(1, 0.23f, 0.19f, 0.85f), QStringLiteral("Delete this layout"));
        ToolbarControl* no = answer(QStringLiteral("No"), P::white(0.22), QStringLiteral("Keep this layout"));
        // Centres the two answers as a pair with 3 between them: widths of 24 and 20 make 47, so
        // "Yes" starts at 1 and "No" at 28.
        const int total = yes->width() + 3 + no->width();
        yes->move((50 - total) / 2, 20);
        no->move((50 - total) / 2 + yes->width() + 3, 20);
        connect(yes, &QAbstractButton::clicked, this, [this, layout] { confirmDelete(layout); });
        connect(no, &QAbstractButton::clicked, this, &WindowLayoutCarousel::keepLayout);
        confirm->hide();
        tileOverlays_.insert("yes:" + id, yes);
        tileOverlays_.insert("no:" + id, no);
        // The keyboard on the tile or its buttons shows them, as the pointer over it does.
        for (QWidget* w : box->findChildren<ToolbarControl*>()) w->installEventFilter(this);
        tileOverlays_.insert("actions:" + id, actions);
        tileOverlays_.insert("confirm:" + id, confirm);
        tileOverlays_.insert("tile:" + id, tile);
        stripLayout_->addWidget(box);
    }

    ToolbarControl* plus = makeControl(QStringLiteral("New custom grid"), QStringLiteral("plus"), QSize(50, 40));
    plus->setToolTip(QStringLiteral("New grid: split the screen yourself, right here"));
    plus->setPainter([this](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        const bool active = source_->plusTileActive();
        // When the tile is active the strip's highlight already lies behind it, so no hover fill
        // is added on top.
        if (!active && s.hoverLevel > 0) p.fillPath(P::rounded(r, 8), P::white(0.1 * s.hoverLevel));
        SymbolImages::draw(p, r.adjusted(13, 8, -13, -8), QStringLiteral("plus"), 18, 400,
                           P::white(active ? 0.95 : P::between(0.7, 0.95, s.hoverLevel)));
        QPen dash(P::white(0.35), 1);
        dash.setDashPattern({3, 3});
        p.strokePath(P::rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), 8), dash);
    });
    connect(plus, &QAbstractButton::clicked, this, [this] { source_->startNewGrid(); });
    stripLayout_->addWidget(plus);
    plusTile_ = plus;

    const auto barIcon = [this](const QString& symbol, int width, const QString& hoverID, const QString& name) {
        ToolbarControl* c = makeControl(name, hoverID, QSize(width, 40));
        c->setToolTip(name);
        c->setPainter([symbol](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
            p.fillPath(P::rounded(r, 8), P::white(P::between(0.06, 0.14, s.hoverLevel)));
            SymbolImages::draw(p, QRectF(r.center().x() - 8, r.center().y() - 8, 16, 16), symbol, 15, 400, P::white(0.8));
        });
        return c;
    };
    allButton_ = barIcon(QStringLiteral("rectangle.grid.2x2"), 36, QStringLiteral("all"), QStringLiteral("All layouts"));
    connect(allButton_, &QAbstractButton::clicked, this, &WindowLayoutCarousel::toggleAllLayouts);
    stripLayout_->addWidget(allButton_);
    ToolbarControl* pen = barIcon(QStringLiteral("pencil"), 28, QStringLiteral("pen"), QStringLiteral("Edit or delete layouts"));
    connect(pen, &QAbstractButton::clicked, this, [this] { editLayout(std::nullopt); });
    stripLayout_->addWidget(pen);
    // The arrows only move along the tiles: picking a layout moves windows, so Space does that.
    stepWithArrows(tiles, [](int) {});
    // Comes after the last addWidget(), because it walks the strip's layout as it stands.
    orderTabChain();
    // Shown now rather than on a later turn, so the strip is complete as soon as it is built.
    for (int i = 0; i < stripLayout_->count(); ++i)
        if (QWidget* w = stripLayout_->itemAt(i)->widget()) w->show();
    // Cleared before the focus is put back, so eventFilter() hears of the new focus and records
    // the tile. That can call refresh() again from within this build; stripIDs_ and allButton_ are
    // set by then, so it does not build a second time.
    buildingStrip_ = false;
    if (focusedAt >= 0 && stripLayout_->count() > 0) {
        // The strip may have become shorter, so the old place is held to its last item. After
        // deleting the third of three layouts, place 2 is the "+" tile and gets the keyboard.
        QWidget* w = stripLayout_->itemAt(std::min(focusedAt, stripLayout_->count() - 1))->widget();
        // In a layout's box the tile is the only control that is a direct child; the small buttons
        // lie deeper, in the actions and the confirmation. "+", All and the pencil hold no such
        // child and take the focus themselves.
        if (auto* tile = w ? w->findChild<ToolbarControl*>(QString(), Qt::FindDirectChildrenOnly) : nullptr) w = tile;
        if (w) w->setFocus(Qt::TabFocusReason);
    }
}

// Brings the whole toolbar in line with the source and the hover and keyboard state. It may be
// called at any time and often, as it runs for each change of the hovered tile, so costly steps
// are guarded: the strip is rebuilt and the row animated only on a real change.
void WindowLayoutCarousel::refresh() {
    const QList<WindowGridLayout> strip = source_->stripLayouts(displayUUID_);
    QList<QString> ids;
    for (const WindowGridLayout& l : strip) ids.append(l.id);
    // Compares ids and their order, so added, removed or moved layouts cause a rebuild while a new
    // title or new cells do not. The missing All button marks a strip that was never built.
    const bool rebuild = ids != stripIDs_ || !allButton_;
    strip_ = strip;
    // Stored before buildStrip(), which reads both lists and may lead back into refresh().
    stripIDs_ = ids;
    if (rebuild) buildStrip();
    // A pending delete or a hover on a layout that has gone would otherwise stay set and apply
    // again if the id came back.
    if (confirmingDelete_ && !ids.contains(*confirmingDelete_)) confirmingDelete_.reset();
    if (hoveredTile_ && !ids.contains(*hoveredTile_)) hoveredTile_.reset();

    for (const WindowGridLayout& l : strip_) {
        showTileOverlays(l);
        if (auto* tile = qobject_cast<ToolbarControl*>(tileOverlays_.value("tile:" + l.id))) {
            const bool selected = tileSelected(l);
            const bool mirrors = l.canMirror();
            tile->setToolTip(selected ? l.title + (mirrors ? QStringLiteral(" · click again to mirror") : QStringLiteral(" is symmetrical"))
                                      : l.title);
            tile->setAccessibleDescription(selected ? (mirrors ? QStringLiteral("Click again to mirror this layout")
                                                               : QStringLiteral("This layout is symmetrical"))
                                                    : QStringLiteral("Select layout"));
            // Qt ignores setChecked() on a button that is not checkable, so this comes first. A
            // click flips a checkable button by itself; the next refresh sets it to what the
            // source says.
            tile->setCheckable(true);
            tile->setChecked(selected);
        }
    }

    placeSegment_->setCheckable(true);
    placeSegment_->setChecked(!source_->liveGridEditing());
    editSegment_->setCheckable(true);
    editSegment_->setChecked(source_->liveGridEditing());

    // Showing or hiding this control changes the main row's width, which relayout() measures again
    // at the end.
    saveControl_->setVisible(source_->hasGridChangesToSave());
    saveControl_->setEnabled(!locked());
    saveControl_->setToolTip(source_->saveChangesHelp() + QStringLiteral(" · the arrow offers \"Save as copy\""));
    arrangeButton_->setEnabled(!locked());

    const bool shown = secondRowShown();
    moreButton_->setEnabled(!secondRowForced());
    moreButton_->setToolTip(shown ? QStringLiteral("Fewer options") : QStringLiteral("More options: windows sidebar and gap"));
    moreButton_->setAccessibleName(shown ? QStringLiteral("Fewer options") : QStringLiteral("More options"));
    const double rowTarget = shown ? 1 : 0;
    // Shown before the unfolding starts so there is something to see. Hiding waits until the fold
    // has ended and is done by setRowPresence().
    if (shown) moreRow_->show();
    // Starts the motion only when the target changes. refresh() also runs in the middle of a fold,
    // for instance on hover, and must not start it over.
    if (rowTarget != rowTarget_) {
        rowTarget_ = rowTarget;
        Motion::animate(this, "rowPresence", rowTarget, kBarSpring, kBarReduced);
    }

    const bool tray = trayOpen();
    viewPills_->setEnabled(!source_->busy());
    viewPills_->setToolTip(tray ? QStringLiteral("Back to the grid") : QStringLiteral("Show your windows in a sidebar with previews"));
    gridPill_->setCheckable(true);
    gridPill_->setChecked(!tray);
    windowsPill_->setCheckable(true);
    windowsPill_->setChecked(tray);
    {
        // Without the blocker, setting the value would emit valueChanged and pass through
        // gapSliderMoved() into another refresh.
        const QSignalBlocker block(gapSlider_);
        gapSlider_->setValue(int(std::lround(source_->gap() * 100)));
    }
    gapValue_->setText(QStringLiteral("%1 pt").arg(qint64(source_->gap())));
    // Cells are picked in the grid, so with the windows sidebar open the switch and its separator
    // make way.
    pickSeparator_->setVisible(!tray);
    pickSwitch_->setVisible(!tray);
    {
        const QSignalBlocker block(pickSwitch_);
        pickSwitch_->setChecked(source_->quickPickEnabled());
    }

    // Comes before relayout(), which asks the column for its height and its visible parts.
    column_->setState(GridTipsDrawer::modeFor(source_->liveGridEditing(), tray), source_->helpPanelOpen(), deleteQuestion());
    relayout();
    // Painters read the source directly, so a control can need repainting even if none of its own
    // properties changed.
    for (QWidget* w : findChildren<ToolbarControl*>()) w->update();
}

// Sizes and places the card, its rows, the tips button and the column from their present contents
// and rowPresence_. It runs on a resize, after each refresh and for each step of the row's
// folding, so it sets positions outright and keeps no state between calls.
void WindowLayoutCarousel::relayout() {
    // The card holds the main row and, below it, as much of the second row as is unfolded.
    mainRow_->adjustSize();
    moreRow_->adjustSize();
    // The pills and the strip's highlight are measured from their options right away, not
    // after a later layout pass.
    for (QLayout* l : {modeControl_->layout(), static_cast<QLayout*>(stripLayout_), viewPills_->layout()}) l->activate();
    const QSize main = mainRow_->size(), more = moreRow_->size();
    moreRow_->move(12, 10 + main.height() + 10);
    // The tips button ends the main row inside the card, centred on that row's line.
    const int mainWidth = main.width() + 10 + tipsButton_->width();
    const QSizeF folded(mainWidth + 24, main.height() + 20);
    // With a main row of 600 by 40 and a tips button 22 wide, mainWidth is 632 and the folded card
    // 656 by 60. A second row of 500 by 35 unfolds it to 656 by 105, and a rowPresence_ of 0.4
    // gives a height of 78. A spring going past 1 makes the card a little larger for a moment.
    const QSizeF unfolded(std::max(mainWidth, more.width()) + 24, main.height() + 10 + more.height() + 20);
    const QSize card(int(std::lround(P::between(folded.width(), unfolded.width(), rowPresence_))),
                     int(std::lround(P::between(folded.height(), unfolded.height(), rowPresence_))));
    card_->resize(card);
    const int x = (width() - card.width()) / 2;
    // The card keeps to the bottom edge, so it grows upward as the second row unfolds.
    const int top = height() - card.height();
    card_->move(x, top);
    tipsButton_->move(x + card.width() - 12 - tipsButton_->width(), top + 10 + (main.height() - tipsButton_->height()) / 2);
    tipsButton_->raise();
    const int columnHeight = column_->heightFor(card.width());
    // The column's bottom edge lies kHiddenStrip below the card's top. That strip is covered by
    // the card, since the column is lowered behind it, so the two look joined.
    column_->setGeometry(x, top + int(GridTipsDrawer::kHiddenStrip) - columnHeight, card.width(), columnHeight);
    column_->lower();
    // The marks, the region and the tour's frames are all measured from the geometry set above, so
    // they come last.
    slideSelections();
    emit visibleRegionChanged();
    reportTourFrames();
}

// Called for each step of the fold. The row is hidden only when it is fully folded and also meant
// to be: refresh() sets rowTarget_ before the motion starts, so the 0 at the beginning of an
// unfolding does not hide it.
void WindowLayoutCarousel::setRowPresence(double presence) {
    rowPresence_ = presence;
    // The presence can leave the range 0 to 1 while the spring swings, which the card's size may
    // follow but an opacity may not.
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(moreRow_->graphicsEffect()))
        fade->setOpacity(std::clamp(presence, 0.0, 1.0));
    // Folded away: the row leaves the card.
    if (presence == 0 && rowTarget_ == 0) moreRow_->hide();
    // Its arrow is drawn from rowPresence_, so it has to be painted again at each step.
    moreButton_->update();
    relayout();
}

// Sends each selection mark to the frame of the option now selected, measured in the widget that
// paints the mark. With nothing selected, or the option hidden, the mark gets no target.
void WindowLayoutCarousel::slideSelections() {
    const auto frame = [](QWidget* w, QWidget* canvas) -> std::optional<QRectF> {
        // isVisibleTo() asks only about the steps up to the canvas, so the frames can be found
        // even before the toolbar itself is on the screen.
        if (!w || !w->isVisibleTo(canvas)) return std::nullopt;
        return QRectF(QRect(w->mapTo(canvas, QPoint(0, 0)), w->size()));
    };
    modeSlide_->moveTo(frame(source_->liveGridEditing() ? editSegment_ : placeSegment_, modeControl_), kBarSpring, kBarReduced);
    viewSlide_->moveTo(frame(trayOpen() ? windowsPill_ : gridPill_, viewPills_), kBarSpring, kBarReduced);
    // The "+" tile comes first; the layouts are searched only if it is not active, the same order
    // that tileSelected() keeps.
    QWidget* selected = source_->plusTileActive() ? plusTile_ : nullptr;
    if (!selected)
        for (const WindowGridLayout& l : strip_)
            if (tileSelected(l)) selected = tileOverlays_.value("tile:" + l.id);
    stripSlide_->moveTo(frame(selected, stripBox_), kBarSpring, kBarReduced);
}

// A slide's rectangle is in the coordinates of its own canvas; this moves it into the toolbar's.
// Empty while the slide has none.
std::optional<QRectF> WindowLayoutCarousel::inToolbar(const SelectionSlide* slide, const QWidget* canvas) const {
    const std::optional<QRectF> r = slide->rect();
    if (!r) return std::nullopt;
    return r->translated(QPointF(canvas->mapTo(this, QPoint(0, 0))));
}

std::optional<QRectF> WindowLayoutCarousel::modePill() const { return inToolbar(modeSlide_, modeControl_); }
std::optional<QRectF> WindowLayoutCarousel::viewPill() const { return inToolbar(viewSlide_, viewPills_); }
std::optional<QRectF> WindowLayoutCarousel::stripSelection() const { return inToolbar(stripSlide_, stripBox_); }

void WindowLayoutCarousel::resizeEvent(QResizeEvent*) { relayout(); }

QString WindowLayoutCarousel::editModeText() {
    // The key held to edit: a mark beside the word, a name in brackets ("Edit Super" reads as a thing).
    return keysShownAsMarks() ? QStringLiteral("Edit ⌘") : keyText(QStringLiteral("Edit (⌘)"));
}

bool WindowLayoutCarousel::event(QEvent* e) {
    // Our window can now be found: hand the tour our frames again.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) reportTourFrames();
    return QWidget::event(e);
}

// Turns the tour's names for parts into widgets. Null for an unknown name, which tourFrames()
// skips.
QWidget* WindowLayoutCarousel::tourPart(const QString& id) const {
    if (id == "mode") return modeControl_;
    if (id == "place") return placeSegment_;
    if (id == "edit") return editSegment_;
    if (id == "layouts") return stripBox_;
    if (id == "arrange") return arrangeButton_;
    if (id == "more") return moreRow_;
    if (id == "tips") return tipsButton_;
    return nullptr;
}

TourFrames WindowLayoutCarousel::tourFrames() const {
    TourFrames frames;
    for (const char* id : {"mode", "place", "edit", "layouts", "arrange", "more", "tips"}) {
        QWidget* w = tourPart(QString::fromLatin1(id));
        // Parts that are hidden are left out of the result, so the tour gets no frame for them.
        if (!w || !w->isVisibleTo(this)) continue;
        // A second row folding away is no longer there for the tour.
        if (w == moreRow_ && !secondRowShown()) continue;
        frames.insert(QString::fromLatin1(id), QRectF(QRect(w->mapTo(this, QPoint(0, 0)), w->size())));
    }
    return frames;
}

void WindowLayoutCarousel::reportTourFrames() {
    // Hands the tour our frames when they changed or our window appeared, once per turn.
    const TourFrames frames = tourFrames();
    // The window counts only while it is visible; before that the handle is null. Its appearing
    // then differs from reportedWindow_ and causes a new report even if the frames are the same.
    QWindow* handle = window() && window()->isVisible() ? window()->windowHandle() : nullptr;
    if (frames == reported_ && handle == reportedWindow_) return;
    // Stored before the pending check, because the posted function reads these members when it
    // runs. Several changes in one turn thus end in a single report with the latest frames.
    reported_ = frames;
    reportedWindow_ = handle;
    if (reportPending_ || !platform::Platform::hasCurrent() || !platform::Platform::current().scheduler) return;
    reportPending_ = true;
    platform::Platform::current().scheduler->post(
        [this] {
            // Cleared before the tour is told, so that a change the report itself brings about can
            // post another one.
            reportPending_ = false;
            GridTour::shared().reportFrames(reported_, reportedWindow_);
        },
        this);
}

QRect WindowLayoutCarousel::cardRect() const { return card_->geometry(); }

// Joins the shapes that are drawn: the card, the tips button, the column's tab and, when they are
// there, the delete question and the drawer. The column gives its rectangles in its own
// coordinates, so they are moved by its position first. The corner radii have to follow those used
// in painting.
QRegion WindowLayoutCarousel::visibleRegion() const {
    QList<QPainterPath> shapes{P::rounded(QRectF(card_->geometry()), 16)};
    QPainterPath tips;
    tips.addEllipse(QRectF(tipsButton_->geometry()));
    shapes.append(tips);
    const QPointF origin = column_->pos();
    if (const QRectF q = column_->questionRect(); !q.isEmpty())
        shapes.append(P::rounded(q.translated(origin), q.height() / 2));
    shapes.append(GridTipsDrawer::tabPath(column_->tabRect().translated(origin), false));
    if (const QRectF d = column_->drawerRect(); !d.isEmpty()) shapes.append(P::rounded(d.translated(origin), 14));
    QRegion region;
    // Each path is turned into polygons, and their union also handles shapes that overlap, such as
    // the card and the tips button on it.
    for (const QPainterPath& shape : shapes)
        for (const QPolygonF& polygon : shape.toFillPolygons()) region += QRegion(polygon.toPolygon(), Qt::WindingFill);
    return region;
}

// Finds a widget by its accessible name. Names can repeat, since every tile's buttons share
// theirs, and then the first visible one is returned; null if there is none.
QWidget* WindowLayoutCarousel::control(const QString& name) const {
    for (QWidget* w : findChildren<QWidget*>())
        if (w->accessibleName() == name && w->isVisibleTo(this)) return w;
    return nullptr;
}

// In the toolbar's coordinates, and empty while the strip has no All button.
QRect WindowLayoutCarousel::allButtonFrame() const {
    if (!allButton_) return {};
    return QRect(allButton_->mapTo(this, QPoint(0, 0)), allButton_->size());
}

void WindowLayoutCarousel::setHoveredButton(const QString& id, bool inside) {
    // Leaving clears the hover only if this button still holds it. When "arrange" reports entering
    // before "save" reports leaving, the late message must not wipe out "arrange".
    if (inside)
        hoveredButton_ = id;
    else if (hoveredButton_ == id)
        hoveredButton_.reset();
    for (QWidget* w : findChildren<ToolbarControl*>()) w->update();
}

void WindowLayoutCarousel::setHoveredTile(const QString& id, bool inside) {
    if (inside) {
        hoveredTile_ = id;
    } else {
        // Checks the id for the same reason as with the buttons: another tile may have been
        // entered already.
        if (hoveredTile_ == id) hoveredTile_.reset();
        // Leaving the tile cancels a delete, unless the keyboard is still on it.
        if (confirmingDelete_ == id && keyboardTile_ != id) confirmingDelete_.reset();
    }
    refresh();
}

// The layout whose tile or small buttons hold the keyboard, or nothing if the focus is elsewhere,
// also when it is on "+", All or the pencil.
std::optional<QString> WindowLayoutCarousel::tileWithFocus() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return std::nullopt;
    for (const WindowGridLayout& l : strip_) {
        QWidget* tile = tileOverlays_.value("tile:" + l.id);
        // The tile's box holds the tile, its buttons and its delete confirmation.
        if (QWidget* box = tile ? tile->parentWidget() : nullptr; box && box->isAncestorOf(focus)) return l.id;
    }
    return std::nullopt;
}

void WindowLayoutCarousel::showTileOverlays(const WindowGridLayout& layout) {
    QWidget* confirm = tileOverlays_.value("confirm:" + layout.id);
    QWidget* actions = tileOverlays_.value("actions:" + layout.id);
    if (!confirm || !actions) return;
    const bool confirming = confirmingDelete_ == layout.id;
    // The question replaces the buttons, so a tile never shows both.
    const bool actionsShown = !confirming && (hoveredTile_ == layout.id || keyboardTile_ == layout.id);
    // The one coming is shown before the other goes, and the keyboard moves across with it:
    // to "No" when a delete asks, back to the delete button when it is kept. Hidden with the
    // focus in it, an overlay would send the keyboard on along the chain.
    if (confirming) confirm->show();
    if (actionsShown) actions->show();
    QWidget* focus = QApplication::focusWidget();
    QWidget* to = nullptr;
    // At this point both overlays can be visible, so the focus can still be found in the old one
    // and its new place can take it.
    if (confirming && actions->isAncestorOf(focus)) to = tileOverlays_.value("no:" + layout.id);
    else if (actionsShown && confirm->isAncestorOf(focus)) to = tileOverlays_.value("del:" + layout.id);
    // The focus stays within the same tile, so eventFilter() sees no change of keyboardTile_ and
    // does not call refresh() from here.
    if (to) to->setFocus(Qt::TabFocusReason);
    confirm->setVisible(confirming);
    actions->setVisible(actionsShown);
}

// Serves two purposes: it follows the keyboard over the tiles so that their buttons show, and it
// opens the save menu from the keys. Focus events are passed on to their widgets, and only the
// keys that opened the menu are consumed.
bool WindowLayoutCarousel::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !buildingStrip_) {
        // The focus has already moved when the old widget hears of it. Moved onto a tile or its
        // buttons, it is left to their own FocusIn, which so knows where the keyboard came from.
        const std::optional<QString> now = tileWithFocus();
        // Moving from the tile to its edit button sends FocusOut to the tile first; acting on it
        // here would use up the change before the button's FocusIn arrives.
        if (event->type() == QEvent::FocusOut && now) return false;
        if (now != keyboardTile_) {
            // Leaving a tile with the keyboard cancels its delete, as leaving with the pointer does.
            if (confirmingDelete_ && confirmingDelete_ == keyboardTile_ && hoveredTile_ != keyboardTile_) confirmingDelete_.reset();
            // Set before refresh(), which reads it to decide which tile shows its buttons; they
            // must be visible before the focus can go to one of them below.
            keyboardTile_ = now;
            refresh();
            // Shift+Tab passed the tile's buttons while they were hidden; it reads them before the tile.
            const bool backIntoTile = event->type() == QEvent::FocusIn && now &&
                                      static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason &&
                                      watched == tileOverlays_.value("tile:" + *now);
            // The last button in Tab order is delete, or edit where the only layout has no delete
            // button.
            QWidget* last = now ? tileOverlays_.value("del:" + *now, tileOverlays_.value("edit:" + *now)) : nullptr;
            if (backIntoTile && last && last->isVisible()) last->setFocus(Qt::BacktabFocusReason);
        }
    } else if (event->type() == QEvent::KeyPress && (watched == saveControl_ || watched == saveMenuButton_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, as they do on macOS, so it is masked out.
        // Other modifiers beside Alt do not match.
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
        if (altDown || opensMenu(key)) {
            openSaveMenu(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- actions ----

void WindowLayoutCarousel::stopGridEditing() {
    // Does nothing when the grid is not being edited, so clicking the segment again is harmless.
    if (source_->liveGridEditing()) source_->endLiveGridEditing();
}

// The setting is shared by the toolbars, so all live ones are refreshed and fold or unfold
// together, this one included. Without a defaults store nothing is written and the rows stay as
// they are.
void WindowLayoutCarousel::toggleMoreOptions() {
    if (platform::Defaults* d = standardDefaults()) d->setValue(moreOpenKey, !moreOpen());
    for (const QPointer<WindowLayoutCarousel>& c : liveCarousels())
        if (c) c->refresh();
}

void WindowLayoutCarousel::showGrid() {
    // Returns before the setting is written, so a click on the pill already selected changes
    // neither the view nor what is remembered.
    if (!trayOpen()) return;
    if (platform::Defaults* d = standardDefaults()) d->setValue(sidebarRememberedKey, false);
    source_->returnToGrid();
}

void WindowLayoutCarousel::showWindowsSidebar() {
    if (trayOpen()) return;
    // Remembered here, on the user's own choice, and taken back in showGrid(); a tray opened or
    // closed in another way does not touch it from this class.
    if (platform::Defaults* d = standardDefaults()) d->setValue(sidebarRememberedKey, true);
    source_->openSideTray();
}

void WindowLayoutCarousel::showTour() {
    GridTour& tour = GridTour::shared();
    if (tour.active()) return;
    QWindow* w = window() && window()->isVisible() ? window()->windowHandle() : nullptr;
    tour.start(w);
    // Forgets what was last reported. The frames have probably not changed, and reportTourFrames()
    // would otherwise skip them and leave the newly started tour without any.
    reported_.clear();
    reportedWindow_.clear();
    reportTourFrames();
}

void WindowLayoutCarousel::toggleTipsDrawer() { source_->setHelpPanelOpen(!source_->helpPanelOpen()); }

void WindowLayoutCarousel::selectLayout(const WindowGridLayout& layout) {
    // The popup with all layouts is closed first, so it does not stay open over the layout just
    // picked.
    AllLayoutsPopup::shared().close();
    source_->selectLayout(layout);
}

// Opens or closes the shared popup. It needs a visible window and the All button, since the popup
// is anchored to that button in screen coordinates.
void WindowLayoutCarousel::toggleAllLayouts() {
    AllLayoutsPopup& popup = AllLayoutsPopup::shared();
    if (popup.isOpen()) {
        popup.close();
        return;
    }
    QWidget* w = window();
    if (!w || !w->isVisible() || !allButton_) return;
    const QRect anchor(allButton_->mapToGlobal(QPoint(0, 0)), allButton_->size());
    // Stays empty if no screen is found, and the popup is then given the anchor alone.
    std::optional<QRectF> visible;
    QScreen* screen = w->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) visible = QRectF(screen->availableGeometry());
    popup.show(visible, QRectF(anchor));
}

void WindowLayoutCarousel::editLayout(const std::optional<WindowGridLayout>& layout) {
    // A tile passes its own layout. The pencil passes none, and the editor then gets the open grid
    // or, without one, the layout shown.
    const WindowGridLayout target = layout ? *layout : source_->openGridLayout().value_or(source_->shownLayout());
    WindowLayoutRequest request;
    request.layoutID = target.id;
    request.displayUUID = displayUUID_;
    AllLayoutsPopup::shared().close();
    source_->openLayoutEditor(request);
}

void WindowLayoutCarousel::openSaveMenu(bool fromKeyboard) {
    // The keys can ask for the menu as well as a click, so the control's state is tested here for
    // both.
    if (!saveControl_->isVisible() || !saveControl_->isEnabled()) return;
    auto* menu = new QMenu(saveControl_);
    // popup() returns at once while the menu is still open, so the menu lives on the heap and
    // deletes itself on closing. Each opening makes a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* first = menu->addAction(QStringLiteral("Save changes"), this, [this] { source_->saveEditedGrid(); });
    menu->addAction(QStringLiteral("Save as copy"), this, [this] { source_->saveEditedGridAsCopy(); });
    menu->popup(saveControl_->mapToGlobal(QPoint(0, saveControl_->height())));
    // From the keyboard the first entry is marked at once, so Return can choose it; after a click
    // nothing is marked.
    if (fromKeyboard) menu->setActiveAction(first);
}

void WindowLayoutCarousel::askDelete(const WindowGridLayout& layout) {
    // There is one place for a pending delete, so asking on a second tile withdraws the question
    // on the first.
    confirmingDelete_ = layout.id;
    refresh();
}

void WindowLayoutCarousel::confirmDelete(const WindowGridLayout& layout) {
    // Cleared before the source is called, so that a refresh set off by the deletion no longer
    // shows the question. The layout passed in belongs to the button's handler and outlasts a
    // rebuild, as the old buttons are deleted later.
    confirmingDelete_.reset();
    source_->deleteStripLayout(layout, displayUUID_);
    refresh();
}

void WindowLayoutCarousel::keepLayout() {
    confirmingDelete_.reset();
    refresh();
}

void WindowLayoutCarousel::gapSliderMoved(double value) {
    const double rounded = roundedGap(value);
    // Moves that round to the gap already set do not reach the source. The refresh below runs all
    // the same, so the slider and its label show the gap in force and not the raw position.
    if (rounded != source_->gap()) source_->setGap(rounded);
    refresh();
}

}  // namespace wendlow

#include "moc_WindowLayoutCarousel.cpp"
