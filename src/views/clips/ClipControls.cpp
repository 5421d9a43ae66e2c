/*
 * Lays out the play button, scrubber and time label in one row and ties them to a shared player
 * model. Input goes one way, from the button's click and the scrubber's drags into the model; the
 * model's change signals come back through refresh(), which updates the label and repaints the
 * other two. The button and scrubber keep no play state or time of their own and read the model
 * while painting. Each part holds the model weakly and checks it before use.
 */
#include "views/clips/ClipControls.h"

#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/clips/ClipPlayerModel.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace wendlow {

namespace {

// Draws the symbol of the action a click would take: pause while playing, play otherwise,
// including when the model is gone. The click itself is wired up by ClipControls.
class PlayPauseButton : public QAbstractButton {
public:
    explicit PlayPauseButton(ClipPlayerModel& model) : model_(&model) {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        trackKeyboardFocus(this);
        clickOnReturn(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawEllipse(QRectF(rect()));
        const bool playing = model_ && model_->isPlaying();
        SymbolImages::draw(p, QRectF(rect()), playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                           13, 600, Qt::white);
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 14);
    }

private:
    QPointer<ClipPlayerModel> model_;
};

// Turns a left-button drag into scrub() calls and a closing endScrub(). dragging_ is set from
// press to release, so moves or releases without a left press leave the model alone.
class Scrubber : public QWidget {
public:
    Scrubber(ClipPlayerModel& model, DynamicColor tint) : model_(&model), tint_(std::move(tint)) {
        setFixedHeight(24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double y = (height() - 4) / 2.0;
        p.setBrush(QColor(255, 255, 255, 56));
        p.drawRoundedRect(QRectF(0, y, width(), 4), 2, 2);
        const double progress = model_ ? model_->progress() : 0.0;
        p.setBrush(qColor(tint_));
        // At width 400 and progress 0.25 the fill is 100 wide. It never gets narrower than 4, the
        // room its two rounded ends of radius 2 need.
        p.drawRoundedRect(QRectF(0, y, std::max(4.0, width() * progress), 4), 2, 2);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return event->accept();
        dragging_ = true;
        scrubTo(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragging_) scrubTo(event);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (dragging_) {
            dragging_ = false;
            // The release point is sought first, since endScrub() may start playback again from
            // there.
            scrubTo(event);
            if (model_) model_->endScrub();
        }
        event->accept();
    }

private:
    void scrubTo(QMouseEvent* event) {
        event->accept();
        // A drag can run past either end of the bar; dragFraction() holds the result within 0 and
        // 1.
        if (model_) model_->scrub(ClipPlayerModel::dragFraction(event->position().x(), width()));
    }

    QPointer<ClipPlayerModel> model_;
    DynamicColor tint_;
    bool dragging_ = false;
};

}  // namespace

ClipControls::ClipControls(ClipPlayerModel& model, DynamicColor tint, QWidget* parent)
    : QWidget(parent), model_(&model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    playButton_ = new PlayPauseButton(model);
    scrubber_ = new Scrubber(model, std::move(tint));
    readout_ = new QLabel;
    readout_->setFont(settingsFont(11, 500, platform::FontDesign::MonospacedDigits));
    QPalette palette = readout_->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 204));
    readout_->setPalette(palette);
    readout_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(playButton_, 0, Qt::AlignVCenter);
    row->addWidget(scrubber_, 1, Qt::AlignVCenter);
    row->addWidget(readout_, 0, Qt::AlignVCenter);

    // Space presses the focused button (play/pause or close); the lightbox takes it otherwise.
    connect(playButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->togglePlayback();
    });
    // The three signals have the same signature, so one loop connects them all to refresh().
    for (auto signal : {&ClipPlayerModel::currentTimeChanged, &ClipPlayerModel::durationChanged,
                        &ClipPlayerModel::isPlayingChanged})
        connect(&model, signal, this, &ClipControls::refresh);
    refresh();
}

void ClipControls::refresh() {
    if (!model_) return;
    const QString time = ClipPlayerModel::clipTimeText(model_->currentTime(), model_->duration());
    if (readout_->text() != time) {
        readout_->setText(time);
        // The label is fixed to its text's size, so going from "9:59" to "10:00" widens it and the
        // scrubber, which alone has stretch, gives up the room.
        readout_->setFixedSize(readout_->sizeHint());
    }
    // Refreshed with every frame's time; the name changes (and is announced) only with the state.
    const QString action = model_->isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play");
    if (playButton_->accessibleName() != action) {
        playButton_->setToolTip(action);
        playButton_->setAccessibleName(action);
        announceNameChange(playButton_);
    }
    playButton_->update();
    scrubber_->update();
}

// Clicks anywhere on the bar stay on the bar.
void ClipControls::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ClipControls::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ClipControls::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace wendlow

#include "moc_ClipControls.cpp"
