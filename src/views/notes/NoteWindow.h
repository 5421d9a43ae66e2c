#pragma once

#include "platform/KeyEvents.h"
#include "platform/Platform.h"
#include "services/notes/NoteDoc.h"
#include "views/notes/NoteWindowHost.h"
#include "views/common/Panel.h"

#include <QPalette>
#include <QColor>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class QScrollArea;

namespace wendlow {

class NoteTabPill;
class NoteTextView;
class NoteWindow;
class TodoListView;

// The framed floating window of one note. Moves, resizes and the close button reach its
// note window.
class NotePanel : public Panel {
    Q_OBJECT
public:
    NotePanel(platform::Platform& platform, NoteWindow* owner);
    QPointer<NoteWindow> noteWindow;
    // The outer frame (title bar included) in global coordinates.
    QRectF frame() const;
    void setFrame(const QRectF& frame);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// One open note of one Space: its panel with the colour strip, the tab bar, the editor or
// the checklist of the active tab and the format toolbar. It keeps a working copy of the
// note and hands every changed copy to its owner through `onChange`.
class NoteWindow : public QObject {
    Q_OBJECT
public:
    static constexpr double saveDelay = 0.4;
    // However steady the typing, the note reaches the store this long after its first
    // unsaved change; the store's file follows within its own half second, so nothing typed
    // is more than 2 s from the disk.
    static constexpr double maxSaveDelay = 1.5;
    static constexpr double edgeSnapDistance = 34;
    static constexpr double dockShift = 44;

    NoteWindow(const NoteDoc& doc, qint64 spaceID, const QColor& accent, NoteWindowHost& controller,
               platform::Platform& platform);
    ~NoteWindow() override;

    NotePanel* panel() const { return panel_; }
    NoteDoc doc;
    qint64 spaceID = 0;
    QColor accent;
    bool wasDraggedToDifferentDisplay = false;
    std::function<void(const NoteDoc&)> onChange;
    std::function<void(NoteWindow*)> onClose;
    std::function<void(NoteTab::Kind)> onNewNote;
    // The menus' "Open Other Note" and "Recently Deleted" entries: another note of the Space
    // to open, a trashed item to restore into the Space.
    std::function<void(const QUuid&)> onOpenNote;
    std::function<void(const QUuid&)> onRestoreTrashed;
    // "Delete Note": this note to the trash (its window goes with it).
    std::function<void(const QUuid&)> onTrash;

    int activeIndex() const;
    NoteTextView* textView() const { return textView_; }
    TodoListView* todoView() const { return todoView_; }
    QList<NoteTabPill*> pills() const;
    bool edgeSnapArmed() const { return edgeSnapArmed_; }
    bool isAnimatingDock() const { return animatingDock_; }
    bool hasPendingSave() const { return saveTimer_ != 0; }

    // Makes the panel key (with the time of the user's action, 0: now) and focuses the editor.
    void showAndFocus(quint32 timestamp = 0);
    void flushPendingSave();
    void saveActiveTabContent();
    // Where `frameString` says, else centred on `screen` (or under the mouse), else with the
    // panel's bottom-left corner at `fallbackBottomLeft` (global coordinates).
    void applySavedFrame(QPointF fallbackBottomLeft, bool center, const std::optional<platform::ScreenInfo>& screen);
    void centerOnScreen(const std::optional<platform::ScreenInfo>& screen);
    void scheduleSave();
    void loadActiveTab();

    // Tabs.
    void rebuildTabBar();
    void refreshTabPills();
    void selectTab(int index);
    void cycleTab(int by);
    void addTab(NoteTab::Kind kind);
    void appendTab(const NoteTab& tab);
    void closeTab(int index);
    void renameTab(int index, const QString& name);
    void presentRenameAlert(int index);
    void tabDragBegan(NoteTabPill* pill, int index, QPointF windowPos);
    void tabDragMoved(NoteTabPill* pill, QPointF windowPos);
    void tabDragEnded(NoteTabPill* pill);
    QMenu* makeAddTabMenu();
    QMenu* makeOptionsMenu();
    void showAddTabMenu();
    void trashNote();

    // Docking.
    void dockToEdge();
    void checkEdgeSnap();
    void disarmEdgeSnap();
    void dragWatchTick();
    // Slides the panel out to the right (or hides it at once with reduce motion), then `done`.
    void slideOut(std::function<void()> done);
    void animateReveal();

    // The note's key table; true when handled.
    bool handleKeyEquivalent(const platform::KeyEventInfo& key);

    // The frame the window has now: where a window-manager drag has it, else the panel's.
    QRectF currentFrame() const;
    // A window-manager drag of the panel has moved it to `frame` (global coordinates).
    void windowDragged(const QRectF& frame);

    // Panel notifications.
    void windowDidMove();
    void windowDidResize();
    bool windowShouldClose();
    void windowWillClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window's colours for the app's light or dark appearance.
    static QPalette notePalette(bool dark);

private:
    void applyAppearance();
    void buildContent();
    void updatePanelTitle();
    void recordFrame();
    void showChecklist(const NoteTab& tab);
    void updateTodos(const QList<TodoItem>& items, const QUuid& tabID);
    void insertLinePrefix(const QString& prefix);
    // Presses Bold and Italic as the text at the caret is.
    void showFontTraits();
    bool leftButtonDown() const;
    void changed();
    void installKeyFilter();

    NoteWindowHost& controller_;
    platform::Platform& platform_;
    NotePanel* panel_ = nullptr;
    QWidget* accentStrip_ = nullptr;
    QWidget* tabBar_ = nullptr;
    QWidget* tabStack_ = nullptr;
    QHBoxLayout* tabLayout_ = nullptr;
    QToolButton* plusButton_ = nullptr;
    QToolButton* optionsButton_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QToolButton* boldButton_ = nullptr;
    QToolButton* italicButton_ = nullptr;
    NoteTextView* textView_ = nullptr;
    QPointer<TodoListView> todoView_;
    QLabel* dragSnapshot_ = nullptr;
    std::optional<int> dragOriginalIndex_;
    double dragOffsetX_ = 0;
    platform::Scheduler::TimerId saveTimer_ = 0;
    std::int64_t firstUnsavedMs_ = 0;  // when the pending save's first change came
    platform::Scheduler::TimerId dragWatch_ = 0;
    std::optional<QRectF> dragFrame_;
    bool edgeSnapArmed_ = false;
    bool animatingDock_ = false;
    bool loading_ = false;
    // The active tab's stored text did not decode: automatic saves leave it alone until
    // the user edits it.
    bool keepUndecodedTab_ = false;
    bool keyFilterInstalled_ = false;
    QPointer<QWidget> renameDialog_;
};

}  // namespace wendlow
