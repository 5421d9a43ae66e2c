#pragma once

#include "platform/KeyEvents.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

// What a step of the switcher tour points at. Raw values are the case names.
enum class SwitcherTourKind { search, numbers, spaceKey, page, windowsTab, layouts, pills, bottom };

QString switcherTourKindRawValue(SwitcherTourKind kind);
std::optional<SwitcherTourKind> switcherTourKindFromRawValue(const QString& raw);

struct SwitcherTourStep {
    SwitcherTourKind kind;
    QString title;
    QString body;
    QStringList keys;  // key caps; "sf:" + a symbol name draws that symbol
    std::optional<QString> keysCaption;
    std::optional<SwitcherTourKind> requiredKind;  // shown only while that kind was not skipped
};

// Raising the token asks every tour target of the switcher to report its frame again.
class SwitcherTourMeasure : public QObject {
    Q_OBJECT
public:
    static SwitcherTourMeasure& shared();
    explicit SwitcherTourMeasure(platform::Platform& platform, QObject* parent = nullptr);
    int token() const { return token_; }
    void raise();

signals:
    void tokenChanged(int token);

private:
    int token_ = 0;
};

// The floating panel that holds the tour's card, made by the views. The tour moves it and
// fades it out; it never takes the keyboard.
class SwitcherTourCardPanel {
public:
    virtual ~SwitcherTourCardPanel() = default;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animated) = 0;
    // Fades out over 0.18 s and goes away; the tour has let go of it.
    virtual void fadeOutAndClose() = 0;
};

// Where the card stands beside the switcher, in global coordinates (origin top left, y down).
struct SwitcherTourCardPlacement {
    QRectF frame;
    bool onRight = true;
    double nubY = 40;  // the pointer tip's distance below the card's top edge
};

// The guided tour of the quick switcher: eight steps over the open switcher, each pointing
// at a part of it through the frames the switcher reports under string ids. It changes the
// switcher only through `handler`, and takes the app's keys while it runs.
class SwitcherTour : public QObject {
    Q_OBJECT
public:
    enum class Action { showSpacesTab, selectFirstSpace, openSpacePage, closePage, showWindowsTab, revealBottom };

    static constexpr double startDelay = 0.5;
    static constexpr double tickInterval = 0.2;
    static constexpr double skipAfter = 0.9;
    static constexpr double typedSlack = 0.05;
    static constexpr QSizeF cardSize{316, 280};
    static constexpr const char* seenKey = "switcher.tourSeen.v1";
    static constexpr const char* onboardedKey = "hasCompletedOnboarding";

    static SwitcherTour& shared();
    explicit SwitcherTour(platform::Platform& platform, QObject* parent = nullptr);
    ~SwitcherTour() override;

    static const QList<SwitcherTourStep>& steps();

    // Installed by the switcher each time its view is shown: performs an action and answers
    // whether it could. A missing handler counts as refusing.
    std::function<bool(Action)> handler;
    // Installed by the views: the visible switcher window's frame in global coordinates, none
    // while it is missing or hidden.
    std::function<std::optional<QRectF>()> switcherWindowFrame;
    // Installed by the views: whether the onboarding window is on screen.
    std::function<bool()> onboardingWindowVisible;
    // Installed by the views: makes the card's panel at a frame, transparent, then fades it in.
    std::function<std::unique_ptr<SwitcherTourCardPanel>(const QRectF& frame)> makeCardPanel;

    // Frames of the switcher's tour targets by id, in the panel's coordinates.
    QHash<QString, QRectF> targets;
    bool replayRequested = false;

    bool active() const { return active_; }
    int stepIndex() const { return stepIndex_; }
    std::optional<QRectF> hole() const { return hole_; }
    bool cardOnRight() const { return cardOnRight_; }
    double nubY() const { return nubY_; }
    const QSet<SwitcherTourKind>& skipped() const { return skipped_; }
    bool startPending() const { return startPending_; }
    SwitcherTourCardPanel* cardPanel() const { return cardPanel_.get(); }

    const SwitcherTourStep& currentStep() const;
    int displayCount() const;
    int displayNumber() const;

    // Schedules the start 0.5 s later when a replay was asked for, or when onboarding is done,
    // the tour was not seen and the onboarding window is not up. Clears the replay request.
    virtual void startIfUnseen();
    // Ends the tour without marking it seen.
    virtual void stop();
    // Leaves the current step, performing its action.
    void advance();
    // The card's "Skip" and the Escape key: marks the tour seen and ends it.
    void skip();
    // Recomputes the hole for the current step and moves the card.
    virtual void updateHole();
    // The key filter: whether the key is consumed.
    bool handleKey(const platform::KeyEventInfo& key);
    // Every 0.2 s while running: re-measures and skips a step whose target stayed missing.
    void tick();

    // The hole of a step over the reported frames; none when its target is not on screen.
    static std::optional<QRectF> targetRect(SwitcherTourKind kind, const QHash<QString, QRectF>& targets);
    // The card beside the switcher window `window` on a screen of visible frame `visible`, for
    // a hole in the window's own coordinates.
    static SwitcherTourCardPlacement cardPlacement(const QRectF& window, const QRectF& visible, const QRectF& hole);

signals:
    void activeChanged();
    void stepChanged();
    void holeChanged();
    void cardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginAfterDelay(bool replay, std::int64_t scheduledAt);
    void begin();
    void goToStep(int start);
    void placeCard();
    void markSeen();
    bool perform(Action action);
    bool switcherVisible() const;
    bool isHidden(const SwitcherTourStep& step) const;
    std::int64_t nowMs() const;
    void setFilterInstalled(bool installed);

    platform::Platform& platform_;
    bool active_ = false;
    int stepIndex_ = 0;
    std::optional<QRectF> hole_;
    bool cardOnRight_ = true;
    double nubY_ = 40;
    QSet<SwitcherTourKind> skipped_;
    std::int64_t enteredAt_ = 0;
    platform::Scheduler::TimerId timer_ = 0;
    bool startPending_ = false;
    std::optional<std::int64_t> lastKeyAt_;  // key-downs the app saw while a start was pending
    bool filterInstalled_ = false;
    const QEvent* lastEvent_ = nullptr;
    qint64 lastEventStamp_ = -1;
    bool lastEventConsumed_ = false;
    std::unique_ptr<SwitcherTourCardPanel> cardPanel_;
};

inline size_t qHash(SwitcherTourKind kind, size_t seed = 0) { return ::qHash(int(kind), seed); }

}  // namespace wendlow
