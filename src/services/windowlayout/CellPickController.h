#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/windowlayout/CellPickFactory.h"
#include "services/windowlayout/CellPickModel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace wendlow {

class CancelToken;

// The cell picker: invisible launchers over the open grid's cell badges, and the panel a
// launcher opens beside its badge to fill that cell from a searchable list of the screen's
// windows. It knows nothing of layouts or placement: callers give the launchers, the cell,
// the screen and what to do on a click and on a choice. Main thread only.
class CellPickController : public QObject {
    Q_OBJECT
public:
    static CellPickController& shared();
    explicit CellPickController(platform::Platform& platform, QObject* parent = nullptr);
    ~CellPickController() override;

    // One launcher.
    struct Circle {
        QString key;   // names the launcher across updates: grid panel index "-" cell index
        qint64 cell = 0;
        QRectF frame;  // the cell's badge, global top-left coordinates
        platform::ScreenInfo screen;
    };

    static constexpr double panelWidth = 352;
    static constexpr double panelHeight = 372;
    static constexpr double rowHeight = 46;

    // Opens the picker for `cell` beside the badge `frame` on `screen`; an open picker is
    // replaced at once. `onChoose` gets the chosen row after the picker closed.
    void open(qint64 cell, const platform::ScreenInfo& screen, const QRectF& frame,
              std::function<void(const CellPickRow&)> onChoose, quint32 timestamp = 0);
    // Closes an open picker, fading it out when `animated`; nothing when none is open.
    void close(bool animated);
    bool isOpen() const { return model_ != nullptr; }
    // Shows, moves and removes launchers so that exactly `circles` have one.
    void showLaunchers(const QList<Circle>& circles, std::function<void(const Circle&)> action);
    void hideLaunchers();
    // The picker panel or a launcher.
    bool ownsWindow(const QWindow* window) const;

    // Told true after a picker opened and false after it closed.
    std::function<void(bool)> openChanged;

    // The open picker's model and cell; none while closed.
    CellPickModel* model() const { return model_.get(); }
    const std::optional<qint64>& openCell() const { return openCell_; }
    QStringList launcherKeys() const { return launchers_.keys(); }
    CellPickLauncherSurface* launcher(const QString& key) const;

    // Where the panel opens for a badge: right of it, else left of it, else centred on it,
    // inside the visible frame.
    static QRectF panelFrame(const QRectF& visibleFrame, const QRectF& badge);
    // The unit point of the panel toward the badge (y from the top), each in 0…1.
    static QPointF anchor(const QRectF& panel, const QRectF& badge);

    // The views; the app installs them. Not owned.
    void setFactory(CellPickFactory* factory) { factory_ = factory; }
    CellPickFactory* factory() const { return factory_; }

private:
    void loadRows(const platform::ScreenInfo& screen, CellPickModel* model);
    void outsideClick(const platform::GlobalInputEvent& event);

    platform::Platform& platform_;
    CellPickFactory* factory_ = nullptr;
    std::shared_ptr<CellPickPanelSurface> panel_;
    std::shared_ptr<CellPickModel> model_;
    std::shared_ptr<CancelToken> loadTask_;
    platform::GlobalInputMonitor::SubscriptionId monitor_ = 0;
    QHash<QString, std::shared_ptr<CellPickLauncherSurface>> launchers_;
    std::optional<qint64> openCell_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
