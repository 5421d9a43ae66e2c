#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// Places newly opened windows of other apps into the cell of the current layout that names
// their app, and raises them. Window control's signals stand for the per-app observers: an
// app launched with windows gives launching placements, a later window of a watched app a
// placement that is not launching. Silent apart from one "[AutoPlace]" line per placed
// window. start and refresh are virtual so a test can record them.
class WindowAutoPlacer : public QObject {
    Q_OBJECT
public:
    static WindowAutoPlacer& shared();
    explicit WindowAutoPlacer(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowAutoPlacer() override = default;

    // Follows window control's signals (once), then refreshes.
    virtual void start();
    // Watches every running app while tiling and automatic placement are on and windows may
    // be controlled; watches none otherwise.
    virtual void refresh();
    bool isStarted() const { return started_; }

    // Settles, checks, chooses a free cell of the window's app on its display and moves the
    // window there through the tiling manager.
    Async<void> place(platform::WindowHandle element, qint64 pid, bool launching);

    // The cell for a window of `bundleID`: the first of the app's cells no occupied frame
    // occupies, else (with `everyWindow`) the least occupied one; none when the app has no
    // cell or placement is off.
    static std::optional<int> chooseCell(const QString& bundleID, bool enabled, bool everyWindow,
                                         const QMap<int, QStringList>& apps, const QList<QRectF>& cellFrames,
                                         const QList<QRectF>& occupied);

    struct Claim {
        QString bundleID;
        QRectF frame;
        std::int64_t untilMs = 0;  // monotonic
    };
    const QSet<qint64>& observed() const { return observed_; }
    const QList<quint32>& handled() const { return handled_; }
    const QHash<quint32, Claim>& claims() const { return claims_; }

    static constexpr int handledTrimAt = 200;
    static constexpr int handledTrimCount = 100;
    static constexpr std::int64_t claimLifetimeMs = 3000;

protected:
    platform::Platform& platform_;

private:
    bool placementOn() const;
    void observe(const platform::RunningApp& app, const QList<platform::WindowHandle>& windows, bool launching);
    void schedulePlacement(const platform::WindowHandle& element, qint64 pid, bool launching);
    bool isWindowOnScreen(quint32 id) const;

    bool started_ = false;
    QSet<qint64> observed_;
    QList<quint32> handled_;
    QHash<quint32, Claim> claims_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
