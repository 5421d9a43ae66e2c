/*
 * Builds the first onboarding page and runs its entrance, its logo and the two overlays that open
 * above it. The constructor lays out the eyebrow, title, cards and footer, and decides once
 * whether the intro plays; the first show then starts the timed entrances. The logo and the
 * overlays lie outside the layouts, so the page sets their geometry itself, again on each resize.
 * Cards call back into the page to open a feature sheet or a lightbox, and opening or closing
 * either updates whether the cards' clips count as covered.
 */
#include "views/onboarding/WelcomePage.h"
#include "views/common/KeyText.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/Tone.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/FeatureSheet.h"
#include "views/clips/LightboxView.h"
#include "views/clips/LoopingVideoView.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/WelcomeCard.h"
#include "views/onboarding/WelcomeLogo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Shared by all pages in the process. It is read when a page is constructed and set when one is
// first shown, so pages built after that skip the intro.
bool gIntroPlayed = false;


// Out of sight until the intro brings it in.
void hideUntilShown(QWidget* w) { w->setGraphicsEffect(new EntranceEffect(QPointF(), w)); }

}  // namespace

bool WelcomePage::introPlayed() { return gIntroPlayed; }
void WelcomePage::resetIntroPlayedForTesting() { gIntroPlayed = false; }

// Seconds for each part of a card, matched to the fields by position. With the intro, the first
// part of the Spaces card enters at 2.85 s and that of the other card at 2.97 s, 0.12 s later;
// without it every delay is 0.
WelcomePage::CardDelays WelcomePage::cardDelays(WelcomeArea area, bool intro) {
    if (!intro) return {0, 0, 0, 0, 0};
    if (area == WelcomeArea::Spaces) return {2.85, 3.0, 3.3, 3.6, 4.6};
    return {2.97, 3.0, 3.95, 5.2, 4.6};
}

// Shows the first configured shortcut; the fallback also keeps first() from being called on an
// empty list.
QString WelcomePage::switcherShortcutText() {
    const QList<KeyboardShortcut>& list = SettingsManager::shared().shortcuts();
    return list.isEmpty() ? keyText(QStringLiteral("⌘0")) : list.first().displayString();
}

WelcomePage::WelcomePage(std::function<void()> onContinue, QWidget* parent)
    : OnboardingPage(parent), onContinue_(std::move(onContinue)), playIntro_(!gIntroPlayed && !Motion::reduceMotion()) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignHCenter);
    // An empty placeholder that keeps the docked logo's 56 pt place in the column. The logo is a
    // child of the page instead, so it can start large in the middle and glide here.
    slot_ = new QWidget(content);
    slot_->setFixedSize(56, 56);
    column->addWidget(slot_, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto* eyebrow = new ToneWord(QStringLiteral("WELCOME TO WENDLOW"), Tone::Both, content);
    QFont ef = obFont(11, 700);
    ef.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    eyebrow->setFont(ef);
    eyebrow_ = eyebrow;
    column->addWidget(eyebrow, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    QLabel* title = obLabel(QStringLiteral("Your desktops and windows, sorted."), 24, 700, AppColors::textPrimary(),
                            false, content);
    QFont tf = title->font();
    tf.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    title->setFont(tf);
    // The page's one heading; the tone word above it is read as text.
    setAccessibleRole(title, QAccessible::Heading);
    title->setAccessibleName(title->text());
    title_ = title;
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* cardsRow = new QHBoxLayout;
    cardsRow->setSpacing(18);
    for (WelcomeArea area : WelcomeAreas::all()) {
        auto* card = new WelcomeCard(
            area, WelcomeAreas::summary(area, switcherShortcutText()), cardDelays(area, playIntro_),
            [this, area](const QRectF& from) { openLightbox(WelcomeAreas::cardClip(area), from); },
            [this, area] { openSheet(area); }, content);
        cards_ << card;
        cardsRow->addWidget(card, 1);
    }
    column->addLayout(cardsRow);

    getStarted_ = new WelcomeGetStartedButton(QStringLiteral("Get started"));
    connect(getStarted_, &QAbstractButton::clicked, this, [this] {
        if (onContinue_) onContinue_();
    });
    auto* footer = new OBFooter(1, QStringLiteral("Setup takes about a minute."), AppColors::textTertiary(), getStarted_);
    footer_ = footer;
    auto* page = new OBPage(content, footer, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // These three stay hidden until startIntro() plays their entrances, which it does with or
    // without the intro.
    hideUntilShown(eyebrow_);
    hideUntilShown(title_);
    hideUntilShown(footer_);

    logo_ = new WelcomeLogo(playIntro_, this);
    connect(&SettingsManager::shared(), &SettingsManager::shortcutsChanged, this, [this] { refreshCardTexts(); });
}

WelcomePage::~WelcomePage() = default;

// A lightbox that is closing still reports its clip until the timer in closeLightbox() clears the
// pointer.
std::optional<QString> WelcomePage::lightboxClip() const {
    if (!lightbox_) return std::nullopt;
    return lightbox_->clip();
}

// The summaries contain the switcher shortcut, so they are rebuilt whenever the shortcuts change.
void WelcomePage::refreshCardTexts() {
    for (WelcomeCard* card : cards_) card->setText(WelcomeAreas::summary(card->area(), switcherShortcutText()));
}

void WelcomePage::showEvent(QShowEvent* event) {
    OnboardingPage::showEvent(event);
    // Showing the page again must not restart the entrances or move the logo back to the middle.
    if (!appeared_) startIntro();
}

void WelcomePage::startIntro() {
    appeared_ = true;
    // Set as the intro starts, so one that is cut short still counts as played.
    gIntroPlayed = true;
    QPointer<WelcomePage> self(this);
    auto at = [&](double seconds, std::function<void()> step) {
        if (!playIntro_ || seconds <= 0) {
            step();
            return;
        }
        // The step holds a raw pointer to the page, so it runs only if the page still exists when
        // the timer fires.
        platform::Platform::current().scheduler->after(platform::seconds(seconds), [self, step] {
            if (self) step();
        });
    };
    if (playIntro_) {
        at(Delays{}.dockLogo, [this] { dockLogo(); });
    } else {
        logoDocked_ = true;
    }
    shown_ = true;
    // Eyebrow and title fade in rising 10 pt, the footer only fades.
    const Delays d;
    EntranceEffect::play(eyebrow_, playIntro_ ? d.eyebrow : 0, 0.55, QPointF(0, 10));
    EntranceEffect::play(title_, playIntro_ ? d.title : 0, 0.55, QPointF(0, 10));
    EntranceEffect::play(footer_, playIntro_ ? d.footer : 0, 0.5);
    for (WelcomeCard* card : cards_) card->setShown(true);
    // The docked state may have changed since the last resize placed the logo.
    placeLogo();
    logo_->show();
    logo_->raise();
}

void WelcomePage::dockLogo() {
    logoDocked_ = true;
    // The logo glides into its slot and shrinks from 168 to 56 pt.
    const QRect from = logo_->geometry();
    // Placing the logo is how the target is found: it jumps to the slot, its geometry is read, and
    // it is put back at the start before the glide.
    placeLogo();
    const QRect to = logo_->geometry();
    if (!isVisible()) return;
    logo_->setGeometry(from);
    glide_ = Motion::animate(logo_, "geometry", to, MotionCurve::timed(EntranceEffect::curve, 0.75));
}

// A running glide aims at the slot's earlier position and would overwrite the geometry set here,
// so it stops first.
void WelcomePage::placeLogo() {
    if (glide_) glide_->stop();  // a new layout places it at once
    if (logoDocked_) {
        const QPoint at = slot_->mapTo(this, QPoint(0, 0));
        logo_->setGeometry(QRect(at, QSize(56, 56)));
    } else {
        // Centred at 168 pt, half of which is 84: on a page 1000 wide the logo spans 416 to 584.
        logo_->setGeometry(width() / 2 - 84, height() / 2 - 84, 168, 168);
    }
}

void WelcomePage::resizeEvent(QResizeEvent* event) {
    OnboardingPage::resizeEvent(event);
    placeLogo();
    placeOverlays();
}

void WelcomePage::placeOverlays() {
    if (sheetView_) sheetView_->setGeometry(rect());
    if (lightbox_) lightbox_->setGeometry(rect());
}

// Either overlay is enough to cover the clips, so closing the sheet under an open lightbox leaves
// them covered.
void WelcomePage::coverCardClips() {
    const bool covered = sheetView_ || lightbox_;
    for (WelcomeCard* card : cards_)
        if (card->video()) card->video()->setCovered(covered);
}

void WelcomePage::openSheet(WelcomeArea area) {
    if (sheetView_) sheetView_->leave();
    sheet_ = area;
    sheetView_ = new FeatureSheet(
        area, [this] { closeSheet(); }, [this](const QString& clip, const QRectF& from) { openLightbox(clip, from); },
        this);
    // A sheet can't be cancelled while a lightbox lies over it; closeLightbox() turns this back
    // on.
    sheetView_->setCancelEnabled(!lightbox_);
    sheetView_->setGeometry(rect());
    sheetView_->show();
    sheetView_->raise();
    sheetView_->setFocus();
    // The new sheet was just raised above everything, so an open lightbox goes back on top.
    if (lightbox_) lightbox_->raise();
    coverCardClips();
}

void WelcomePage::closeSheet() {
    sheet_.reset();
    // The sheet eases out on its own and then goes.
    if (sheetView_) sheetView_->leave();
    // Cleared while the sheet is still easing out, so the clips stop counting it as cover at once.
    sheetView_ = nullptr;
    coverCardClips();
}

void WelcomePage::openLightbox(const QString& clip, const QRectF& from) {
    if (lightbox_) lightbox_->deleteLater();
    lightbox_ = new LightboxView(clip, this, 28, 14);
    lightbox_->setSource(from);
    lightbox_->setOnClose([this] { closeLightbox(); });
    lightbox_->setGeometry(rect());
    lightbox_->show();
    lightbox_->raise();
    lightboxOpen_ = false;
    if (sheetView_) sheetView_->setCancelEnabled(false);
    coverCardClips();
    QPointer<WelcomePage> self(this);
    // Opening waits for the next turn of the queue, after the lightbox has been shown closed at
    // its source frame. If it was replaced meanwhile, the step opens the newer one.
    platform::Platform::current().scheduler->post([self] {
        if (!self || !self->lightbox_) return;
        self->lightboxOpen_ = true;
        const MotionCurve curve = Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.15)
                                                         : MotionCurve::springy(0.42, 0.78);
        self->lightbox_->setOpen(true, curve);
        self->lightbox_->setFocus();
    });
}

void WelcomePage::closeLightbox() {
    if (!lightbox_) return;
    lightboxOpen_ = false;
    lightbox_->setOpen(false, MotionCurve::timed(CubicBezier{0.4, 0.0, 0.2, 1.0}, 0.3));
    QPointer<WelcomePage> self(this);
    QPointer<LightboxView> closing = lightbox_;
    // The delay equals the 0.3 s closing curve above; a shorter one would remove the lightbox
    // mid-animation.
    platform::Platform::current().scheduler->after(platform::seconds(0.3), [self, closing] {
        // A lightbox opened again in the meantime stays.
        if (!self || self->lightboxOpen_ || !closing || self->lightbox_ != closing) return;
        closing->deleteLater();
        // Cleared before the clips are updated, so that only a remaining sheet still covers them.
        self->lightbox_ = nullptr;
        self->coverCardClips();
        if (self->sheetView_) {
            self->sheetView_->setCancelEnabled(true);
            // The clip's own button in the sheet got the keyboard back when the lightbox closed.
            if (!self->sheetView_->isAncestorOf(QApplication::focusWidget())) self->sheetView_->setFocus();
        }
    });
}

}  // namespace wendlow

#include "moc_WelcomePage.cpp"
