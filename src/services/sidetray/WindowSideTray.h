#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/WindowTrayPlacement.h"
#include "services/sidetray/WindowSideTraySurfaces.h"
#include "services/windowlayout/WindowTrayPort.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <QVariantList>

#include <coroutine>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

namespace wendlow {

// The side tray of window pictures beside the open grid: one session from begin() to
// finish(expand), its capture, panel, backdrop, hover preview, placements and closes, and
// the recovery journal read once at the tiling manager's start. Main thread only; pictures
// are taken and blurred on worker queues and come back here, dropped when the session moved
// on. begin(), finish() and recoverFromJournal() are virtual so a test can record them.
// The window layer reaches it through WindowTrayPort once install() has run.
class WindowSideTray : public QObject, public WindowTrayPort {
    Q_OBJECT
public:
    static WindowSideTray& shared();
    // Makes the shared tray the one the window layer reaches, created on its first use there.
    // Called by whatever sets up the services, before the tiling manager starts.
    static void install();
    explicit WindowSideTray(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowSideTray() override;

    static constexpr double messageLifetime = 8;
    static const QString journalKey;
    static const QString introductionKey;
    static const QString usageSortKey;
    static const QString pasteboardType;
    static const QString noAccessMessage;
    static const QString noWindowsMessage;
    static const QString captureFailedMessage;
    static const QString closeFailedMessage;
    static const QString finishClosingMessage;

    // ---- State
    bool active() const override { return active_; }
    bool preparing() const override { return preparing_; }
    bool restoring() const override { return restoring_; }
    bool placing() const { return placing_; }
    const std::optional<QRectF>& screenFrame() const { return screenFrame_; }
    const QHash<quint32, TileWindow>& records() const { return records_; }
    const QList<WindowSideTrayCardEntry>& trayCards() const { return trayCards_; }
    const QHash<quint32, WindowTrayPlacement>& placed() const { return placed_; }
    const QSet<quint32>& sharpWindowIDs() const { return sharpWindowIDs_; }
    const QSet<quint32>& closing() const { return closing_; }
    QUuid session() const { return session_; }
    bool panelShown() const { return panelShown_; }
    bool backdropShown() const { return backdropShown_; }
    const QString& backdropMaskSignature() const { return backdropMaskSignature_; }
    const QList<QRect>& backdropHoles() const { return backdropHoles_; }
    // The area the backdrop covers (global, top-left); its picture may have fewer pixels.
    const QRectF& backdropFrame() const { return backdropFrame_; }
    int backdropRedraws() const { return backdropRedraws_; }
    const QImage& backdropImage() const { return backdropImage_; }
    std::optional<quint32> hoverWindowID() const { return hoverWindowID_; }
    bool reviewUnused() const { return reviewUnused_; }
    const QString& usageSort() const { return usageSort_; }
    // The last panel built (also without a panel view).
    const WindowSideTrayPanelLayout& lastPanel() const { return lastPanel_; }
    bool hasRecord(quint32 windowID) const { return active_ && records_.contains(windowID); }

    // ---- Session
    // Starts a session on the screen under the pointer; ignored unless idle.
    void begin() override;
    // Ends the session; with `expand` the placed windows grow into their cells of the whole
    // work area.
    void finish(bool expand) override;
    // Called once at the tiling manager's start: brings back windows an interrupted tray
    // left minimised, as the journal lists them.
    void recoverFromJournal() override;
    Async<void> restoreJournalWindows(QVariantList entries);

    // ---- Panel
    // Rebuilds the panel for the tray's cards on `screen`.
    void renderTray(const platform::ScreenInfo& screen, bool keepScroll);
    void usageSortChanged(int index);
    void unusedFilterChanged(bool on);
    void dismissIntroduction();
    void finishClicked();

    // ---- Placement
    // The frame of a unit cell on `screen`: the tray's grid area while the tray is on it.
    QRectF trayCellFrame(const platform::ScreenInfo& screen, const QRectF& fraction) const;
    void place(quint32 windowID, const platform::ScreenInfo& screen, const QRectF& frame, const QRectF& fraction);
    std::optional<quint32> hoveredCardWindowID() const override;
    void placeHoveredWindow(int index) override;
    // The keyboard route for a card that is not under the pointer (it has the keyboard's focus):
    // places its window in the open grid's cell `index`.
    void placeWindow(quint32 windowID, int index);
    void closeWindow(quint32 windowID, std::function<void()> completion);

    // ---- Backdrop
    void updateBackdropHoles() override;
    // The blurred copy of a screen picture: Gaussian of radius 6 × scale, edges clamped, same
    // size. Uses only its arguments (runs on a worker). Null for a null picture.
    static QImage blurredBackdropImage(const QImage& picture, double scale);

    // ---- Hover preview
    void showHoverPreview(const TileWindow& record, const QImage& picture, const QRectF& from);
    void hideHoverPreview(std::optional<quint32> windowID = std::nullopt);
    // Shows the current preview again (the grid's layout changed: the slot row follows).
    void reshowHoverPreview() override;
    // A fresh picture of the window at up to its full pixel size; null when none.
    void detailedHoverImage(const TileWindow& record, std::function<void(QImage)> done);

    void setSurfaces(WindowSideTraySurfaces* surfaces) { surfaces_ = surfaces; }
    WindowSideTraySurfaces* surfaces() const { return surfaces_; }
    // The screen whose frame is the session's, if it is still there.
    std::optional<platform::ScreenInfo> sessionScreen() const override;

signals:
    void activeChanged();
    // Anything the panel or the grid's drop view shows changed.
    void stateChanged();
    // The backdrop's holes changed (also when they are set for a new backdrop).
    void backdropHolesChanged();

protected:
    void setActive(bool active);
    platform::Platform& platform_;

private:
    // A placement under way: finishing waits for it.
    struct Run {
        bool done = false;
        std::vector<std::function<void()>> waiters;
        void complete() {
            done = true;
            auto w = std::move(waiters);
            for (auto& resume : w) resume();
        }
        auto wait() {
            struct Awaiter {
                Run& run;
                ResumeGuard guard{};
                bool await_ready() const noexcept { return run.done; }
                void await_suspend(std::coroutine_handle<> h) { run.waiters.push_back(guard.resumer(h)); }
                void await_resume() const noexcept {}
            };
            return Awaiter{*this};
        }
    };
    Async<void> capture(platform::ScreenInfo screen, QUuid session, QRectF area, CancelToken cancel);
    void captureFailed(const QString& reason);
    Async<void> runPlacement(std::shared_ptr<Run> run, QUuid session, TileWindow record, QRectF frame,
                             LayoutDisplay display, QRectF fraction, std::optional<WindowTrayPlacement> earlier,
                             bool wasSharp);
    Async<void> runFinish(std::shared_ptr<Run> pending, QList<WindowTrayPlacement> placements);
    Async<void> runClose(QUuid session, TileWindow record, std::function<void()> completion);
    void showMessage(const QString& text);
    void refresh();
    bool accessibilityTrusted() const;

    bool active_ = false;
    bool preparing_ = false;
    bool restoring_ = false;
    bool placing_ = false;
    std::optional<QRectF> screenFrame_;
    QHash<quint32, TileWindow> records_;
    QList<WindowSideTrayCardEntry> trayCards_;
    QSet<quint32> captureSources_;
    QSet<quint32> closing_;
    QHash<quint32, WindowTrayPlacement> placed_;
    std::shared_ptr<Run> placementTask_;
    QUuid session_ = QUuid::createUuid();
    CancelToken task_;
    bool panelShown_ = false;
    bool backdropShown_ = false;
    QRectF backdropFrame_;
    QImage backdropImage_;
    QString backdropMaskSignature_ = QStringLiteral("uninitialized");
    QList<QRect> backdropHoles_;
    int backdropRedraws_ = 0;
    QSet<quint32> sharpWindowIDs_;
    bool hoverShown_ = false;
    std::optional<quint32> hoverWindowID_;
    struct HoverContent {
        TileWindow record;
        QImage image;
        QRectF frame;
    };
    std::optional<HoverContent> hoverContent_;
    bool followsUsage_ = false;
    bool reviewUnused_ = false;
    QString usageSort_;
    WindowSideTrayPanelLayout lastPanel_;
    WindowSideTraySurfaces* surfaces_ = nullptr;
    std::unique_ptr<platform::Scheduler> captureQueue_;
    std::unique_ptr<platform::Scheduler> blurQueue_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
