#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace wendlow {

class SetupAppPicker;

// Orders, removes and adds the apps of one cell. Every change leaves through `update` with the
// whole new list; `done` asks the caller to close the popover.
class SetupCellAppsEditor : public QWidget {
    Q_OBJECT
public:
    SetupCellAppsEditor(const QStringList& apps, std::function<void(const QStringList&)> update,
                        std::function<void()> done, QWidget* parent = nullptr);

    const QStringList& apps() const { return apps_; }
    bool adding() const { return adding_; }
    // The picker is shown instead of the list.
    bool showsPicker() const { return adding_ || apps_.isEmpty(); }

    void moveUp(int position);
    void moveDown(int position);
    void remove(int position);
    void anyApp();
    void startAdding();
    void chose(const std::optional<QString>& bundleID);

private:
    void setApps(const QStringList& apps);
    void rebuild();
    QWidget* buildList();

    QStringList apps_;
    std::function<void(const QStringList&)> update_;
    std::function<void()> done_;
    bool adding_ = false;
    QWidget* current_ = nullptr;
};

}  // namespace wendlow
