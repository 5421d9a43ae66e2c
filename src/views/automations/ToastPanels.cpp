#include "views/automations/ToastPanels.h"

#include "views/common/AccessibleControls.h"

#include "views/automations/ToastContentView.h"
#include "views/common/Panel.h"

#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

namespace {

PanelStyle toastStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Notification;
    style.level = platform::WindowLevel::Status;
    style.takesFocus = false;
    style.shadow = true;
    // Outside the window manager: above full-screen windows, on every desktop, never focused.
    style.outsideWindowManager = true;
    style.shapeCornerRadius = ToastContentView::cornerRadius;
    return style;
}

MotionCurve fade(double seconds) { return MotionCurve::timed(CubicBezier::easeInOut(), seconds); }

}  // namespace

ToastPanels::ToastPanels(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

ToastPanels::~ToastPanels() {
    for (const QPointer<Panel>& panel : panels_) delete panel.data();
}

double ToastPanels::fittedHeight(const QString& message, const std::optional<QString>& icon, double width) {
    ToastContentView probe(message, icon);
    return probe.fittedHeight(int(std::lround(width)));
}

void ToastPanels::present(quint64 id, const QString& message, const std::optional<QString>& icon,
                          const QRectF& frame, double fadeSeconds) {
    auto* panel = new Panel(platform_, toastStyle());
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setObjectName(QStringLiteral("toast"));
    panel->setWindowTitle(message);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new ToastContentView(message, icon, panel);
    // Read out when shown: the panel never takes the focus, so nothing else would say it. A
    // notification, not an alert: a screen reader speaks a notification as it shows, from
    // whichever app, where an alert is read when its window takes the focus.
    setAccessibleRole(content, QAccessible::Notification);
    content->setAccessibleName(message);
    layout->addWidget(content);
    panel->setGeometry(frame.toAlignedRect());
    panels_.insert(id, panel);
    panel->fadeTo(0, fade(0));
    panel->orderFrontRegardless();
    panel->fadeTo(1, fade(fadeSeconds));
    announceAlert(content);
}

void ToastPanels::fadeOut(quint64 id, double fadeSeconds) {
    if (Panel* panel = panels_.value(id)) panel->fadeTo(0, fade(fadeSeconds));
}

void ToastPanels::close(quint64 id) {
    Panel* panel = panels_.take(id);
    if (!panel) return;
    panel->orderOut();
    panel->deleteLater();
}

}  // namespace wendlow

#include "moc_ToastPanels.cpp"
