/*
 * Shows and edits the window defaults of one Space, and can activate them. Nothing is patched in
 * place: a signal from the tiling manager or the Space tracker leads to rebuild, which discards
 * the content widget and has buildContent make a new one from a fresh state. The controls write
 * only to the manager, and the panel changes when the manager signals back. Control pointers are
 * therefore valid only until the next rebuild, and are null for controls that the present state
 * does not show.
 */
#include "views/windowsettings/WindowSpaceDefaultsView.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/windowsettings/WindowGridChoicePicker.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

using tilingmenu::uiFont;

// Makes a wrapping label. Plain text format keeps an error message or title containing angle
// brackets from being read as markup.
QLabel* text(const QString& value, double points, int weight, bool secondary, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setFont(uiFont(points, weight));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        label->setPalette(palette);
    }
    return label;
}

// The summary of the defaults the Space follows, on a rounded card.
class SummaryCard : public QLabel {
public:
    SummaryCard(const QString& value, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(value);
        setFont(uiFont(12));
        // The left margin of 32 is the 12 inset plus 20 for the symbol, which paintEvent draws at
        // x 12 with size 13, so the text starts clear of it.
        setContentsMargins(12 + 20, 12, 12, 12);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(card, qColor(DynamicColor::dynamic(u"FFFFFF", u"2C2C2E")));
        const QImage symbol = SymbolImages::image(QStringLiteral("arrow.triangle.branch"), 13, QFont::Normal,
                                                  qColor(AppColors::textSecondary()));
        // The image height is in device pixels and the widget height in logical ones, hence the
        // division. On a card 40 high, an image of 26 pixels at ratio 2 counts as 13 and is drawn
        // at y 13.5.
        p.drawImage(QPointF(12, (height() - symbol.height() / symbol.devicePixelRatio()) / 2), symbol);
        // The base class opens its own painter on this widget, and only one may be active at a
        // time, so this one ends first. The label text then lands on top of the card.
        p.end();
        QLabel::paintEvent(event);
    }
};

}  // namespace

WindowSpaceDefaultsView::WindowSpaceDefaultsView(const SpaceTracker::SpaceInfo& space, QWidget* parent)
    : QWidget(parent), space_(space), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    WindowTilingManager& manager = WindowTilingManager::shared();
    // The braced list deduces one element type, so this loop works only for signals with the same
    // signature. A manager signal with different parameters needs a connect call of its own, as
    // the tracker's signals have.
    for (auto signal : {&WindowTilingManager::spaceWindowDefaultsChanged, &WindowTilingManager::layoutListChanged,
                        &WindowTilingManager::busyChanged, &WindowTilingManager::preferredLayoutIDChanged,
                        &WindowTilingManager::gridMirroredChanged, &WindowTilingManager::arrangementModeChanged})
        connect(&manager, signal, this, &WindowSpaceDefaultsView::rebuild);
    SpaceTracker& tracker = SpaceTracker::shared();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, &WindowSpaceDefaultsView::rebuild);
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, &WindowSpaceDefaultsView::rebuild);
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, &WindowSpaceDefaultsView::rebuild);
    rebuild();
}

// Gathers what the panel needs in one pass, so that buildContent and activate judge by the same
// rules. The effective values are filled in even when nothing is stored for the Space, since the
// panel then shows and activates what it follows.
WindowSpaceDefaultsView::State WindowSpaceDefaultsView::state() const {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const SpaceTracker& tracker = SpaceTracker::shared();
    State state;
    state.key = WindowTilingManager::spaceKey(space_, tracker.allSpaces());
    state.error = manager.spaceDefaultsError();
    // Either a missing key or an error is enough to lock the panel: the switch is disabled and
    // neither the mode and layout controls nor the summary card is built.
    state.editable = state.key.has_value() && !state.error;
    state.stored = manager.hasSpaceWindowDefaults(space_);
    state.effective = manager.effectiveWindowDefaults(space_);
    state.effectiveLayout = manager.layout(state.effective.layoutID);
    // Compared with the current Space of this Space's own display, so with two displays a Space
    // counts as current while it is the one on its screen.
    state.isCurrent = tracker.currentSpaceID(space_.displayUUID) == space_.id;
    return state;
}

QString WindowSpaceDefaultsView::caption() const { return caption_ ? caption_->text() : QString(); }
QString WindowSpaceDefaultsView::summary() const { return summary_ ? summary_->text() : QString(); }
QString WindowSpaceDefaultsView::hint() const { return hint_ ? hint_->text() : QString(); }

// Switching on stores the layout and mode in effect at that moment, so the Space starts from what
// it was following. Switching off passes nullopt and an empty mode instead of a pair to store.
void WindowSpaceDefaultsView::setSpecific(bool on) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    if (on) {
        const SpaceWindowDefaults effective = manager.effectiveWindowDefaults(space_);
        manager.setSpaceWindowDefaults(effective.layoutID, effective.mode, space_);
    } else {
        manager.setSpaceWindowDefaults(std::nullopt, QString(), space_);
    }
}

void WindowSpaceDefaultsView::chooseMode(const QString& mode) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    // Layout and mode are stored as a pair, so changing one must pass the effective value of the
    // other along. chooseLayout does the same the other way round.
    manager.setSpaceWindowDefaults(manager.effectiveWindowDefaults(space_).layoutID, mode, space_);
}

void WindowSpaceDefaultsView::chooseLayout(const WindowGridLayout& layout) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    manager.setSpaceWindowDefaults(layout.id, manager.effectiveWindowDefaults(space_).mode, space_);
}

// HOOK: the arranging branch's WindowTilingManager::applySpaceWindowDefaults takes this place
// once it lands; until then the button asks the manager for the same through its commands.
void WindowSpaceDefaultsView::activate() {
    WindowTilingManager& manager = WindowTilingManager::shared();
    const State now = state();
    // The layout id may no longer resolve to a layout, and then there is nothing to open or
    // arrange.
    if (!now.effectiveLayout) return;
    if (now.effective.mode == QLatin1String("drag")) {
        // In drag mode the button is a toggle, but only for this layout: if the open grid has
        // another id, openGrid is called with this Space's layout rather than closing the grid.
        if (manager.dropLayout() && manager.dropLayout()->id == now.effectiveLayout->id)
            manager.closeGrid(true);
        else
            manager.openGrid(*now.effectiveLayout);
        return;
    }
    manager.arrange(*now.effectiveLayout, space_.displayUUID, true, false, false);
}

void WindowSpaceDefaultsView::rebuild() {
    // The old controls may be the sender of the change that led here: let them go later.
    if (content_) {
        // deleteLater takes effect only back in the event loop, so the old content is hidden and
        // taken out of the layout now. Otherwise both versions could show for a moment.
        content_->hide();
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    // buildContent sets only the pointers of controls it makes. Clearing them all first keeps the
    // accessors from returning widgets of the discarded content.
    switch_ = nullptr;
    caption_ = summary_ = hint_ = nullptr;
    mode_ = nullptr;
    picker_ = nullptr;
    activate_ = nullptr;
    content_ = buildContent();
    layout_->addWidget(content_);
}

QWidget* WindowSpaceDefaultsView::buildContent() {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(text(QStringLiteral("Window defaults"), 13, QFont::DemiBold, false, content));
    column->addWidget(text(QStringLiteral("Choose how to arrange windows when you activate this Space’s defaults. "
                                          "Windows move only when you activate them."),
                           12, QFont::Normal, true, content));
    const State now = state();
    switch_ = new VisibleSwitchToggleStyle(QStringLiteral("Use defaults specific to this Space"), content);
    // Set before toggled is connected, so showing the stored state does not count as a user's
    // choice and call setSpecific.
    switch_->setOn(now.stored);
    switch_->setEnabled(now.editable);
    connect(switch_, &VisibleSwitchToggleStyle::toggled, this, &WindowSpaceDefaultsView::setSpecific);
    column->addWidget(switch_);
    if (now.error || !now.key) {
        caption_ = text(now.error ? *now.error
                                  : QStringLiteral("Window defaults require a desktop Space with a stable identity."),
                        11, QFont::Normal, true, content);
        column->addWidget(caption_);
    }
    // Any mode other than drag is treated as arrange, here and in activate.
    const bool drag = now.effective.mode == QLatin1String("drag");
    // With own defaults stored, the panel offers the mode and layout controls; without them it
    // shows a read-only summary of what the Space follows.
    if (now.editable && now.stored) {
        mode_ = new SettingsSegmentedControl({QStringLiteral("Arrange now"), QStringLiteral("Fill by dragging")},
                                             drag ? 1 : 0, content);
        mode_->setAccessibleName(QStringLiteral("Default mode"));
        connect(mode_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int index) {
            chooseMode(index == 1 ? QStringLiteral("drag") : QStringLiteral("arrange"));
        });
        column->addWidget(mode_, 0, Qt::AlignLeft);
        column->addWidget(text(QStringLiteral("Default layout"), 12, QFont::Medium, false, content));
        picker_ = new WindowGridChoicePicker(
            now.effective.layoutID, [this](const WindowGridLayout& layout) { chooseLayout(layout); }, content);
        column->addWidget(picker_);
        if (!now.effectiveLayout)
            column->addWidget(text(QStringLiteral("The saved layout is unavailable. Choose another grid."), 11,
                                   QFont::Normal, true, content));
    } else if (now.editable) {
        summary_ = new SummaryCard((drag ? QStringLiteral("Fill by dragging") : QStringLiteral("Arrange now")) +
                                       QStringLiteral(" · ") +
                                       (now.effectiveLayout ? now.effectiveLayout->title
                                                            : QStringLiteral("Layout unavailable")),
                                   content);
        column->addWidget(summary_);
        column->addWidget(text(QStringLiteral("Following your last-used layout and mode. Enable Space-specific "
                                              "defaults to customize them here."),
                               11, QFont::Normal, true, content));
    }
    // A fullscreen Space gets neither hint nor button. Elsewhere the hint replaces the button
    // until the Space is current, and a current Space whose layout is unavailable gets neither.
    if (!space_.isFullscreen) {
        if (!now.isCurrent) {
            hint_ = text(QStringLiteral("Switch to this Space to activate its layout."), 11, QFont::Normal, true,
                         content);
            column->addWidget(hint_);
        } else if (now.effectiveLayout) {
            activate_ = new QPushButton(drag ? QStringLiteral("Toggle this layout grid")
                                             : QStringLiteral("Arrange windows now"),
                                        content);
            activate_->setAutoDefault(false);
            // busyChanged is connected to rebuild, so the button is made anew with the right state
            // when an arrangement starts or ends.
            activate_->setEnabled(!WindowTilingManager::shared().busy());
            connect(activate_, &QPushButton::clicked, this, &WindowSpaceDefaultsView::activate);
            column->addWidget(activate_, 0, Qt::AlignLeft);
        }
    }
    column->addStretch(1);
    return content;
}

}  // namespace wendlow

#include "moc_WindowSpaceDefaultsView.cpp"
