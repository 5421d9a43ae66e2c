#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowTile.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SpacePickerLinks.h"
#include "views/switcher/WindowTabRow.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace wendlow {

// The switcher's tabs. `all` is never shown: it is the stored default and opens Spaces.
enum class PickerViewMode { all, spaces, windows, recent };
QString rawValue(PickerViewMode mode);  // "All", "Spaces", "Windows", "Recent": the tab's title
// The stored form: the raw value in lower case.
QString storedValue(PickerViewMode mode);
// The position among all cases: 1 to 3 for the visible tabs.
int shortcutNumber(PickerViewMode mode);

// What replaces the list.
struct SwitcherPage {
    enum class Kind { space, positionWindow, allLayouts, layout };
    Kind kind = Kind::space;
    SpaceTracker::SpaceInfo space;  // for `space`
    WindowGridLayout layout;        // for `layout`
    static SwitcherPage forSpace(const SpaceTracker::SpaceInfo& s) { return {Kind::space, s, {}}; }
    static SwitcherPage positionWindow() { return {Kind::positionWindow, {}, {}}; }
    static SwitcherPage allLayouts() { return {Kind::allLayouts, {}, {}}; }
    static SwitcherPage forLayout(const WindowGridLayout& l) { return {Kind::layout, {}, l}; }
    bool operator==(const SwitcherPage&) const = default;
};

// One selectable row of the list: a Space or a Windows-tab row.
struct SwitcherRow {
    std::optional<SpaceTracker::SpaceInfo> space;
    std::optional<WindowTabRow> window;
    bool operator==(const SwitcherRow&) const = default;
};

// All state of one opening of the quick switcher and every list computed from it, without
// widgets. The widgets draw what it says and forward clicks, hover and keys to it; its calls out
// go through SpacePickerLinks. State changes happen at once; `changed` asks for a redraw.
class SpacePickerModel : public QObject {
    Q_OBJECT
public:
    struct Setup {
        double windowHeight = 600;    // the panel height the page code returns to
        bool scrollingEnabled = true; // the estimated content exceeds the panel
        std::optional<QString> currentScreenDisplayUUID;
    };

    // The delayed parts of actions keep `links` alive after the switcher has gone.
    SpacePickerModel(std::shared_ptr<SpacePickerLinks> links, const Setup& setup, QObject* parent = nullptr);
    ~SpacePickerModel() override;

    SpacePickerLinks& links() const { return *links_; }
    // A new showing of a kept switcher: every state back to what a new model starts with.
    void reopen(const Setup& setup);

    // ---- state ----
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    PickerViewMode viewMode() const { return viewMode_; }
    const std::optional<SwitcherPage>& page() const { return page_; }
    // The title of the window the user was in before the switcher opened; read when first
    // asked for after the first frame (most showings never show it), empty before.
    const QString& previousWindowTitle() const;
    std::optional<qint64> selectionAfterEdit() const { return selectionAfterEdit_; }
    void setSelectionAfterEdit(std::optional<qint64> id) { selectionAfterEdit_ = id; }
    const QDateTime& lastKeyNav() const { return lastKeyNav_; }
    const QDateTime& openedAt() const { return openedAt_; }
    std::optional<QPointF> lastHoverPointer() const { return lastHoverPointer_; }
    bool selectionFromHover() const { return selectionFromHover_; }
    const QHash<int, QRectF>& rowFrames() const { return rowFrames_; }
    void setRowFrames(const QHash<int, QRectF>& frames) { rowFrames_ = frames; }
    int lastScrolledIndex() const { return lastScrolledIndex_; }
    int tourScrollTop() const { return tourScrollTop_; }
    const QHash<qint64, QDateTime>& lastVisitedBySpace() const { return lastVisitedBySpace_; }
    double windowHeight() const { return setup_.windowHeight; }
    bool scrollingEnabled() const { return setup_.scrollingEnabled; }
    const std::optional<QString>& currentScreenDisplayUUID() const { return setup_.currentScreenDisplayUUID; }

    // The tab the stored "lastPickerViewMode" opens.
    PickerViewMode initialViewMode() const;
    // Once per showing: the previous window's title and the initial selection.
    void firstShown();

    // ---- tabs ----
    QList<PickerViewMode> visibleTabs() const;
    // Sets the tab when it differs (then: selection, space bar filter, the remembered tab).
    void selectTab(PickerViewMode mode);
    void cycleTab(int delta);

    // ---- Spaces ----
    std::optional<QString> displayFilterUUID() const;
    QList<SpaceTracker::SpaceInfo> spaceRows() const;
    // The match score of `name` for a non-empty query; none for no match.
    static std::optional<int> searchScore(const QString& query, const QString& name);
    std::optional<int> currentSpaceRowIndex() const;
    // Rows grouped by display (Spaces tab, no search, two or more displays, no display filter);
    // empty when the list is one flat run.
    struct DisplayGroup {
        int displayIndex = 1;
        int firstIndex = 0;
        QList<SpaceTracker::SpaceInfo> rows;
    };
    QList<DisplayGroup> displayGroups() const;
    std::optional<QString> rowSubline(const SpaceTracker::SpaceInfo& space, bool isCurrent) const;
    // The text an empty list shows; empty while there are rows.
    QString emptyText() const;
    // The Space that the key 0 and the previous-Space row go to: the previous-Space key's
    // choice, on the panel's display when the list keeps to it.
    std::optional<qint64> lastSpaceID() const;
    // The previous-Space row's Space when the row is shown.
    std::optional<SpaceTracker::SpaceInfo> lastSpaceRowSpace() const;

    // ---- Windows tab ----
    std::optional<SpaceTracker::SpaceInfo> currentPanelSpace() const;
    bool isUsedByThisSpace(const WindowGridLayout& layout) const;
    QList<WindowTabRow> windowRows() const;
    QString windowRowTitle(const WindowTabRow& row) const;
    QString windowRowSubtitle(const WindowTabRow& row) const;
    std::optional<QString> windowRowSection(const WindowTabRow& row) const;
    QList<WindowGridLayout> thisSpaceAndRecentLayouts() const;
    QList<WindowGridLayout> searchableLayouts() const;
    QList<WindowGridLayout> allLayoutsUserFirst() const;
    int initialWindowRowIndex() const;
    // "2 apps", "1 cell": what a layout row shows beside its title.
    static QString layoutSubtitle(const WindowGridLayout& layout);

    // ---- rows ----
    int rowCount() const;
    std::optional<SwitcherRow> switcherRow(int index) const;

    // ---- pointer ----
    // Selects the row under the pointer unless shortly after opening or a key move, or the
    // pointer barely moved. `mouse` is in screen coordinates.
    void selectFromHover(int index, QPointF mouse);
    void selectRow(int index);
    void clickSpaceRow(const SpaceTracker::SpaceInfo& space);
    void toggleInactive(qint64 spaceID);

    // ---- scrolling ----
    struct ScrollRequest {
        int index = 0;
        bool centre = false;    // centre the row, else the least movement
        bool animated = false;
        bool operator==(const ScrollRequest&) const = default;
    };
    // The scroll for a new selection (none when the pointer made it); updates the bookkeeping.
    std::optional<ScrollRequest> scrollForSelection(int index);

    // ---- pages ----
    void openPage(const SwitcherPage& page);
    void closePage();

    // ---- key commands ----
    void moveSelection(int delta);
    // Home and End: the first or the last row, on every tab.
    void selectEdgeRow(bool last);
    void handleHorizontalArrow(int delta);
    void handlePlusMinus(int delta);
    void switchToAdjacentSpace(int delta);
    void arrowSwitch(const SpaceTracker::SpaceInfo& target);
    void activateSelection(bool shift);
    void handleEscape();
    void appendSearchCharacter(const QString& character);
    void deleteSearchCharacter();
    void deleteSearchWord();
    void handleNumber(int digit);
    void handleCmdNumber(int digit);
    void openSelectionPage();
    void showOrCreateCurrentSpaceNotes();
    void openCurrentSpaceTextNote();
    void toggleSelectedSpaceInactive();
    void toggleHideDimmedSpaces();
    void switchToLastSpace();
    // The list's keys: every closure but Tab and space, autoFocus on, not a page.
    KeyEventHandling keyHandling();

    // ---- Windows-tab actions ----
    void performWindowRow(const WindowTabRow& row);
    void smartArrangeAfterClosing(const WindowGridLayout& layout);
    void manualArrangeAfterClosing(const WindowGridLayout& layout);
    void placeCurrentWindowAfterClosing(WindowTile tile);
    void editLayoutInSettings(const WindowGridLayout& layout);
    void saveCurrentWindowsAsLayout();
    void openLayoutsSettings();
    void closeRestoringFocus(std::function<void()> then);

signals:
    // Any change of state or of what the lists are computed from.
    void changed();
    void selectedIndexChanged(int index);
    // After the selection for the new tab is set.
    void viewModeChanged(PickerViewMode mode);
    void pageChanged();
    void scrollRequested(const wendlow::SpacePickerModel::ScrollRequest& request);
    // Scroll the list to its top without animation.
    void scrollToTopRequested();

private:
    void startShowing(const Setup& setup);
    // A selection made by a key: hover is ignored for a moment, the space bar follows.
    void selectRowByKey(int index);

    std::shared_ptr<SpacePickerLinks> links_;
    Setup setup_;
    int selectedIndex_ = 0;
    QString searchText_;
    PickerViewMode viewMode_ = PickerViewMode::spaces;
    std::optional<SwitcherPage> page_;
    mutable std::optional<QString> previousWindowTitle_;
    std::optional<qint64> selectionAfterEdit_;
    QDateTime lastKeyNav_;
    QDateTime openedAt_;
    std::optional<QPointF> lastHoverPointer_;
    bool selectionFromHover_ = false;
    QHash<int, QRectF> rowFrames_;
    int lastScrolledIndex_ = 0;
    int tourScrollTop_ = 0;
    QHash<qint64, QDateTime> lastVisitedBySpace_;
    bool firstShown_ = false;
};

}  // namespace wendlow
