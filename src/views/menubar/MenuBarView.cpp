/*
 * Builds the dropdown as one column of widgets and replaces the whole column when something it
 * shows changes. Change signals from the shared managers lead to scheduleRebuild(), which posts
 * one rebuild(); that reads the current values afresh and makes each part anew. What must outlive
 * a redraw, the hovered Space and the rename's Space and text, is held by the view and not by its
 * widgets. A posted rebuild is skipped while a rename runs, so ending a rename clears its Space
 * before the next rebuild is due.
 */
#include "views/menubar/MenuBarView.h"

#include "platform/SystemFont.h"
#include "services/core/AppearanceManager.h"
#include "services/core/SpaceSwitcher.h"
#include "services/notes/SpaceNotesManager.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/InlineRenameField.h"
#include "views/common/SymbolImages.h"
#include "views/menubar/AutomationDropdownButton.h"
#include "views/menubar/AutomationGroupRow.h"
#include "views/menubar/CompactSpaceRow.h"
#include "views/menubar/MenuBarMRUTip.h"
#include "views/settings/SettingsWindowController.h"
#include "views/common/Popover.h"
#include "views/windowsettings/WindowTilingMenu.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace wendlow {

const QString MenuBarView::addSpaceHint = QStringLiteral("Add desktops in desktop settings");

namespace {

using platform::FontDesign;
using platform::FontSpec;

// Red, green and blue are written as 0 to 255 but alpha as a fraction, so black at half opacity
// becomes roughly rgba(0,0,0,0.5).
QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel* label(const QString& text, const FontSpec& font, const QColor& color, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setFont(platform::systemFont(font));
    // The style sheet names only colour and background, so the font set above stays in force, and
    // a caller can still replace it with setFont().
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return l;
}

// A square button showing a symbol on a rounded fill, named by what it does.
class SymbolButton : public QToolButton {
public:
    SymbolButton(const QString& name, const QString& symbol, double points, int weight, const QColor& tint,
                 const QColor& fill, int side, double radius, QWidget* parent = nullptr)
        : QToolButton(parent), symbol_(symbol), points_(points), weight_(weight), tint_(tint), fill_(fill),
          radius_(radius) {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        // The button shows no text, so this name is what a screen reader has to announce.
        setAccessibleName(name);
        trackKeyboardFocus(this);
    }

protected:
    // Draws the whole button without the base class, so no style frame or menu arrow appears. The
    // focus ring's corner radius is at least 4: a button with radius 0 gets a ring of 4, one with
    // radius 6 keeps 6.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), radius_, radius_);
        SymbolImages::draw(p, QRectF(rect()), symbol_, points_, weight_, tint_);
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), std::max(radius_, 4.0));
    }
    // Return and Enter click the button directly; other keys, Space among them, keep QToolButton's
    // own handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) click();
        else QToolButton::keyPressEvent(event);
    }

private:
    QString symbol_;
    double points_;
    int weight_;
    QColor tint_;
    QColor fill_;
    double radius_;
};

// The header's 28-point badge of the Space: its number, emoji or symbol on its colour.
class HeaderBadge : public QWidget {
public:
    HeaderBadge(const QColor& color, const std::optional<QString>& icon, int index, QWidget* parent = nullptr)
        : QWidget(parent), color_(color), icon_(icon), index_(index) {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        const QString icon = icon_.value_or(QString());
        if (icon_ && icon.startsWith(QStringLiteral("emoji:"))) {
            p.setFont(platform::emojiFont(14));
            p.setPen(Qt::white);
            // The prefix is six characters long, so mid(6) leaves just the emoji itself.
            p.drawText(rect(), Qt::AlignCenter, icon.mid(6));
        } else if (!icon_ || icon.startsWith(QStringLiteral("custom:")) || !SymbolImages::hasSymbol(icon)) {
            // An icon name the app has no symbol for shows the number, as no icon does.
            p.setFont(platform::systemFont(FontSpec{12, 700}));
            p.setPen(Qt::white);
            p.drawText(rect(), Qt::AlignCenter, QString::number(index_));
        } else {
            SymbolImages::draw(p, QRectF(rect()), icon, 12, 500, Qt::white);
        }
    }

private:
    QColor color_;
    std::optional<QString> icon_;
    int index_;
};

// The line has no parent yet; adding it to the view's layout gives it one, and rebuild() then
// disposes of it with the rest of the column.
QFrame* separator(const QColor& color) {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(color)));
    return line;
}

}  // namespace

MenuBarView::MenuBarView(std::optional<QString> filterDisplayUUID, double maxListHeight, platform::Platform& platform,
                         QWidget* parent)
    : QWidget(parent), platform_(platform), filterDisplayUUID_(std::move(filterDisplayUUID)),
      maxListHeight_(maxListHeight) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    SettingsManager& settings = SettingsManager::shared();
    SpaceTracker& tracker = SpaceTracker::shared();
    // A list like this needs signals of one and the same pointer type. A signal of another class
    // or with other parameters needs a loop or a connect() of its own, as below.
    for (auto changed : {&SettingsManager::spaceNamesChanged, &SettingsManager::spaceIconsChanged,
                         &SettingsManager::spaceColorsChanged, &SettingsManager::spaceInactiveChanged,
                         &SettingsManager::spaceAutomationsChanged, &SettingsManager::spaceGroupMetaChanged,
                         &SettingsManager::hideDimmedSpacesChanged, &SettingsManager::namesVersionChanged,
                         &SettingsManager::fullSpaceNamesChanged, &SettingsManager::showOnlyCurrentDisplaySpacesChanged,
                         &SettingsManager::quickSwitcherTipsChanged})
        connect(&settings, changed, this, &MenuBarView::scheduleRebuild);
    for (auto changed : {&SpaceTracker::allSpacesChanged, &SpaceTracker::allDisplaysChanged,
                         &SpaceTracker::currentSpaceIDChanged})
        connect(&tracker, changed, this, &MenuBarView::scheduleRebuild);
    connect(&SpaceSwitcher::shared(), &SpaceSwitcher::hasAcknowledgedMRUTipChanged, this, &MenuBarView::scheduleRebuild);
    connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, this, &MenuBarView::scheduleRebuild);
    connect(&WindowTilingManager::shared(), &WindowTilingManager::tilingEnabledChanged, this,
            &MenuBarView::scheduleRebuild);
    // Called directly and not posted, so the view already has its content when the constructor
    // returns.
    rebuild();
}

MenuBarView::~MenuBarView() = default;

// Read again at each rebuild, so a change of the full-names setting, which is among the connected
// signals, also changes the dropdown's width.
int MenuBarView::dropdownWidth() { return SettingsManager::shared().fullSpaceNames() ? wideWidth : narrowWidth; }

// The Space that is current on the dropdown's own display. With displays A on Space 5 and B on
// Space 9, a filter for B gives 9. Without a filter, or when no display has that UUID any more,
// the tracker's overall current Space is used.
qint64 MenuBarView::effectiveCurrentSpaceID() const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    if (filterDisplayUUID_)
        for (const SpaceTracker::DisplayInfo& d : tracker.allDisplays())
            if (d.id == *filterDisplayUUID_) return d.currentSpaceID;
    return tracker.currentSpaceID();
}

// Empty when the current ID is not among the tracker's Spaces. rebuild() then leaves the header
// out and startRename() does nothing.
std::optional<SpaceTracker::SpaceInfo> MenuBarView::headerSpace() const {
    const qint64 id = effectiveCurrentSpaceID();
    for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces())
        if (s.id == id) return s;
    return std::nullopt;
}

// Decides the shape of the list: one headed section per display, or a single flat list limited to
// the filter display. One display alone never gets a heading.
bool MenuBarView::hasDisplaySections() const {
    return SpaceTracker::shared().allDisplays().size() >= 2 && !SettingsManager::shared().showOnlyCurrentDisplaySpaces();
}

// Keeps the tracker's order. An empty `displayUUID` means Spaces of every display. A dimmed Space
// is dropped only when the setting asks for it, and the current Space is no exception, so callers
// cannot count on finding it in the result.
QList<SpaceTracker::SpaceInfo> MenuBarView::visibleSpaces(const std::optional<QString>& displayUUID) const {
    SettingsManager& settings = SettingsManager::shared();
    QList<SpaceTracker::SpaceInfo> out;
    for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces()) {
        if (displayUUID && s.displayUUID != *displayUUID) continue;
        if (settings.hideDimmedSpaces() && settings.isInactive(s.id)) continue;
        out << s;
    }
    return out;
}

// Merges a burst of changes into one redraw: if names, icons and colours change before the posted
// job runs, the first call posts it and the other two return at once.
void MenuBarView::scheduleRebuild() {
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    platform_.scheduler->post([this] {
        // Cleared before the rename check below. Were it cleared after, a skipped redraw would
        // leave the flag set and no later change could queue another.
        rebuildQueued_ = false;
        // A rename in progress keeps its field; the redraw waits for it to end.
        if (editingSpaceID_) return;
        rebuild();
    }, this);
}

void MenuBarView::rebuild() {
    // The keyboard stays on the same Space's row across a redraw.
    std::optional<qint64> focusedSpace;
    // Must be read before the rows are dropped below, as the focus goes away with them.
    for (CompactSpaceRow* row : rows_)
        if (row->hasFocus()) focusedSpace = row->values().space.id;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A widget removed from the layout is still a visible child of the view, so it is
            // hidden until its deletion. The deletion is deferred because a rebuild can start
            // inside a signal of one of these widgets: the pencil button's click runs
            // startRename(), which rebuilds at once.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting the item does not delete the widget it
        // held.
        delete item;
    }
    // None of these may go on pointing at a widget awaiting deletion. The parts that are optional
    // below also rely on being null here when they are not made again.
    rows_.clear();
    headings_.clear();
    scroll_ = nullptr;
    tip_ = header_ = hint_ = tilingSlot_ = nullptr;
    displayTag_ = nullptr;
    automationButton_ = nullptr;
    notesButton_ = nullptr;
    notesMenu_ = nullptr;
    renameField_ = nullptr;

    const bool dark = AppearanceManager::shared().isDarkMode();
    const MenuBarColors colors = MenuBarColors::forDarkMode(dark);
    setFixedWidth(dropdownWidth());

    if (MenuBarMRUTip::isWanted()) {
        tip_ = new MenuBarMRUTip(dark);
        layout_->addWidget(tip_);
    }
    if (const std::optional<SpaceTracker::SpaceInfo> space = headerSpace()) {
        header_ = buildHeader(*space, colors);
        layout_->addWidget(header_);
    }
    layout_->addWidget(separator(colors.divider));
    layout_->addWidget(buildList(colors));
    layout_->addWidget(separator(colors.divider));
    if (SettingsManager::shared().quickSwitcherTips()) {
        hint_ = buildHint(colors);
        layout_->addWidget(hint_);
    }
    if (WindowTilingManager::shared().tilingEnabled()) {
        // The window-arrange control of the dropdown's display.
        tilingSlot_ = new QWidget;
        tilingSlot_->setObjectName(QStringLiteral("windowTilingMenuSlot"));
        auto* slotLayout = new QVBoxLayout(tilingSlot_);
        slotLayout->setContentsMargins(10, 5, 10, 5);
        slotLayout->addWidget(new WindowTilingMenu(filterDisplayUUID_, [this] { emit closeRequested(); }));
        layout_->addWidget(tilingSlot_);
    }
    layout_->addWidget(buildFooter(colors));
    // Redoes the layout now and does not wait for the next layout request from the event loop.
    layout_->activate();
    update();
    // Only when a row held the focus before; a redraw does not pull the keyboard away from another
    // control.
    if (focusedSpace) takeKeyboard(*focusedSpace);
}

// Focuses the row of the given Space, or of the current one when none is given. With rows 3, 5 and
// 8, asking for 5 picks 5, while asking for 7, perhaps hidden or gone, falls back to the first
// row, 3. An empty list leaves the focus alone.
void MenuBarView::takeKeyboard(std::optional<qint64> spaceID) {
    const qint64 wanted = spaceID.value_or(effectiveCurrentSpaceID());
    CompactSpaceRow* target = rows_.isEmpty() ? nullptr : rows_.first();
    for (CompactSpaceRow* row : rows_)
        if (row->values().space.id == wanted) target = row;
    if (!target) return;
    target->setFocus(Qt::ShortcutFocusReason);
    // There is a scroll area only when the list was too tall; otherwise each row is already in
    // view.
    if (scroll_) scroll_->ensureWidgetVisible(target);
}

// Makes the header card in one of two forms. Normally it has badge, name, pencil button and a line
// of actions; during a rename it has only the badge and the text field beside the heading, so
// nothing else in the card can be clicked halfway through.
QWidget* MenuBarView::buildHeader(const SpaceTracker::SpaceInfo& space, const MenuBarColors& colors) {
    SettingsManager& settings = SettingsManager::shared();
    const RGBColor rgb = settings.color(space.id, space.indexOnDisplay).color();
    const QColor color = QColor::fromRgbF(float(rgb.r), float(rgb.g), float(rgb.b));
    // An empty optional equals no ID, so this is false whenever no rename is running.
    const bool editing = editingSpaceID_ == space.id;

    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* mainLine = new QHBoxLayout;
    mainLine->setSpacing(10);
    // Centred as wide as its content; while renaming, the field takes the card's whole width
    // so that the whole name shows.
    if (!editing) mainLine->addStretch(1);
    mainLine->addWidget(new HeaderBadge(color, settings.icon(space.id), space.indexOnDisplay), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* labelLine = new QHBoxLayout;
    labelLine->setSpacing(4);
    QLabel* title = label(QStringLiteral("CURRENT SPACE"), FontSpec{8, 600, FontDesign::Rounded}, colors.textTertiary);
    QFont titleFont = title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    title->setFont(titleFont);
    labelLine->addWidget(title);
    if (SpaceTracker::shared().allDisplays().size() >= 2) {
        displayTag_ = label(QStringLiteral("\u2022 DISPLAY %1").arg(space.displayIndex),
                            FontSpec{8, 600, FontDesign::Rounded}, colors.textTertiary);
        labelLine->addWidget(displayTag_);
    }
    labelLine->addStretch(1);
    names->addLayout(labelLine);
    const QString name = settings.name(space.id, space.indexOnDisplay);
    if (editing) {
        InlineRenameField::Callbacks callbacks;
        // Each edit is copied into the view, so commitRename() takes the text from `editingName_`
        // and never has to ask the field for it.
        callbacks.onTextChanged = [this](const QString& text) { editingName_ = text; };
        callbacks.onCommit = [this] { commitRename(); };
        callbacks.onCancel = [this] { cancelRename(); };
        renameField_ = new InlineRenameField(editingName_, 13, colors.textPrimary, false, callbacks);
        renameField_->setPlaceholderText(QStringLiteral("Space name"));
        renameField_->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 4px; padding: 3px 6px; }")
                .arg(cssColor(colors.hoverBackground), cssColor([&] {
                         // The border is the palette's highlight colour at half opacity.
                         QColor accent = palette().color(QPalette::Highlight);
                         accent.setAlphaF(0.5f);
                         return accent;
                     }())));
        names->addWidget(renameField_);
    } else {
        QLabel* nameLabel = label(name, FontSpec{13, 600}, colors.textPrimary);
        nameLabel->setWordWrap(settings.fullSpaceNames());
        // Caps the name at what the line has left: 24 for the card's side margins, 28 for the
        // badge, 10 for a gap, 24 for the pencil button and 10 for the second gap, 96 in all. A
        // dropdown 240 wide would leave 144. These numbers must follow the margins, spacing and
        // sizes set in this method.
        if (!settings.fullSpaceNames()) nameLabel->setMaximumWidth(dropdownWidth() - 24 - 28 - 10 - 24 - 10);
        names->addWidget(nameLabel);
    }
    mainLine->addLayout(names, 1);
    if (!editing) {
        auto* edit = new SymbolButton(QStringLiteral("Rename Space"), QStringLiteral("pencil"), 10, 500,
                                      colors.textTertiary, colors.hoverBackground, 24, 5);
        edit->setObjectName(QStringLiteral("renameButton"));
        edit->setAccessibleDescription(name);
        connect(edit, &QToolButton::clicked, this, &MenuBarView::startRename);
        mainLine->addWidget(edit, 0, Qt::AlignVCenter);
        mainLine->addStretch(1);
    }
    column->addLayout(mainLine);

    if (!editing) {
        auto* actions = new QHBoxLayout;
        actions->setSpacing(6);
        actions->addStretch(1);
        // A Space without automations gets no button, and `automationButton_` then stays null as
        // rebuild() left it.
        const QList<AutomationGroupRow> groups = AutomationGroupRow::groups(space.id);
        if (!groups.isEmpty()) {
            automationButton_ = new AutomationDropdownButton(groups, space.id, space.indexOnDisplay, colors.textTertiary,
                                                             colors.hoverBackground,
                                                             AppearanceManager::shared().isDarkMode(), platform_);
            actions->addWidget(automationButton_);
        }
        auto* notes = new SymbolButton(QStringLiteral("Notes for this Space"), QStringLiteral("note.text"), 10, 500,
                                       colors.textTertiary, colors.hoverBackground, 24, 5);
        notes->setToolTip(QStringLiteral("Open notes for this space (menu: all notes)"));
        notes->setAccessibleDescription(notes->toolTip());
        // A plain click opens the notes, while holding the button down opens the menu. The
        // context-menu connection below offers the same menu on a right click.
        notes->setPopupMode(QToolButton::DelayedPopup);
        // setMenu() does not take ownership, so the menu is made a child of the button and goes
        // with it at the next rebuild.
        notesMenu_ = new QMenu(notes);
        // Filled once here, so the entries show the notes as they were when the header was built.
        DropdownNotesMenu::fill(*notesMenu_, DropdownNotesMenu::entries(DropdownNotesMenu::contents(space.id),
                                                                        DropdownNotesMenu::actions(space.id)));
        notes->setMenu(notesMenu_);
        notes->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(notes, &QWidget::customContextMenuRequested, notes, [notes] { notes->showMenu(); });
        connect(notes, &QToolButton::clicked, this, [] { SpaceNoteWindowController::shared().showNotesForCurrentSpace(); });
        notesButton_ = notes;
        actions->addWidget(notes);
        column->addLayout(actions);
    }
    return card;
}

// Takes a snapshot of what the row shows; later changes reach it only through a rebuild that makes
// a new row. Appending to `rows_` in screen order matters, because the arrow keys and the fallback
// in takeKeyboard() both go by that order.
CompactSpaceRow* MenuBarView::addRow(QVBoxLayout* layout, const SpaceTracker::SpaceInfo& space,
                                     const MenuBarColors& colors) {
    SettingsManager& settings = SettingsManager::shared();
    CompactSpaceRow::Values values;
    values.space = space;
    // Compared with the current Space of the dropdown's own display, so in a list with several
    // display sections the Spaces current on the other displays are not marked.
    values.isCurrent = space.id == effectiveCurrentSpaceID();
    values.name = settings.name(space.id, space.indexOnDisplay);
    values.isInactive = settings.isInactive(space.id);
    SpaceNotesManager& notes = SpaceNotesManager::shared();
    values.hasNote = notes.hasNote(space.id);
    // A negative count becomes 0 before it is narrowed to int.
    values.openTodos = int(std::max<qint64>(0, notes.openTodoCount(space.id)));
    auto* row = new CompactSpaceRow(values, colors, settings.fullSpaceNames());
    // The row is new, so it takes over the highlight its predecessor had before the redraw.
    row->setHovered(hoveredSpaceID_ == space.id);
    connect(row, &CompactSpaceRow::hoverChanged, this, [this](qint64 id, bool hovered) {
        // A leave counts only if that row is still the hovered one. Moving from Space 5 to 7, the
        // enter for 7 may come first; the late leave for 5 then changes nothing. Setting all rows
        // afterwards keeps two from being highlighted together.
        if (hovered) hoveredSpaceID_ = id;
        else if (hoveredSpaceID_ == id) hoveredSpaceID_.reset();
        for (CompactSpaceRow* r : rows_) r->setHovered(hoveredSpaceID_ == r->values().space.id);
    });
    connect(row, &CompactSpaceRow::closeRequested, this, &MenuBarView::closeRequested);
    layout->addWidget(row);
    rows_ << row;
    return row;
}

// Returns the bare list when it fits in `maxListHeight_`, otherwise a scroll area of that height
// around it. The rows must all be added before the arrow keys are set up and the height is
// measured.
QWidget* MenuBarView::buildList(const MenuBarColors& colors) {
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(1);
    if (hasDisplaySections()) {
        for (const SpaceTracker::DisplayInfo& display : SpaceTracker::shared().allDisplays()) {
            auto* heading = new QWidget;
            auto* line = new QHBoxLayout(heading);
            // Display 1 has no gap above its heading; the others get 8 to set them apart from the
            // section before.
            line->setContentsMargins(14, display.displayIndex == 1 ? 0 : 8, 14, 2);
            const QString symbol = display.displayIndex == 1 ? QStringLiteral("display") : QStringLiteral("display.2");
            auto* icon = new QLabel;
            const QImage image = SymbolImages::image(symbol, 9, 500, colors.textTertiary, 2.0);
            if (!image.isNull()) {
                QPixmap pixmap = QPixmap::fromImage(image);
                // Matches the scale of 2.0 asked for above. Without it the label would lay the
                // icon out at its full pixel size.
                pixmap.setDevicePixelRatio(2.0);
                icon->setPixmap(pixmap);
            }
            line->addWidget(icon);
            const QString text = QStringLiteral("Display %1").arg(display.displayIndex);
            line->addWidget(label(text, FontSpec{9, 600, FontDesign::Rounded}, colors.textTertiary));
            line->addStretch(1);
            layout->addWidget(heading);
            headings_ << text;
            // The heading is already in place, so a display whose Spaces are all hidden as dimmed
            // still shows its heading with no rows below.
            for (const SpaceTracker::SpaceInfo& s : visibleSpaces(display.id)) addRow(layout, s, colors);
        }
    } else {
        for (const SpaceTracker::SpaceInfo& s : visibleSpaces(filterDisplayUUID_)) addRow(layout, s, colors);
    }
    // Up and Down walk the rows only, not the buttons around them.
    QList<QWidget*> rowWidgets(rows_.begin(), rows_.end());
    // The scroll area does not exist yet at this point; `scroll_` is read when a key is pressed,
    // by which time it is set if the list overflowed. The rows are captured as a copy, so the
    // index fits the list handed over here.
    stepWithArrows(rowWidgets, [this, rowWidgets](int index) {
        if (scroll_) scroll_->ensureWidgetVisible(rowWidgets.at(index));
    });
    const int width = dropdownWidth();
    list->setFixedWidth(width);
    // Measured for the final width, since a name that wraps makes its row taller. A list exactly
    // as tall as the limit is still returned without scrolling.
    const int height = layout->totalHeightForWidth(width);
    if (height <= maxListHeight_) return list;
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is always present, so its width can be taken off the list for good.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setWidgetResizable(false);
    // Narrows the list by the bar and then measures again, as names may wrap onto more lines. A
    // list 300 wide with a bar of 14 becomes 286 wide, and a height measured for 300 could cut off
    // its last rows.
    list->setFixedWidth(width - scroll_->verticalScrollBar()->sizeHint().width());
    list->setFixedHeight(layout->totalHeightForWidth(list->width()));
    scroll_->setWidget(list);
    // The fraction is dropped, so a limit of 400.7 gives 400 and the area never exceeds it.
    scroll_->setFixedHeight(int(maxListHeight_));
    // Lets the background painted by the view show through the area, its viewport and the list.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll_;
}

QWidget* MenuBarView::buildHint(const MenuBarColors& colors) {
    auto* hint = new QWidget;
    auto* line = new QHBoxLayout(hint);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(6);
    QLabel* text = label(addSpaceHint, FontSpec{10}, colors.textTertiary);
    // Wraps rather than clips in the narrow dropdown.
    text->setWordWrap(true);
    line->addWidget(text, 1);
    // Drawn without a fill, so only the symbol itself is seen until the keyboard focus adds its
    // ring.
    auto* help = new SymbolButton(QStringLiteral("Open the guide on adding a Space"), QStringLiteral("questionmark.circle"),
                                  11, 400, colors.textTertiary, Qt::transparent, 16, 0);
    help->setToolTip(help->accessibleName());
    connect(help, &QToolButton::clicked, this, &MenuBarView::openAddSpaceHelp);
    line->addWidget(help);
    return hint;
}

// Settings at the left and quit at the right, pushed apart by the stretch between them.
QWidget* MenuBarView::buildFooter(const MenuBarColors& colors) {
    auto* footer = new QWidget;
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(12);
    auto* gear = new SymbolButton(QStringLiteral("Settings"), QStringLiteral("gear"), 11, 500, colors.textSecondary,
                                  colors.hoverBackground, 28, 6);
    gear->setObjectName(QStringLiteral("settingsButton"));
    gear->setToolTip(gear->accessibleName());
    connect(gear, &QToolButton::clicked, this, &MenuBarView::openSettings);
    line->addWidget(gear);
    // No keyboard hint between the two: the keys that step between desktops are the window
    // manager's, which the app cannot know, and a hint shows only a chord that really works.
    line->addStretch(1);
    auto* power = new SymbolButton(QStringLiteral("Quit Wendlow"), QStringLiteral("power"), 10, 500,
                                   colors.textSecondary, colors.hoverBackground, 28, 6);
    power->setObjectName(QStringLiteral("quitButton"));
    power->setToolTip(power->accessibleName());
    connect(power, &QToolButton::clicked, this, &MenuBarView::quit);
    line->addWidget(power);
    return footer;
}

// Starts from the name now shown. It calls rebuild() directly because a posted one would return
// early: once `editingSpaceID_` is set, scheduleRebuild() no longer redraws, and the field would
// never appear.
void MenuBarView::startRename() {
    const std::optional<SpaceTracker::SpaceInfo> space = headerSpace();
    if (!space) return;
    editingName_ = SettingsManager::shared().name(space->id, space->indexOnDisplay);
    editingSpaceID_ = space->id;
    rebuild();
}

// The first call ends the rename and any further one returns at once, so a field that reports its
// end twice saves only once. The ID is copied before it is cleared.
void MenuBarView::commitRename() {
    if (!editingSpaceID_) return;
    const qint64 id = *editingSpaceID_;
    editingSpaceID_.reset();
    SettingsManager::shared().setName(editingName_, id);
    // Asked for explicitly so that the field goes away even if saving signals no change; if it
    // does signal one, both requests merge. Posting also lets the field's callback finish before
    // the field is removed.
    scheduleRebuild();
}

// Drops the edit without saving. The typed text may stay in `editingName_`, since startRename()
// overwrites it.
void MenuBarView::cancelRename() {
    if (!editingSpaceID_) return;
    editingSpaceID_.reset();
    scheduleRebuild();
}

void MenuBarView::openSettings() { SettingsWindowController::shared().show(); }

void MenuBarView::openAddSpaceHelp() { SettingsWindowController::shared().show(SettingsSection::About); }

// Only passes the request on; nothing is shut down here.
void MenuBarView::quit() { emit quitRequested(); }

// Fills the whole view first, as the header, list and footer containers set no background of their
// own.
void MenuBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), MenuBarColors::forDarkMode(AppearanceManager::shared().isDarkMode()).background);
}

// The view may have been built well before it is shown, so appearance and current Space are
// refreshed here. If either differs, its change signal queues the redraw; this method does not
// rebuild by itself.
void MenuBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AppearanceManager::shared().updateAppearance();
    SpaceTracker::shared().updateCurrentSpace();
}

}  // namespace wendlow

#include "moc_MenuBarView.cpp"
