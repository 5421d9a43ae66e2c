/*
 * Drives one note's panel: builds its widgets, keeps the working copy `doc` in step with them, and
 * passes changes to `onChange`. Text edits start a short timer that writes the editor's content
 * into the active tab, while checklist edits go straight into `doc` under their tab's id. The
 * panel sends its moves, resizes and closing back here, where the frame is recorded and a close
 * becomes docking unless the app is ending. Key presses are caught at the native window, ahead of
 * the focused widget. Saving writes into whichever tab is active, so the old tab's content must be
 * saved before `doc.activeTab` changes.
 */
#include "views/notes/NoteWindow.h"

#include "services/core/AppearanceManager.h"
#include "services/notes/RichTextCodec.h"
#include "views/common/AccessibleControls.h"
#include "views/common/OnScreenKeeper.h"
#include "views/common/PaletteFollower.h"
#include "views/common/SymbolImages.h"
#include "views/notes/NoteFrameText.h"
#include "views/notes/NoteTextView.h"
#include "views/notes/TodoListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace wendlow {

namespace {

// With `frameless` off the panel has a title bar and borders, which is why `setFrame` has to
// separate the outer size from the inner one.
PanelStyle notePanelStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Panel;
    style.level = platform::WindowLevel::Floating;
    style.takesFocus = true;
    style.allSpaces = false;
    style.frameless = false;
    return style;
}

QToolButton* toolButton(const QString& symbol, double points, int weight, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    // Reached by Tab; a click leaves the focus in the editor.
    b->setFocusPolicy(Qt::TabFocus);
    // The symbol is tinted from the button's own palette: the note window's, once placed.
    PaletteFollower::follow(b, [b, symbol, points, weight] {
        QColor tint = b->palette().color(QPalette::WindowText);
        tint.setAlphaF(0.6);
        b->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(symbol, points, weight, tint, 2.0))));
    });
    // The icon's box is 4 larger than the symbol's point size: 13 points gives 17 x 17.
    b->setIconSize(QSize(qRound(points + 4), qRound(points + 4)));
    return b;
}

}  // namespace

// --- the panel -----------------------------------------------------------------------------

NotePanel::NotePanel(platform::Platform& platform, NoteWindow* owner)
    : Panel(platform, notePanelStyle()), noteWindow(owner) {
    // `NoteWindow` holds the panel by raw pointer and deletes it in its destructor; a panel that
    // deleted itself on closing would leave that pointer dangling.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(320, 380);
}

QRectF NotePanel::frame() const { return QRectF(frameGeometry()); }

// `resize` takes the size without the window's border while `move` places the outer corner, so the
// border is measured and subtracted first. With an outer size of 322 x 410 around an inner 320 x
// 380, a frame of 400 x 300 becomes `resize(398, 270)`. The floor of 1 keeps a tiny frame from
// giving a zero or negative size.
void NotePanel::setFrame(const QRectF& f) {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const int extraW = outer.width() - inner.width();
    const int extraH = outer.height() - inner.height();
    resize(std::max(1, qRound(f.width()) - extraW), std::max(1, qRound(f.height()) - extraH));
    move(qRound(f.x()), qRound(f.y()));
}

void NotePanel::moveEvent(QMoveEvent* event) {
    Panel::moveEvent(event);
    // Moves of a hidden panel, such as placing it before it is shown, are not reported, so they
    // neither rewrite the stored frame nor arm the edge snap.
    if (noteWindow && isVisible()) noteWindow->windowDidMove();
}

void NotePanel::resizeEvent(QResizeEvent* event) {
    Panel::resizeEvent(event);
    if (noteWindow && isVisible()) noteWindow->windowDidResize();
}

// With an owner the close button normally ends in `event->ignore()`: `windowShouldClose` docks the
// note and the panel stays alive. The event is accepted only while the app is terminating, and the
// owner is told last because its handler may dispose of the note window.
void NotePanel::closeEvent(QCloseEvent* event) {
    if (!noteWindow) return Panel::closeEvent(event);
    if (!noteWindow->windowShouldClose()) return event->ignore();
    event->accept();
    noteWindow->windowWillClose();
}

// --- the window ----------------------------------------------------------------------------

NoteWindow::NoteWindow(const NoteDoc& d, qint64 space, const QColor& accentColor, NoteWindowHost& controller,
                       platform::Platform& platform)
    : doc(d), spaceID(space), accent(accentColor), controller_(controller), platform_(platform) {
    // A stored note without tabs shows one empty text tab; it is stored only once edited.
    if (doc.tabs.isEmpty()) doc.tabs.append(NoteTab{});
    // The panel comes first because `buildContent` parents its widgets to it, and the calls after
    // that need those widgets. The callbacks such as `onChange` are still empty here, so nothing
    // done during construction is handed to the owner.
    panel_ = new NotePanel(platform_, this);
    // A frame named for the note to assistive tools, not a nameless filler.
    setAccessibleRole(panel_, QAccessible::Window);
    buildContent();
    applyAppearance();
    QObject::connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, panel_,
                     [this] { applyAppearance(); });
    updatePanelTitle();
    loadActiveTab();
    rebuildTabBar();
    installKeyFilter();
}

NoteWindow::~NoteWindow() {
    // Both timers call back into this object and must not outlive it. A save still waiting is
    // dropped here, so the owner has to call `flushPendingSave` before destroying the window if
    // the last edits matter.
    if (saveTimer_) platform_.scheduler->cancel(saveTimer_);
    if (dragWatch_) platform_.scheduler->cancel(dragWatch_);
    if (panel_) {
        // Cut the link before hiding: the panel lives on until the event loop deletes it, and its
        // events must not reach a half-destroyed note window.
        panel_->noteWindow = nullptr;
        panel_->orderOut();
        panel_->deleteLater();
    }
}

QPalette NoteWindow::notePalette(bool dark) {
    QPalette p = QApplication::palette();
    const QColor window = dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xFF, 0xFF, 0xFF);
    const QColor base = dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
    const QColor text = dark ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x1A, 0x1A, 0x2E);
    const QColor secondary = dark ? QColor(0xA1, 0xA1, 0xA6) : QColor(0x64, 0x74, 0x8B);
    // Active and Inactive get the same colours, so the note does not change its look when another
    // window takes the focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::PlaceholderText, secondary);
    }
    // For disabled widgets only these two text roles are replaced; their other roles stay as the
    // application's palette has them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, secondary);
    p.setColor(QPalette::Disabled, QPalette::Text, secondary);
    return p;
}

void NoteWindow::applyAppearance() {
    if (!panel_) return;
    // Child widgets inherit this palette, so one call recolours the whole note, and colours a
    // child has set for itself stay.
    panel_->setPalette(notePalette(AppearanceManager::shared().isDarkMode()));
    panel_->update();
}

void NoteWindow::buildContent() {
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    accentStrip_ = new QWidget(panel_);
    accentStrip_->setFixedHeight(3);
    accentStrip_->setAutoFillBackground(true);
    QPalette sp = accentStrip_->palette();
    // A role set on the widget itself outranks the inherited one, so the strip keeps the accent
    // when `applyAppearance` changes the panel's palette.
    sp.setColor(QPalette::Window, accent);
    accentStrip_->setPalette(sp);
    column->addWidget(accentStrip_);

    tabBar_ = new QWidget(panel_);
    tabBar_->setFixedHeight(30);
    auto* barLayout = new QHBoxLayout(tabBar_);
    barLayout->setContentsMargins(8, 0, 8, 0);
    barLayout->setSpacing(6);
    auto* tabScroll = new QScrollArea(tabBar_);
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setWidgetResizable(true);
    // The pills take the focus, not the scroller that holds them.
    tabScroll->setFocusPolicy(Qt::NoFocus);
    tabStack_ = new QWidget(tabScroll);
    tabStack_->setAccessibleName(QStringLiteral("Tabs"));
    setAccessibleRole(tabStack_, QAccessible::PageTabList);
    tabLayout_ = new QHBoxLayout(tabStack_);
    tabLayout_->setContentsMargins(0, 4, 0, 4);
    tabLayout_->setSpacing(4);
    tabScroll->setWidget(tabStack_);
    // The bar shows through. Not by a style sheet: that fixes the palette of what it styles,
    // and the pills would keep the colours of the appearance they were made in.
    tabScroll->viewport()->setAutoFillBackground(false);
    // This has to follow `setWidget`, which switches the background fill on for the widget it is
    // given.
    tabStack_->setAutoFillBackground(false);
    barLayout->addWidget(tabScroll, 1);
    optionsButton_ = toolButton(QStringLiteral("ellipsis"), 10, 500, tabBar_);
    optionsButton_->setToolTip(QStringLiteral("Note options"));
    optionsButton_->setAccessibleName(QStringLiteral("Note options"));
    connect(optionsButton_, &QToolButton::clicked, this, [this] {
        QMenu* menu = makeOptionsMenu();
        menu->popup(optionsButton_->mapToGlobal(QPoint(0, optionsButton_->height() + 4)));
    });
    barLayout->addWidget(optionsButton_);
    column->addWidget(tabBar_);

    textView_ = new NoteTextView(panel_);
    textView_->setAccessibleName(QStringLiteral("Note text"));
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(textView_, &QTextEdit::textChanged, this, [this] {
        // Loading a tab changes the document too; without this test, opening a tab would count as
        // an edit and schedule a save.
        if (loading_) return;
        // From the first edit on, the editor's content replaces the stored data that could not be
        // decoded, so saving is allowed again.
        keepUndecodedTab_ = false;
        textView_->upgradeImages();
        scheduleSave();
    });
    textView_->onImageResized = [self = QPointer<NoteWindow>(this)] {
        if (self) self->scheduleSave();
    };
    column->addWidget(textView_, 1);

    toolbar_ = new QWidget(panel_);
    toolbar_->setFixedHeight(30);
    auto* tools = new QHBoxLayout(toolbar_);
    tools->setContentsMargins(8, 0, 8, 0);
    tools->setSpacing(6);
    struct FormatButton {
        QString symbol;
        QString name;
        std::function<void()> action;
        // Bold and Italic show whether the text at the caret has the trait: pressed or not.
        bool trait = false;
    };
    const QList<FormatButton> buttons = {
        {QStringLiteral("bold"), QStringLiteral("Bold"), [this] { textView_->toggleFontTrait(true); }, true},
        {QStringLiteral("italic"), QStringLiteral("Italic"), [this] { textView_->toggleFontTrait(false); }, true},
        // A line made a list item is typed into next: the keyboard goes back to the text.
        {QStringLiteral("list.bullet"), QStringLiteral("Bulleted list"),
         [this] {
             insertLinePrefix(QStringLiteral("\u2022 "));
             textView_->setFocus(Qt::OtherFocusReason);
         }},
        {QStringLiteral("checkmark.square"), QStringLiteral("Checkbox"),
         [this] {
             insertLinePrefix(QStringLiteral("\u2610 "));
             textView_->setFocus(Qt::OtherFocusReason);
         }},
    };
    for (const auto& [symbol, name, action, trait] : buttons) {
        QToolButton* b = toolButton(symbol, 13, 500, toolbar_);
        b->setObjectName(symbol);
        b->setAccessibleName(name);
        b->setCheckable(trait);
        if (trait) setAccessibleRole(b, QAccessible::Button);
        // Slots run in the order they were connected, so for Bold and Italic the action changes
        // the text before `showFontTraits` reads it back.
        connect(b, &QToolButton::clicked, this, action);
        if (trait) {
            (symbol == QLatin1String("bold") ? boldButton_ : italicButton_) = b;
            // The click toggled the button already; the text decides.
            connect(b, &QToolButton::clicked, this, &NoteWindow::showFontTraits);
        }
        tools->addWidget(b);
    }
    tools->addStretch(1);
    column->addWidget(toolbar_);
    // Both signals are needed: the format can change with the caret in place, and the caret can
    // move to text of another format.
    connect(textView_, &QTextEdit::currentCharFormatChanged, this, &NoteWindow::showFontTraits);
    connect(textView_, &QTextEdit::cursorPositionChanged, this, &NoteWindow::showFontTraits);
    showFontTraits();
}

// Reads the format that the next typed character would get. Weights from Bold upwards count as
// bold, so DemiBold leaves the button up and Black presses it. `setChecked` does not emit
// `clicked`, so updating the buttons cannot run their actions and change the text.
void NoteWindow::showFontTraits() {
    const QTextCharFormat format = textView_->currentCharFormat();
    if (boldButton_) boldButton_->setChecked(format.fontWeight() >= QFont::Bold);
    if (italicButton_) italicButton_->setChecked(format.fontItalic());
}

void NoteWindow::insertLinePrefix(const QString& prefix) { textView_->insertLinePrefix(prefix); }

void NoteWindow::installKeyFilter() {
    // A widget has no `windowHandle` until its native window exists; asking for the id creates it.
    panel_->winId();
    if (QWindow* w = panel_->windowHandle()) {
        w->installEventFilter(this);
        keyFilterInstalled_ = true;
    }
}

bool NoteWindow::eventFilter(QObject* watched, QEvent* event) {
    // Both event types tested here are delivered as `QKeyEvent`, which makes the cast below valid.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // While the rename dialog is open, its keys pass untouched; otherwise Escape there would dock
    // the note.
    if (renameDialog_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const platform::KeyEventInfo info = platform::keyEventInfo(*key, platform_.keyboard);
    bool handled = false;
    if (event->type() == QEvent::KeyPress) {
        // The checklist's keys only while the focus is in it: arrows and Return on a tab or a
        // button are that control's.
        const QWidget* focus = QApplication::focusWidget();
        if (todoView_ && todoView_->isVisible() && (!focus || todoView_->isAncestorOf(focus) || focus == todoView_))
            handled = todoView_->handleKeyDown(info, todoView_->isEditingText());
        // The checklist is asked first, so a key it uses does not also run a window shortcut.
        // Returning true stops the press before it reaches the focused widget; an unhandled key
        // goes on to it, which is how ordinary typing arrives in the editor.
        if (!handled) handled = handleKeyEquivalent(info);
        if (handled) event->accept();
        return handled;
    }
    return false;
}

// The stored index may not fit the tab list, so it is clamped: with three tabs, 7 gives 2 and -1
// gives 0. An empty list also gives 0, which is not a valid index then, so test for empty before
// using it.
int NoteWindow::activeIndex() const {
    if (doc.tabs.isEmpty()) return 0;
    return int(std::clamp<qint64>(doc.activeTab, 0, doc.tabs.size() - 1));
}

void NoteWindow::updatePanelTitle() {
    // The title bar shows the first tab's title whichever tab is active; the accessible name below
    // comes from `displayTitle` instead.
    panel_->setWindowTitle(doc.tabs.isEmpty() ? doc.title : doc.tabs.first().title);
    // Named as a note ("Note: Groceries"), once: a title that says so already ("Note 2") is the name.
    const QString title = doc.displayTitle().trimmed();
    // The test looks at the start of the title, not at whole words: "Groceries" becomes "Note:
    // Groceries", while "notebook" is left as it is.
    panel_->setAccessibleName(title.isEmpty()                                           ? QStringLiteral("Note")
                              : title.startsWith(QLatin1String("Note"), Qt::CaseInsensitive) ? title
                                                                                          : QStringLiteral("Note: %1").arg(title));
}

void NoteWindow::changed() {
    if (onChange) onChange(doc);
}

// Bit 0 is the left button. Without an input service the button counts as up, so moves are not
// taken for the user's and the edge snap does not arm.
bool NoteWindow::leftButtonDown() const { return platform_.input && (platform_.input->pressedMouseButtons() & 1u); }

// --- content -------------------------------------------------------------------------------

void NoteWindow::loadActiveTab() {
    // Shows the active tab from `doc`, replacing what the editor or checklist held. It does not
    // save the old content, which must already be in `doc`.
    if (doc.tabs.isEmpty()) return;
    const NoteTab& tab = doc.tabs[activeIndex()];
    // The flag belongs to the tab shown before; left set, it would block saves of this one.
    keepUndecodedTab_ = false;
    if (tab.kind == NoteTab::Kind::todo) {
        textView_->hide();
        toolbar_->hide();
        showChecklist(tab);
        return;
    }
    if (todoView_) {
        // A row still being typed is committed before the checklist goes. Its callback carries the
        // id of its own tab, so the text lands there even though another tab is active by now.
        todoView_->commitEdits();
        todoView_->hide();
        todoView_->deleteLater();
        todoView_ = nullptr;
    }
    textView_->show();
    toolbar_->show();
    loading_ = true;
    bool loaded = false;
    if (!tab.rtfData.isEmpty()) {
        // This may fill the document or fail; a failure falls into the branch below and shows an
        // empty editor while `rtfData` stays unchanged.
        loaded = RichTextCodec::read(tab.rtfData, *textView_->document());
        // Data that does not decode is kept as stored until the user writes over it.
        keepUndecodedTab_ = !loaded;
    }
    if (!loaded) {
        textView_->clear();
        textView_->document()->setDefaultFont(NoteTextView::defaultFont());
        QTextCharFormat typing;
        typing.setFont(NoteTextView::defaultFont());
        // No colour of its own: typed text takes the editor's text colour, light or dark as
        // the window is now, and is stored without one.
        textView_->setCurrentCharFormat(typing);
    } else {
        textView_->upgradeImages();
    }
    // Otherwise Undo could bring the previous tab's text into this one, where the next save would
    // store it.
    textView_->document()->clearUndoRedoStacks();
    // Reset only after the last change to the document, since each of the steps above can emit
    // `textChanged`.
    loading_ = false;
}

void NoteWindow::showChecklist(const NoteTab& tab) {
    if (todoView_) {
        // The old list is hidden at once but deleted later, so a call that began inside one of its
        // own callbacks can still return into it.
        todoView_->hide();
        todoView_->deleteLater();
    }
    // The id is copied because an index may point to another tab once tabs are moved or closed.
    const QUuid tabID = tab.id;
    QPointer<NoteWindow> self(this);
    todoView_ = new TodoListView(tab.todos, accent, [self, tabID](const QList<TodoItem>& items) {
        if (self) self->updateTodos(items, tabID);
    });
    auto* column = static_cast<QVBoxLayout*>(panel_->layout());
    // The list takes the hidden editor's place, between the tab bar and the toolbar, and gets the
    // panel as its parent from the layout. The cast above relies on `buildContent` having given
    // the panel a `QVBoxLayout`.
    column->insertWidget(column->indexOf(textView_), todoView_, 1);
    todoView_->show();
}

// If no tab has this id any more, the items are dropped and `onChange` is not called.
void NoteWindow::updateTodos(const QList<TodoItem>& items, const QUuid& tabID) {
    for (NoteTab& tab : doc.tabs) {
        if (tab.id != tabID) continue;
        tab.todos = items;
        changed();
        return;
    }
}

// Copies what is on screen into the active tab of `doc`. For a text tab that is all it does: the
// caller has to call `changed` for the owner to hear of it.
void NoteWindow::saveActiveTabContent() {
    if (doc.tabs.isEmpty()) return;
    NoteTab& tab = doc.tabs[activeIndex()];
    if (tab.kind == NoteTab::Kind::todo) {
        // A row typed into without Return still reaches the note.
        if (todoView_) {
            todoView_->commitEdits();
            tab.todos = todoView_->items();
        }
        return;
    }
    // The editor is empty only because the stored data could not be read; writing it back would
    // erase that data.
    if (keepUndecodedTab_) return;
    // An empty document is stored as no data at all, which `loadActiveTab` shows as a cleared
    // editor in the default font.
    tab.rtfData = textView_->document()->isEmpty() ? QByteArray() : RichTextCodec::write(*textView_->document());
}

// Waits 0.4 s after the latest change but at most 1.5 s after the first unsaved one. With a change
// every 300 ms from 0, the waits are 400 ms until the change at 1200 ms, where only 1500 - 1200 =
// 300 ms are left, so the save runs at 1500 ms. If the deadline has already passed, the clamp
// turns the negative rest into 0.
void NoteWindow::scheduleSave() {
    const std::int64_t now = platform_.scheduler->monotonicMs();
    if (saveTimer_)
        platform_.scheduler->cancel(saveTimer_);
    else
        firstUnsavedMs_ = now;
    // Each change restarts the wait, but never past the first unsaved change's deadline.
    const std::int64_t left = firstUnsavedMs_ + platform::seconds(maxSaveDelay).count() - now;
    const auto delay = std::chrono::milliseconds(std::clamp<std::int64_t>(left, 0, platform::seconds(saveDelay).count()));
    saveTimer_ = platform_.scheduler->after(delay, [this] {
        // Cleared before saving, so a change made meanwhile starts a new wait with its own
        // deadline, and `hasPendingSave` no longer reports this one.
        saveTimer_ = 0;
        saveActiveTabContent();
        changed();
    }, this);
}

// Saves at once and hands the note to the owner even if no timer was waiting, so checklist text
// not yet committed is included.
void NoteWindow::flushPendingSave() {
    if (saveTimer_) platform_.scheduler->cancel(saveTimer_);
    saveTimer_ = 0;
    saveActiveTabContent();
    changed();
}

void NoteWindow::showAndFocus(quint32 timestamp) {
    // The editor is the panel's focus widget before the panel asks for the keyboard: keys
    // reach a window's focus widget even before the window manager's focus does, and Qt
    // gives the focus widget the keyboard when the window turns active. Set afterwards, it
    // may land between the two and be dropped.
    if (doc.tabs.isEmpty() || doc.tabs[activeIndex()].kind == NoteTab::Kind::text) textView_->setFocus();
    panel_->makeKey(timestamp);
    panel_->orderFrontRegardless();
}

// --- frames --------------------------------------------------------------------------------

void NoteWindow::applySavedFrame(QPointF fallbackBottomLeft, bool center, const std::optional<platform::ScreenInfo>& screen) {
    const QList<platform::ScreenInfo> screens = platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
    // Wherever it goes, it lies whole on a screen: a place stored on a monitor since unplugged,
    // or an origin too high for the window's height, is moved onto the nearest screen.
    if (doc.frameString) {
        // A stored frame is used only if it can be read, is more than 80 wide and high, and
        // overlaps some screen. A frame of 80 x 300 fails, and so does one that lies off every
        // screen; both go on to the placing below.
        if (const auto frame = NoteFrameText::read(*doc.frameString, screens);
            frame && frame->width() > 80 && frame->height() > 80 &&
            std::any_of(screens.begin(), screens.end(), [&](const auto& s) { return s.frame.intersects(*frame); })) {
            panel_->setFrame(OnScreenKeeper::keptOnScreen(*frame, screens));
            return;
        }
    }
    if (center) return centerOnScreen(screen);
    const QRectF f = panel_->frame();
    // The fallback point is the bottom-left corner while `move` wants the top-left, so the height
    // is subtracted: y = 700 with a panel 410 high gives a top of 290.
    QRectF placed(QPointF(qRound(fallbackBottomLeft.x()), qRound(fallbackBottomLeft.y() - f.height())), f.size());
    if (screen) placed = OnScreenKeeper::fittedInto(placed, screen->visibleFrame);
    panel_->move(OnScreenKeeper::keptOnScreen(placed, screens).topLeft().toPoint());
}

void NoteWindow::centerOnScreen(const std::optional<platform::ScreenInfo>& given) {
    // Picks the given screen, else the one under the mouse, else the main display, else the first
    // in the list. With no screens known the panel stays where it is.
    std::optional<platform::ScreenInfo> screen = given;
    if (!screen && platform_.screens) {
        const QList<platform::ScreenInfo> screens = platform_.screens->screens();
        const QPointF mouse = platform_.input ? platform_.input->mouseLocation() : QPointF();
        for (const auto& s : screens)
            if (s.contains(mouse)) {
                screen = s;
                break;
            }
        if (!screen)
            for (const auto& s : screens)
                if (s.displayNumber && s.displayNumber == platform_.screens->mainDisplayID()) screen = s;
        if (!screen && !screens.isEmpty()) screen = screens.first();
    }
    if (!screen) return;
    const QRectF f = panel_->frame();
    const QPointF c = screen->visibleFrame.center();
    // On a visible area of 1920 x 1050 at the origin, a panel of 320 x 410 goes to x = 960 - 160 =
    // 800 and y = 525 - 205 = 320.
    const QRectF centred(QPointF(qRound(c.x() - f.width() / 2), qRound(c.y() - f.height() / 2)), f.size());
    panel_->move(OnScreenKeeper::fittedInto(centred, screen->visibleFrame).topLeft().toPoint());
}

void NoteWindow::recordFrame() {
    const QList<platform::ScreenInfo> screens = platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
    doc.frameString = NoteFrameText::write(panel_->frame(), screens);
    // The held button tells the user's moves and resizes from those made by the program, which
    // must not mark the note as placed by hand.
    if (leftButtonDown()) doc.userMoved = true;
    changed();
}

void NoteWindow::windowDidMove() {
    // The panel's own geometry is up to date again, so the frame reported during the drag is
    // dropped before `checkEdgeSnap` asks for the current one.
    dragFrame_.reset();
    // The docking slide moves the panel too; recording those steps would store a shifted place.
    if (animatingDock_) return;
    recordFrame();
    checkEdgeSnap();
    // The flag makes this a single call: further moves of the same drag find it set and do not
    // notify the controller again.
    if (leftButtonDown() && !wasDraggedToDifferentDisplay) {
        wasDraggedToDifferentDisplay = true;
        controller_.noteWindowDragged(this);
    }
}

QRectF NoteWindow::currentFrame() const { return dragFrame_.value_or(panel_->frame()); }

void NoteWindow::windowDragged(const QRectF& frame) {
    // The window manager moves the window and tells us where only when it lets go.
    if (animatingDock_) return;
    // Kept until the next `windowDidMove`, because `frame()` still gives the place where the drag
    // began. The stored frame is not written here; that happens once the panel itself reports its
    // move.
    dragFrame_ = frame;
    wasDraggedToDifferentDisplay = true;
    doc.userMoved = true;
    checkEdgeSnap();
}

void NoteWindow::windowDidResize() {
    if (animatingDock_) return;
    recordFrame();
}

bool NoteWindow::windowShouldClose() {
    if (controller_.isTerminating()) return true;
    controller_.dock(this);
    return false;
}

void NoteWindow::windowWillClose() {
    // The last edits must reach the owner before `onClose`, after which this window may be gone.
    flushPendingSave();
    if (onClose) onClose(this);
}

// --- keys ----------------------------------------------------------------------------------

bool NoteWindow::handleKeyEquivalent(const platform::KeyEventInfo& key) {
    using namespace platform;
    // Modifiers outside the chord mask are ignored. The text is lower-cased below so that "T"
    // typed with Shift matches the same literal as "t".
    const quint64 mods = key.flags & KeyFlag::ChordMask;
    const QString k = key.charactersIgnoringModifiers.toLower();
    // Escape closes the note as Super+Shift+W does: it goes to the edge, where it waits.
    if (mods == 0 && key.keyCode == 53) return dockToEdge(), true;
    if (mods == (KeyFlag::Command | KeyFlag::Option)) {
        if (key.keyCode == 123) return cycleTab(-1), true;
        if (key.keyCode == 124) return cycleTab(+1), true;
        return false;
    }
    if (mods == KeyFlag::Command) {
        if (key.keyCode == 36) return presentRenameAlert(activeIndex()), true;
        // Digits count from 1 and tabs from 0, so "1" selects index 0 and "9" index 8.
        if (k.size() == 1 && k[0] >= u'1' && k[0] <= u'9') return selectTab(k[0].unicode() - u'1'), true;
        if (k == u"t") return showAddTabMenu(), true;
        if (k == u"n") {
            if (onNewNote) onNewNote(NoteTab::Kind::text);
            return true;
        }
        if (k == u"w") {
            // The last tab is not closed by this key; the whole note is docked instead.
            if (doc.tabs.size() >= 2)
                closeTab(activeIndex());
            else
                dockToEdge();
            return true;
        }
        if (k == u"m") return dockToEdge(), true;
        if (k == u"h") return controller_.toggleNotesForCurrentSpace(), true;
        // Other chords with this modifier are left to the focused widget, such as the editor's own
        // shortcuts.
        return false;
    }
    if (mods == (KeyFlag::Command | KeyFlag::Shift)) {
        if (k == u"t") return controller_.reopenLastClosed(spaceID), true;
        if (k == u"w") return dockToEdge(), true;
    }
    return false;
}

}  // namespace wendlow

#include "moc_NoteWindow.cpp"
