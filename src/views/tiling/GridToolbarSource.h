#pragma once

#include "services/layoutmodel/WindowGridLayout.h"
#include "views/settingskit/SettingsRequest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace wendlow {

// What the grid toolbar reads and calls outside itself: the drag-to-tile controller, the
// tiling manager, the side tray and the settings window. The bodies here are the shipping
// behaviour; tests stand in a double that records the calls. `changed` follows every
// published value the toolbar draws from.
class GridToolbarSource : public QObject {
    Q_OBJECT
public:
    explicit GridToolbarSource(QObject* parent = nullptr);

    // ---- what the toolbar draws from ----
    // The layouts of a display's strip, in order.
    virtual QList<WindowGridLayout> stripLayouts(const std::optional<QString>& displayUUID);
    // The open grid's layout, else the chosen one.
    virtual WindowGridLayout shownLayout() const;
    virtual std::optional<WindowGridLayout> openGridLayout() const;
    virtual std::optional<WindowGridLayout> layout(const QString& id) const;
    // How many Spaces use the layout as their window default.
    virtual int spacesUsing(const QString& layoutID) const;
    virtual bool liveGridEditing() const;
    virtual bool hasGridChangesToSave() const;
    virtual bool helpPanelOpen() const;
    virtual bool plusTileActive() const;
    virtual bool busy() const;
    virtual bool trayOpen() const;
    virtual bool quickPickEnabled() const;
    virtual double gap() const;
    virtual QString saveChangesHelp() const;

    // ---- what the toolbar asks for ----
    virtual void selectLayout(const WindowGridLayout& layout);
    virtual void startNewGrid();
    virtual void deleteStripLayout(const WindowGridLayout& layout, const std::optional<QString>& displayUUID);
    virtual void endLiveGridEditing();
    virtual void saveEditedGrid();
    virtual void saveEditedGridAsCopy();
    virtual void smartArrangeGrid(const std::optional<QString>& displayUUID);
    virtual void setHelpPanelOpen(bool open);
    // Stores a whole-point gap; with the grid open, redraws it and moves its windows along.
    virtual void setGap(double gap);
    virtual void setQuickPickEnabled(bool on);
    virtual void openSideTray();
    virtual void returnToGrid();
    // Closes the grid and, 0.45 s later, opens the layout editor in the settings window.
    virtual void openLayoutEditor(const WindowLayoutRequest& request);

signals:
    void changed();
};

}  // namespace wendlow
