#pragma once

#include "services/windowlayout/GridTour.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <optional>

class QHBoxLayout;
class QLabel;
class QSlider;

namespace wendlow {

class GridTipsDrawer;
class GridToolbarSource;
class SelectionSlide;
class ToolbarControl;

// The grid toolbar under the open grid on one screen: the mode control, the layout strip with
// its "+" tile, All and pencil buttons, the save control, Smart arrange and the chevron of
// the second row (Grid/Windows, the gap slider, "Pick windows"); the "?" button beside the
// card and the tips column behind it. It keeps only view state; every action goes to its
// source, the popup or the tour.
class WindowLayoutCarousel : public QWidget {
    Q_OBJECT
    // How far the second row is shown: 0 folded away … 1 fully shown (a spring may overshoot).
    Q_PROPERTY(double rowPresence READ rowPresence WRITE setRowPresence)
public:
    // `source` is not owned; none: a shipping one owned by the toolbar.
    explicit WindowLayoutCarousel(std::optional<QString> displayUUID, GridToolbarSource* source = nullptr,
                                  QWidget* parent = nullptr);
    ~WindowLayoutCarousel() override;

    static const QString moreOpenKey;
    static const QString sidebarRememberedKey;
    // The edit mode's segment: the word and the key held for it.
    static QString editModeText();

    const std::optional<QString>& displayUUID() const { return displayUUID_; }
    const std::optional<QString>& hoveredButton() const { return hoveredButton_; }
    const std::optional<QString>& hoveredTile() const { return hoveredTile_; }
    const std::optional<QString>& confirmingDelete() const { return confirmingDelete_; }

    // Stored, shared by every toolbar and kept across launches.
    static bool moreOpen();
    // The tour's current step points at the second row.
    static bool tourPointsAtMore();
    bool trayOpen() const;
    // The second row: opened by the user, or forced open by the tray or the tour.
    bool secondRowShown() const;
    bool secondRowForced() const;
    // The manager is busy or the tray is open.
    bool locked() const;
    // The question above the tab while a delete waits; none otherwise.
    std::optional<QString> deleteQuestion() const;

    // ---- actions ----
    void stopGridEditing();
    void toggleMoreOptions();
    void showGrid();
    void showWindowsSidebar();
    void showTour();
    void toggleTipsDrawer();
    void selectLayout(const WindowGridLayout& layout);
    void toggleAllLayouts();
    void editLayout(const std::optional<WindowGridLayout>& layout);
    void askDelete(const WindowGridLayout& layout);
    void confirmDelete(const WindowGridLayout& layout);
    void keepLayout();
    // The save control's menu ("Save changes", "Save as copy"); from the keyboard with its
    // first item active, so the arrows and Return pick.
    void openSaveMenu(bool fromKeyboard);
    // The slider moved to `value`.
    void gapSliderMoved(double value);
    // Pointer over a tile, or off it (none).
    void setHoveredTile(const QString& id, bool inside);

    // ---- what others read ----
    // The tour's targets in this view's coordinates.
    TourFrames tourFrames() const;
    // What is drawn: the card, the "?" button and the tips column.
    QRegion visibleRegion() const;
    QRect cardRect() const;
    // A control by its accessible name (the first one), for tests and the tour.
    QWidget* control(const QString& accessibleName) const;
    QList<QString> stripIDs() const { return stripIDs_; }
    QRect allButtonFrame() const;
    GridTipsDrawer* tipsColumn() const { return column_; }
    // Where the selection pills are drawn now, in the toolbar's coordinates: the mode control's,
    // the view pills' and the strip's.
    std::optional<QRectF> modePill() const;
    std::optional<QRectF> viewPill() const;
    std::optional<QRectF> stripSelection() const;

    double rowPresence() const { return rowPresence_; }
    void setRowPresence(double presence);

signals:
    // The drawn area changed (its window cuts its shape from it).
    void visibleRegionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildStrip();
    void refresh();
    void relayout();
    void reportTourFrames();
    void setHoveredButton(const QString& id, bool inside);
    ToolbarControl* makeControl(const QString& name, const QString& hoverID, const QSize& size);
    QWidget* separator();
    // A named group of options that read and walk (arrows) as radio buttons.
    void radioGroup(QWidget* group, const QString& name, const QList<ToolbarControl*>& options);
    void orderTabChain();
    // The layout whose tile, or one of its buttons, has the keyboard focus.
    std::optional<QString> tileWithFocus() const;
    void showTileOverlays(const WindowGridLayout& layout);
    WindowGridLayout shownLayout() const;
    bool tileSelected(const WindowGridLayout& layout) const;
    QWidget* tourPart(const QString& id) const;
    void slideSelections();
    std::optional<QRectF> inToolbar(const SelectionSlide* slide, const QWidget* canvas) const;

    std::optional<QString> displayUUID_;
    GridToolbarSource* source_ = nullptr;
    std::optional<QString> hoveredButton_;
    std::optional<QString> hoveredTile_;
    std::optional<QString> confirmingDelete_;
    // The tile the keyboard is on (the tile or one of its buttons); its buttons show as for the
    // pointer.
    std::optional<QString> keyboardTile_;
    bool buildingStrip_ = false;
    QList<QString> stripIDs_;
    QList<WindowGridLayout> strip_;
    TourFrames reported_;
    QPointer<QWindow> reportedWindow_;
    bool reportPending_ = false;

    GridTipsDrawer* column_ = nullptr;
    QWidget* card_ = nullptr;
    QWidget* mainRow_ = nullptr;
    QWidget* modeControl_ = nullptr;
    ToolbarControl* placeSegment_ = nullptr;
    ToolbarControl* editSegment_ = nullptr;
    QWidget* stripBox_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    ToolbarControl* allButton_ = nullptr;
    ToolbarControl* saveControl_ = nullptr;
    // The arrow end of the save control, a button of its own so the keyboard reaches the menu.
    ToolbarControl* saveMenuButton_ = nullptr;
    ToolbarControl* arrangeButton_ = nullptr;
    ToolbarControl* moreButton_ = nullptr;
    QWidget* moreRow_ = nullptr;
    ToolbarControl* gridPill_ = nullptr;
    ToolbarControl* windowsPill_ = nullptr;
    QWidget* viewPills_ = nullptr;
    QSlider* gapSlider_ = nullptr;
    QLabel* gapValue_ = nullptr;
    QWidget* pickSeparator_ = nullptr;
    ToolbarControl* pickSwitch_ = nullptr;
    ToolbarControl* tipsButton_ = nullptr;
    QHash<QString, QWidget*> tileOverlays_;
    ToolbarControl* plusTile_ = nullptr;
    SelectionSlide* modeSlide_ = nullptr;
    SelectionSlide* viewSlide_ = nullptr;
    SelectionSlide* stripSlide_ = nullptr;
    double rowPresence_ = 0;
    double rowTarget_ = 0;
};

}  // namespace wendlow
