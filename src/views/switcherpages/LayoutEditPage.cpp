/*
 * Edits one grid layout inside the switcher: its title, the Spaces that open the grid with it, and
 * its deletion. Changes gather in name_ and selected_ and are written only by saveAndClose(),
 * which compares selected_ with initiallySelected_ to find the Spaces that need writing. Key view,
 * name field and clicks lead to shared handlers; those that change the focus, the chips or the
 * delete question end in stateChanged(), which refreshes the widgets. left_ lets either saving or
 * deleting run, and only once.
 */
#include "views/switcherpages/LayoutEditPage.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/QtColor.h"
#include "views/common/FlowLayout.h"
#include "views/switcher/SwitcherPalette.h"
#include "views/switcherpages/PageChrome.h"
#include "views/windowsettings/TileDiagram.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

QColor deleteRed(const SwitcherTheme& theme) {
    return theme.isDark ? QColor::fromRgbF(0.88f, 0.54f, 0.54f) : QColor::fromRgbF(0.75f, 0.22f, 0.22f);
}

QColor diagramWell(const SwitcherTheme& theme) {
    return theme.isDark ? QColor::fromRgbF(0.06f, 0.065f, 0.085f) : QColor::fromRgbF(0, 0, 0, 0.04f);
}

QColor spaceColor(const SpaceTracker::SpaceInfo& space) {
    return qColor(SettingsManager::shared().color(space.id, space.indexOnDisplay).color());
}

QPushButton* plainButton(const QString& text, const QColor& color, int weight, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    // A click on the button must not take the keyboard from the name field or the key view.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(SwitcherPalette::font(12, weight));
    // The colour is written with its alpha first, a form style sheets accept, so translucent text
    // colours keep their opacity.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; background: transparent; }")
                         .arg(color.name(QColor::HexArgb)));
    return b;
}

constexpr double badgeSize = 18;

}  // namespace

LayoutEditPage::LayoutEditPage(const WindowGridLayout& layout, const SwitcherTheme& theme,
                               std::function<void()> onBack, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), layout_(layout), theme_(theme), onBack_(std::move(onBack)), onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("LayoutEditPage"));
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // A layout whose id is in the stored list can be renamed and deleted; one that is not found
    // there is treated as built-in.
    for (const WindowGridLayout& stored : tiling.layoutList())
        if (stored.id == layout_.id) isCustom_ = true;
    name_ = layout_.title;
    focus_ = isCustom_ ? Focus::name : Focus::chips;
    // A Space starts ticked only if it has defaults of its own and they lead to this layout.
    // Without the first test, a Space with no defaults could be ticked merely because the
    // effective layout happens to be this one.
    for (const SpaceTracker::SpaceInfo& space : eligibleSpaces())
        if (tiling.hasSpaceWindowDefaults(space) && tiling.effectiveWindowDefaults(space).layoutID == layout_.id)
            initiallySelected_.insert(space.id);
    // initiallySelected_ stays as it is from here on; saving and deleting both use it to tell what
    // was set when the page opened.
    selected_ = initiallySelected_;

    KeyEventHandling keys;
    keys.isPage = true;
    // The page settles itself who gets the keys first: the name field for a stored layout, or the
    // key view through the short timer at the end of the constructor.
    keys.autoFocus = false;
    keys.onLeft = [this] { moveChipCursor(-1); };
    keys.onRight = [this] { moveChipCursor(1); };
    keys.onEnter = [this] { handleReturn(); };
    keys.onEscape = [this] { handleEscape(); };
    keys.onTab = [this](bool) { toggleFocus(); };
    keys.onSpace = [this] { toggleChipAtCursor(); };
    keyView_ = KeyView::create(keys, this);
    keyView_->lower();
    // The page's keys go here: assistive tools hear the page named when it takes them.
    setAccessibleRole(keyView_, QAccessible::Grouping);
    keyView_->setAccessibleName(layout_.title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SwitcherPageHeader(QStringLiteral("Window layouts"), layout_.title, theme,
                                             [this] { handleEscape(); }, this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    column->addLayout(body, 1);

    // ---- picture ----
    body->addWidget(new PagePainted(QSize(0, 110), [this](QPainter& p, const QRectF& r) {
        paintRoundedRect(p, r.adjusted(0.5, 0.5, -0.5, -0.5), 10, diagramWell(theme_), theme_.stroke(), 1);
        TileDiagram::paint(p, r.adjusted(6, 6, -6, -6), layout_.cells, true, TileDiagram::tint(std::nullopt));
    }, nullptr, this));

    // ---- name ----
    auto* nameSection = new QVBoxLayout;
    nameSection->setSpacing(6);
    nameSection->addWidget(new PageSectionLabel(QStringLiteral("Name"), theme, this));
    // The height of 34 is the 20 pixel field plus the 7 pixel margins that boxRow sets above and
    // below. The painter reads the focus each time it runs, so an update() is enough to change the
    // outline.
    nameBox_ = new PagePainted(QSize(0, 7 + 20 + 7), [this](QPainter& p, const QRectF& r) {
        const bool accent = isCustom_ && focus_ == Focus::name;
        const QColor outline = accent ? qColor(AppColors::accent().resolved(theme_.isDark)) : theme_.stroke();
        const double width = accent ? 2 : 1;
        // A line is drawn centred on its path, so the box shrinks by half the line's width: 1
        // pixel for the accent outline, 0.5 for the idle one. Neither is cut at the widget's edge.
        paintRoundedRect(p, r.adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, theme_.fieldFill(), outline,
                         width);
    }, [this](QPointF) {
        if (isCustom_) setFocusPart(Focus::name);
    }, this);
    auto* boxRow = new QHBoxLayout(nameBox_);
    boxRow->setContentsMargins(10, 7, 10, 7);
    if (isCustom_) {
        InlineRenameField::Callbacks callbacks;
        // Typing only changes name_; the stored title is untouched until the page is saved.
        callbacks.onTextChanged = [this](const QString& text) { name_ = text; };
        callbacks.onCommit = [this] { saveAndClose(); };
        callbacks.onCancel = [this] { handleEscape(); };
        // Tab inside the field leads to the chips. The way back is the key view's Tab, through
        // toggleFocus().
        callbacks.onTab = [this](bool) { setFocusPart(Focus::chips); };
        nameField_ = new InlineRenameField(name_, 14, theme.textPrimary(), true, callbacks, nameBox_);
        nameField_->setFixedHeight(20);
        boxRow->addWidget(nameField_);
    } else {
        boxRow->addWidget(pageLabel(layout_.title, 14, 500, theme.textSecondary(), nameBox_));
        boxRow->addStretch();
        boxRow->addWidget(pageLabel(QStringLiteral("Built-in layout"), 11, 400, theme.textTertiary(), nameBox_));
    }
    nameSection->addWidget(nameBox_);
    body->addLayout(nameSection);

    // ---- Spaces ----
    auto* spacesSection = new QVBoxLayout;
    spacesSection->setSpacing(6);
    spacesSection->addWidget(new PageSectionLabel(QStringLiteral("Default layout for these Spaces"), theme, this));
    // The notice and the chip area are both built, and stateChanged() shows one of them, since
    // Spaces can come and go while the page is open.
    noSpaces_ = pageLabel(QStringLiteral("No desktop Spaces available."), 12, 400, theme.textTertiary(), this);
    spacesSection->addWidget(noSpaces_);
    chipArea_ = new QWidget(this);
    chipFlow_ = new FlowLayout(6, chipArea_);
    chipFlow_->setContentsMargins(0, 0, 0, 0);
    spacesSection->addWidget(chipArea_);
    summary_ = pageLabel(QString(), 11, 400, theme.textTertiary(), this);
    summary_->setWordWrap(true);
    spacesSection->addWidget(summary_);
    body->addLayout(spacesSection);
    body->addStretch(1);

    // ---- footer ----
    auto* footer = new PagePainted(QSize(0, 12 + 18), [this](QPainter& p, const QRectF& r) {
        p.setPen(QPen(theme_.divider(), 1));
        p.drawLine(QPointF(r.left(), 0.5), QPointF(r.right(), 0.5));
    }, nullptr, this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 12, 0, 0);
    if (isCustom_) {
        auto* askDelete = plainButton(QStringLiteral("Delete layout"), deleteRed(theme), 400, footer);
        connect(askDelete, &QPushButton::clicked, this, [this] { setConfirmingDelete(true); });
        // This button and confirmRow_ share the footer, and stateChanged() shows one at a time.
        // Both stay unset for a built-in layout, hence the null checks there.
        deleteButton_ = askDelete;
        footerRow->addWidget(askDelete);
        confirmRow_ = new QWidget(footer);
        auto* confirm = new QHBoxLayout(confirmRow_);
        confirm->setContentsMargins(0, 0, 0, 0);
        confirm->addWidget(pageLabel(QStringLiteral("Delete this layout?"), 12, 400, deleteRed(theme), confirmRow_));
        auto* cancel = plainButton(QStringLiteral("Cancel"), theme.textSecondary(), 400, confirmRow_);
        connect(cancel, &QPushButton::clicked, this, [this] { setConfirmingDelete(false); });
        confirm->addWidget(cancel);
        auto* remove = plainButton(QStringLiteral("Delete"), deleteRed(theme), 600, confirmRow_);
        connect(remove, &QPushButton::clicked, this, [this] { deleteAndClose(); });
        confirm->addWidget(remove);
        footerRow->addWidget(confirmRow_);
    }
    footerRow->addStretch();
    footerRow->addWidget(pageLabel(isCustom_ ? keyText(QStringLiteral("Tab next · space toggle · ↩ save"))
                                             : keyText(QStringLiteral("space toggle · ↩ save")),
                                   12, 400, theme.textTertiary(), footer));
    body->addWidget(footer);

    // Chips, names, colours and the summary follow the Spaces while the page is open.
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &LayoutEditPage::rebuildChips);
    connect(&SettingsManager::shared(), &SettingsManager::spaceNamesChanged, this, &LayoutEditPage::rebuildChips);
    connect(&SettingsManager::shared(), &SettingsManager::spaceColorsChanged, this, &LayoutEditPage::rebuildChips);
    // Builds the first chips and, through stateChanged(), also sets the summary and hides the
    // delete question.
    rebuildChips();

    // A stored layout's name field takes the keys by itself; a built-in one's key view does.
    if (!isCustom_)
        platform::Platform::current().scheduler->after(platform::seconds(0.05), [] { focusPageKeyView(); });
}

// Keeps the Spaces for which the tiling manager has a key, in the tracker's order. The list is
// worked out anew on each call, so a chip index must be checked against a fresh list before use.
QList<SpaceTracker::SpaceInfo> LayoutEditPage::eligibleSpaces() {
    const QList<SpaceTracker::SpaceInfo>& all = SpaceTracker::shared().allSpaces();
    QList<SpaceTracker::SpaceInfo> eligible;
    for (const SpaceTracker::SpaceInfo& space : all)
        if (WindowTilingManager::spaceKey(space, all)) eligible << space;
    return eligible;
}

// Names follow the order of the Spaces, not the order of ticking: with Mail and Code ticked in
// that Space order, the text ends in "on Mail, Code."
QString LayoutEditPage::summaryText() const {
    QStringList names;
    SettingsManager& settings = SettingsManager::shared();
    for (const SpaceTracker::SpaceInfo& space : eligibleSpaces())
        if (selected_.contains(space.id)) names << settings.name(space.id, space.indexOnDisplay);
    if (names.isEmpty()) return QStringLiteral("No Space opens the grid with this layout by default.");
    return QStringLiteral("The grid opens with this layout on ") + names.join(QStringLiteral(", ")) +
           QLatin1Char('.');
}

// Gives the same texts that the chips paint, tick included. The wording is built separately in
// rebuildChips(), so a change to one has to be made in the other.
QStringList LayoutEditPage::chipTexts() const {
    QStringList texts;
    SettingsManager& settings = SettingsManager::shared();
    for (const SpaceTracker::SpaceInfo& space : eligibleSpaces())
        texts << settings.name(space.id, space.indexOnDisplay) +
                     (selected_.contains(space.id) ? QStringLiteral(" ✓") : QString());
    return texts;
}

// ---- keys and clicks ----

void LayoutEditPage::setFocusPart(Focus focus) {
    // Returning early avoids scheduling another focus change for a part that already has it.
    if (focus_ == focus) return;
    focus_ = focus;
    scheduleSwitcherPageFocus(focus == Focus::name);
    stateChanged();
}

void LayoutEditPage::moveChipCursor(int delta) {
    const int n = int(eligibleSpaces().size());
    // The arrows move the chip cursor only while the chips have the focus; with no Spaces, n - 1
    // would be -1 and no valid position exists.
    if (focus_ != Focus::chips || n == 0) return;
    // Stops at the ends and does not wrap: with 3 Spaces, cursor 2 and delta 1 gives min(2, 3) =
    // 2. It also brings back a cursor stranded by removed Spaces: from 5, delta -1 gives 4, cut to
    // 2.
    chipCursor_ = std::min(n - 1, std::max(0, chipCursor_ + delta));
    stateChanged();
}

void LayoutEditPage::toggleChip(int index) {
    const QList<SpaceTracker::SpaceInfo> spaces = eligibleSpaces();
    // The bounds check matters because the Spaces may have shrunk since the cursor or a chip got
    // its index.
    if (focus_ != Focus::chips || index < 0 || index >= spaces.size()) return;
    const qint64 id = spaces[index].id;
    // remove() reports whether the id was in the set, so one lookup decides between unticking and
    // ticking.
    if (!selected_.remove(id)) selected_.insert(id);
    stateChanged();
}

void LayoutEditPage::toggleChipAtCursor() { toggleChip(chipCursor_); }

void LayoutEditPage::tapChip(int index) {
    chipCursor_ = index;
    // Must come before toggleChip(), which refuses to act while the name has the focus.
    setFocusPart(Focus::chips);
    toggleChip(index);
    // Needed even though setFocusPart() schedules focus, because that returns early when the chips
    // were already the focused part.
    focusPageKeyView();
}

void LayoutEditPage::toggleFocus() {
    // A built-in layout has no name field to go to, so its focus stays on the chips.
    if (!isCustom_) return;
    setFocusPart(focus_ == Focus::name ? Focus::chips : Focus::name);
}

void LayoutEditPage::handleReturn() {
    // Return is ignored while the delete question is shown: it neither saves nor confirms the
    // deletion, which takes a click on Delete.
    if (confirmingDelete_) return;
    saveAndClose();
}

void LayoutEditPage::handleEscape() {
    // The first Escape only withdraws the delete question. With no question open, Escape saves and
    // leaves just as Return does, so edits are kept.
    if (confirmingDelete_) {
        setConfirmingDelete(false);
        return;
    }
    saveAndClose();
}

void LayoutEditPage::setConfirmingDelete(bool confirming) {
    if (!isCustom_ || confirmingDelete_ == confirming) return;
    confirmingDelete_ = confirming;
    stateChanged();
}

void LayoutEditPage::saveAndClose() {
    if (left_) return;  // one way out only: the host removes the page after it
    left_ = true;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (isCustom_) {
        const QString trimmed = name_.trimmed();
        // Only a real change of title is written. " Work " trims to "Work" and counts as unchanged
        // for a layout of that name, and a blank field leaves the title alone.
        if (!trimmed.isEmpty() && trimmed != layout_.title) {
            // Renaming goes through a copy with the same id and cells, so only the title differs
            // in what is saved.
            WindowGridLayout renamed = layout_;
            renamed.title = trimmed;
            tiling.saveLayout(renamed);  // a refused rename keeps the old title, silently
        }
    }
    for (const SpaceTracker::SpaceInfo& space : eligibleSpaces()) {
        // Only differences are written. If A and B were ticked at first and B and C are now, C is
        // given this layout, A loses its defaults and B is left alone. A newly ticked Space keeps
        // its effective mode.
        const bool now = selected_.contains(space.id);
        const bool was = initiallySelected_.contains(space.id);
        if (now && !was)
            tiling.setSpaceWindowDefaults(layout_.id, tiling.effectiveWindowDefaults(space).mode, space);
        else if (was && !now)
            tiling.setSpaceWindowDefaults(std::nullopt, QString(), space);
    }
    finish();
}

void LayoutEditPage::deleteAndClose() {
    // Shares its flag with saveAndClose(), so a save that has begun rules out a deletion, and the
    // reverse.
    if (left_) return;
    left_ = true;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // The Spaces lose this layout as their default only when the layout is really gone: a
    // refused delete (the last layout, an unreadable store) leaves everything as it was.
    const QList<SpaceTracker::SpaceInfo> spaces = eligibleSpaces();
    // Ticks made on this page were never written and need no undoing. Each Space ticked at the
    // start is tested again, so one that no longer resolves to this layout is left alone.
    if (tiling.deleteLayout(layout_.id))
        for (const SpaceTracker::SpaceInfo& space : spaces)
            if (initiallySelected_.contains(space.id) && tiling.hasSpaceWindowDefaults(space) &&
                tiling.effectiveWindowDefaults(space).layoutID == layout_.id)
                tiling.setSpaceWindowDefaults(std::nullopt, QString(), space);
    finish();
}

// The last step of both saving and deleting, called after their writes, so the host hears of the
// end only once the stores have been dealt with.
void LayoutEditPage::finish() {
    if (onDone_) onDone_();
}

// ---- drawing ----

void LayoutEditPage::rebuildChips() {
    if (!chipFlow_) return;
    // takeAt() only detaches the item from the layout. The chip is still a child of chipArea_, so
    // the widget and its layout item are deleted separately.
    while (QLayoutItem* item = chipFlow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<SpaceTracker::SpaceInfo> spaces = eligibleSpaces();
    SettingsManager& settings = SettingsManager::shared();
    const QFont nameFont = SwitcherPalette::font(12);
    for (int i = 0; i < spaces.size(); ++i) {
        const SpaceTracker::SpaceInfo space = spaces[i];
        const QString spaceName = settings.name(space.id, space.indexOnDisplay);
        // Wide enough for the name with its tick, so ticking never reflows the chips.
        const double textWidth = QFontMetricsF(nameFont).horizontalAdvance(spaceName + QStringLiteral(" ✓"));
        // Left padding, badge, gap, text and right padding: for a text 51.3 wide that is 5 + 18 +
        // 6 + 51.3 + 10 = 90.3, rounded up to 91, by 28 high.
        const QSize size(int(std::ceil(5 + badgeSize + 6 + textWidth + 10)), int(badgeSize + 10));
        // The Space and its name are copied into the painter, while ticks, focus, cursor and
        // colour are read at each paint. Toggling therefore needs only a repaint, and a chip is
        // not deleted by its own click.
        auto* chip = new PagePainted(size, [this, space, spaceName, i, nameFont](QPainter& p, const QRectF& r) {
            const bool on = selected_.contains(space.id);
            const QColor color = spaceColor(space);
            // A ticked chip takes the outline of its Space's colour even under the cursor; the
            // cursor's outline shows on unticked chips while the chips have the focus.
            const QColor outline = on ? withOpacity(color, 0.7)
                                   : focus_ == Focus::chips && chipCursor_ == i ? withOpacity(theme_.textPrimary(), 0.5)
                                                                                : theme_.stroke();
            const QRectF capsule = r.adjusted(0.5, 0.5, -0.5, -0.5);
            paintRoundedRect(p, capsule, capsule.height() / 2,
                             on ? blendColors(theme_.background(), color, 0.25) : theme_.fieldFill(), outline, 1);
            const QRectF badge(r.left() + 5, r.center().y() - badgeSize / 2, badgeSize, badgeSize);
            paintRoundedRect(p, badge, 5, color, {}, 0);
            p.setFont(SwitcherPalette::font(10, 700, true));
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, QString::number(space.indexOnDisplay));
            p.setFont(nameFont);
            p.setPen(on ? theme_.textPrimary() : theme_.textSecondary());
            p.drawText(QRectF(badge.right() + 6, r.top(), r.right() - 10 - badge.right() - 6, r.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, spaceName + (on ? QStringLiteral(" ✓") : QString()));
        }, [this, i](QPointF) { tapChip(i); }, chipArea_);
        chip->setCursor(Qt::PointingHandCursor);
        chipFlow_->addWidget(chip);
    }
    stateChanged();
}

// Brings the widgets into line with the current state without rebuilding them, so it can run after
// each key or click. Chips are rebuilt only when the Spaces, their names or their colours change.
void LayoutEditPage::stateChanged() {
    const bool anySpace = !eligibleSpaces().isEmpty();
    if (noSpaces_) noSpaces_->setVisible(!anySpace);
    if (chipArea_) {
        chipArea_->setVisible(anySpace);
        // Each chip is a direct child of chipArea_. All are repainted, since moving the cursor
        // changes both the chip it leaves and the one it reaches.
        for (QWidget* chip : chipArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) chip->update();
    }
    if (summary_) summary_->setText(summaryText());
    if (deleteButton_) deleteButton_->setVisible(!confirmingDelete_);
    if (confirmRow_) confirmRow_->setVisible(confirmingDelete_);
    if (nameBox_) nameBox_->update();
}

void LayoutEditPage::paintEvent(QPaintEvent*) { paintPageBackground(*this, theme_); }

}  // namespace wendlow

#include "moc_LayoutEditPage.cpp"
