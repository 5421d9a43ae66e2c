#pragma once

#include "services/usage/AppTimeEntry.h"
#include "services/usage/SpaceTimeEntry.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace wendlow {

// One Space of the usage view: colour dot, name, active and idle bars, its time, its apps
// when unfolded and, for a Space that no longer exists, a delete button. It only draws
// what the usage view computed.
class SpaceTimeRowExpandable : public QWidget {
    Q_OBJECT
public:
    struct Values {
        qint64 spaceID = 0;
        QString spaceName;
        QColor spaceColor;
        bool isCurrent = false;
        bool isDeleted = false;
        SpaceTimeEntry entry;
        qint64 displayTime = 0;
        double activePercentage = 0;
        double totalPercentage = 0;
        bool showIdle = false;
        QList<AppTimeEntry> appEntries;
        std::function<void()> onDelete;  // none: no delete button
    };
    explicit SpaceTimeRowExpandable(Values values, QWidget* parent = nullptr);
    const Values& values() const { return values_; }
    bool showsApps() const { return showApps_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuildApps();

    Values values_;
    bool showApps_ = false;
    QWidget* appList_;
    QVBoxLayout* appLayout_;
};

// The bar of a row: the track, the hatched idle bar and the active bar over it.
class SpaceTimeBar : public QWidget {
    Q_OBJECT
public:
    SpaceTimeBar(QColor color, double active, double total, bool showIdle, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {120, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double active_;
    double total_;
    bool showIdle_;
};

}  // namespace wendlow
