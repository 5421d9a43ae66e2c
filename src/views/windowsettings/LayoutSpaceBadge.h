#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>
#include <QWidget>

namespace wendlow {

// A Space's number on its display in white on a rounded square of the Space's colour, at any
// size (the layout editor's chips and picker rows).
class LayoutSpaceBadge : public QWidget {
    Q_OBJECT
public:
    LayoutSpaceBadge(const SpaceTracker::SpaceInfo& space, int side, double cornerRadius, double fontPoints,
                     QWidget* parent = nullptr);
    // The Space's colour from the settings store, opaque.
    static QColor spaceColor(const SpaceTracker::SpaceInfo& space);
    // The Space's name from the settings store.
    static QString spaceName(const SpaceTracker::SpaceInfo& space);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString number_;
    QColor fill_;
    double radius_;
    double points_;
};

}  // namespace wendlow
