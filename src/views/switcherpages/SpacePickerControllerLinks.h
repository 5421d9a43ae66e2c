#pragma once

#include "views/switcher/SpacePickerLinks.h"

#include <QPointer>

namespace wendlow {

class SpacePickerWindowController;

// The switcher's list wired to the app: its controller, the space bar, usage, notes, the
// tiling manager and the settings window. One per showing; its delayed calls outlive the
// panel, so it holds the controller weakly.
class SpacePickerControllerLinks : public SpacePickerLinks {
public:
    SpacePickerControllerLinks(SpacePickerWindowController& controller, std::function<void()> onDismiss);

    void dismiss() override;
    void setSwitchingViaPicker() override;
    void setRestoreFocusOnClose() override;
    void setArrowNavActive(bool active) override;
    void refocusPanel() override;
    QString previousAppName() const override;
    QString previousWindowTitle() const override;

    bool isSpaceBarVisible() const override;
    void setSpaceBarFilterText(const QString& text) override;
    void setSpaceBarHighlightedSpaceID(qint64 spaceID) override;

    QHash<qint64, QDateTime> lastLeftDates() const override;

private:
    QPointer<SpacePickerWindowController> controller_;
    std::function<void()> onDismiss_;
};

}  // namespace wendlow
