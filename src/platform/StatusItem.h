#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace wendlow::platform {

// Where the item's image sits relative to its title.
enum class StatusImagePosition { imageOnly = 1, imageLeading = 7 };

// One run of the item's title: text, or an inline badge image (non-null `image`).
struct StatusTitleRun {
    QString text;
    QImage image;
    bool operator==(const StatusTitleRun&) const = default;
};

// Everything the item shows at once.
struct StatusItemContent {
    QImage image;                  // null: no image
    bool imageIsTemplate = false;  // a black shape for the host to tint
    StatusImagePosition imagePosition = StatusImagePosition::imageLeading;
    QList<StatusTitleRun> title;
    QString toolTip;
    bool operator==(const StatusItemContent&) const = default;

    // The title's text runs joined.
    QString plainTitle() const;
};

// A frame of the icon's pulse: the icon scaled and turned (radians) about its centre.
struct StatusPulseFrame {
    double scale = 1.0;
    double rotation = 0.0;
    bool operator==(const StatusPulseFrame&) const = default;
};

// The app's item in the desktop's status area. Shown once `show()` is called; it appears
// whenever a host is there (also one that starts later).
class StatusItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void show() = 0;
    virtual void setContent(const StatusItemContent& content) = 0;
    virtual const StatusItemContent& content() const = 0;
    // The icon drawn with a pulse frame; none: the icon at rest.
    virtual void setPulseFrame(std::optional<StatusPulseFrame> frame) = 0;
    // The item's rectangle in global coordinates, when the host tells it.
    virtual std::optional<QRect> anchorGeometry() const = 0;
    // True while a host shows the item.
    virtual bool isAvailable() const = 0;
    // Whether the host shows only one small square icon (a tray), not an icon and a title.
    virtual bool showsSquareIcon() const { return false; }

signals:
    // A click on the item with the button that made it.
    void clicked(Qt::MouseButton button);
    void availabilityChanged(bool available);
};

// The square icon a status area shows for `content`: its image fitted in with its aspect
// kept; without one, the title's lead (its badges side by side, else its first character);
// null when there is nothing to draw. Template images are tinted with `templateTint`.
QImage trayIconImage(const StatusItemContent& content, int side, const QColor& templateTint,
                     std::optional<StatusPulseFrame> pulse = std::nullopt);

// A blank tray icon docked as soon as the application object exists, before the desktop is
// opened and what the icon shows is known: the status area makes room for it while the start
// goes on, and the first QtStatusItem shown takes it over and draws into it. One at a time;
// an icon nobody took goes with this object, which must go before the QApplication does.
class TrayIconAhead {
public:
    TrayIconAhead();
    ~TrayIconAhead();
    TrayIconAhead(const TrayIconAhead&) = delete;
    TrayIconAhead& operator=(const TrayIconAhead&) = delete;

    // The icon docked ahead, for its new owner; null when there is none or it was taken.
    static std::unique_ptr<QSystemTrayIcon> take();

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

// The status item of a Qt tray icon: StatusNotifierItem where a watcher runs, else XEmbed.
// Such hosts show one square icon and a tooltip, so the title shows only through them.
// Needs a QApplication.
class QtStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    void show() override;
    void setContent(const StatusItemContent& content) override;
    const StatusItemContent& content() const override { return content_; }
    void setPulseFrame(std::optional<StatusPulseFrame> frame) override;
    std::optional<QRect> anchorGeometry() const override;
    bool isAvailable() const override;
    bool showsSquareIcon() const override { return true; }

    static constexpr int iconSide = 64;

private:
    void sendIcon();

    std::unique_ptr<QSystemTrayIcon> tray_;
    QObject* keys_ = nullptr;  // the icon window's key handling
    StatusItemContent content_;
    std::optional<StatusPulseFrame> pulse_;
    QImage sentIcon_;
    QString sentToolTip_;
};

}  // namespace wendlow::platform
