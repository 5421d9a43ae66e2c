#pragma once

#include "platform/Platform.h"
#include "services/automations/ToastManager.h"
#include "views/common/Panel.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace wendlow {



// The toast manager's panels: each toast a never-focused panel outside the window manager,
// on every desktop at the status level, holding a `ToastContentView`.
class ToastPanels final : public QObject, public ToastPresenter {
    Q_OBJECT
public:
    explicit ToastPanels(platform::Platform& platform, QObject* parent = nullptr);
    ~ToastPanels() override;

    double fittedHeight(const QString& message, const std::optional<QString>& icon, double width) override;
    void present(quint64 id, const QString& message, const std::optional<QString>& icon, const QRectF& frame,
                 double fadeSeconds) override;
    void fadeOut(quint64 id, double fadeSeconds) override;
    void close(quint64 id) override;

    // The panel of an open toast; null when it has closed.
    Panel* panel(quint64 id) const { return panels_.value(id); }

private:
    platform::Platform& platform_;
    QHash<quint64, QPointer<Panel>> panels_;
};

}  // namespace wendlow
