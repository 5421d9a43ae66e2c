#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/SpaceWindowDefaults.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace wendlow {

// What a by-Space row shows for its Space, derived afresh from the tiling manager.
struct SpaceLayoutRowState {
    bool stored = false;                        // the Space has window defaults of its own
    SpaceWindowDefaults effective;              // its own, else the chosen grid and mode
    QString selectedID;                         // the layout found for it, else the effective id
    bool missing = false;                       // its own default names a layout that is gone
    std::optional<WindowGridLayout> shown;      // its layout, else (not stored) the last grid
    bool operator==(const SpaceLayoutRowState&) const = default;
};
SpaceLayoutRowState spaceLayoutRowState(const SpaceTracker::SpaceInfo& space);

// The Layouts page "By Space": one row per desktop Space, grouped by display, with its
// default layout, a picture of it, its editor and "Arrange when I enter". It keeps no state:
// every row is rebuilt from the tiling manager and the settings store.
class LayoutsBySpaceList : public QWidget {
    Q_OBJECT
public:
    LayoutsBySpaceList(QList<SpaceTracker::SpaceInfo> spaces, std::function<void(const WindowGridLayout&)> onEdit,
                       QWidget* parent = nullptr);

    // The actions of a row.
    void chooseDefault(const SpaceTracker::SpaceInfo& space, const QString& layoutID);
    void setArrangeOnEnter(const SpaceTracker::SpaceInfo& space, bool on);

    // Display headers and Space names shown now (for tests).
    QStringList headers() const { return headers_; }
    QList<qint64> rowSpaceIDs() const { return rowIDs_; }

private:
    void rebuild();
    QWidget* buildRow(const SpaceTracker::SpaceInfo& space);

    QList<SpaceTracker::SpaceInfo> spaces_;
    std::function<void(const WindowGridLayout&)> onEdit_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QStringList headers_;
    QList<qint64> rowIDs_;
};

}  // namespace wendlow
