#include "platform/StatusItem.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QWidget>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <functional>

namespace wendlow::platform {

QString StatusItemContent::plainTitle() const {
    QString text;
    for (const StatusTitleRun& run : title)
        if (run.image.isNull()) text += run.text;
    return text;
}

namespace {

QImage tinted(const QImage& source, const QColor& tint) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), tint);
    return out;
}

// The badges of the title side by side, 3 apart in the badges' own pixels.
QImage badgeRow(const QList<StatusTitleRun>& title) {
    QList<QImage> badges;
    for (const StatusTitleRun& run : title)
        if (!run.image.isNull()) badges << run.image;
    if (badges.isEmpty()) return {};
    int width = 0, height = 0;
    for (const QImage& b : badges) {
        width += b.width();
        height = std::max(height, b.height());
    }
    const int gap = std::max(1, badges.first().height() * 3 / 16);
    width += gap * int(badges.size() - 1);
    QImage row(width, height, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter p(&row);
    int x = 0;
    for (const QImage& b : badges) {
        p.drawImage(QPoint(x, (height - b.height()) / 2), b);
        x += b.width() + gap;
    }
    return row;
}

// The first character the user sees of the title's text (an emoji with its modifiers).
QString leadCharacter(const QList<StatusTitleRun>& title) {
    for (const StatusTitleRun& run : title) {
        if (!run.image.isNull()) continue;
        const QString text = run.text.trimmed();
        if (text.isEmpty()) continue;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        const qsizetype end = finder.toNextBoundary();
        return text.left(end > 0 ? end : text.size());
    }
    return {};
}

}  // namespace

QImage trayIconImage(const StatusItemContent& content, int side, const QColor& templateTint,
                     std::optional<StatusPulseFrame> pulse) {
    QImage source;
    if (!content.image.isNull())
        source = content.imageIsTemplate ? tinted(content.image, templateTint) : content.image;
    else
        source = badgeRow(content.title);

    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (pulse) {
        p.translate(side / 2.0, side / 2.0);
        p.rotate(pulse->rotation * 180.0 / M_PI);
        p.scale(pulse->scale, pulse->scale);
        p.translate(-side / 2.0, -side / 2.0);
    }
    if (!source.isNull()) {
        const QSizeF fitted = QSizeF(source.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
        p.drawImage(QRectF((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(), fitted.height()),
                    source);
        return icon;
    }
    const QString lead = leadCharacter(content.title);
    if (lead.isEmpty()) return {};
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(side * 0.8));
    p.setFont(font);
    p.setPen(templateTint);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, lead);
    return icon;
}

namespace {
TrayIconAhead* g_trayIconAhead = nullptr;
}  // namespace

TrayIconAhead::TrayIconAhead() {
    if (g_trayIconAhead || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    g_trayIconAhead = this;
    QPixmap blank(QtStatusItem::iconSide, QtStatusItem::iconSide);
    blank.fill(Qt::transparent);
    icon_ = std::make_unique<QSystemTrayIcon>(QIcon(blank));
    icon_->setToolTip(QStringLiteral("Wendlow"));
    icon_->show();
    // The dock request leaves now, not when the loop first turns after the desktop is open.
    QGuiApplication::sync();
}

TrayIconAhead::~TrayIconAhead() {
    if (g_trayIconAhead == this) g_trayIconAhead = nullptr;
}

std::unique_ptr<QSystemTrayIcon> TrayIconAhead::take() {
    return g_trayIconAhead ? std::move(g_trayIconAhead->icon_) : nullptr;
}

namespace {
// The keys of the tray's own icon window. An XEmbed host that hands its icons the keyboard
// (the XEmbed focus messages) or a window manager's focus reaches the icon's window, which
// Qt's icon leaves to the mouse: Return, Enter and Space press it as a left click does, the
// menu key and Shift+F10 as a right click. A host of StatusNotifierItems asks through
// Activate instead, which arrives as the click itself.
class TrayIconKeys : public QObject {
public:
    explicit TrayIconKeys(QtStatusItem* item) : QObject(item) {}
    std::function<void(Qt::MouseButton)> press;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Show) return false;
        if (!watched->isWidgetType() || !watched->inherits("QSystemTrayIconSys")) return false;
        auto* icon = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            // Named to assistive tools for the app, as the icon of a StatusNotifierItem is.
            if (icon->accessibleName().isEmpty()) icon->setAccessibleName(QGuiApplication::applicationDisplayName());
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool open = mods == Qt::NoModifier &&
                          (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        const bool menu = (mods == Qt::NoModifier && key->key() == Qt::Key_Menu) ||
                          (mods == Qt::ShiftModifier && key->key() == Qt::Key_F10);
        if (!open && !menu) return false;
        if (!key->isAutoRepeat() && press) press(open ? Qt::LeftButton : Qt::RightButton);
        return true;
    }
};
}  // namespace

QtStatusItem::QtStatusItem(QObject* parent) : StatusItem(parent) {}

QtStatusItem::~QtStatusItem() {
    if (keys_) qApp->removeEventFilter(keys_);
}

void QtStatusItem::show() {
    if (tray_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    tray_ = TrayIconAhead::take();
    if (!tray_) tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: emit clicked(Qt::LeftButton); break;
        case QSystemTrayIcon::Context: emit clicked(Qt::RightButton); break;
        case QSystemTrayIcon::MiddleClick: emit clicked(Qt::MiddleButton); break;
        default: break;
        }
    });
    auto* keys = new TrayIconKeys(this);
    keys->press = [this](Qt::MouseButton button) { emit clicked(button); };
    // Qt makes the icon's window whenever a host appears, so it is watched for by its class.
    qApp->installEventFilter(keys);
    keys_ = keys;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->inherits("QSystemTrayIconSys") && shown->accessibleName().isEmpty())
            shown->setAccessibleName(QGuiApplication::applicationDisplayName());
    sendIcon();
    // Qt docks the icon whenever a host appears, also one that starts later.
    tray_->show();
    // The loop turns until the server has answered, so the icon is drawn now (the host may have
    // embedded it already, when it was docked ahead) rather than after the rest of the start.
    QGuiApplication::sync();
}

void QtStatusItem::setContent(const StatusItemContent& content) {
    content_ = content;
    sendIcon();
}

void QtStatusItem::setPulseFrame(std::optional<StatusPulseFrame> frame) {
    pulse_ = frame;
    sendIcon();
}

void QtStatusItem::sendIcon() {
    if (!tray_) return;
    const QColor tint = QGuiApplication::palette().color(QPalette::WindowText);
    const QImage icon = trayIconImage(content_, iconSide, tint, pulse_);
    // A host redraws and relays every icon it is sent; a pomodoro tick changes only the tooltip.
    if (!icon.isNull() && icon != sentIcon_) {
        sentIcon_ = icon;
        tray_->setIcon(QIcon(QPixmap::fromImage(icon)));
    }
    QString tip = content_.toolTip.isEmpty() ? content_.plainTitle().trimmed() : content_.toolTip;
    if (tip.isEmpty()) tip = QStringLiteral("Wendlow");
    if (tip != sentToolTip_) {
        sentToolTip_ = tip;
        tray_->setToolTip(tip);
    }
}

std::optional<QRect> QtStatusItem::anchorGeometry() const {
    if (!tray_) return std::nullopt;
    const QRect r = tray_->geometry();
    if (!r.isValid() || r.isEmpty()) return std::nullopt;
    return r;
}

bool QtStatusItem::isAvailable() const { return tray_ && QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace wendlow::platform

#include "moc_StatusItem.cpp"
