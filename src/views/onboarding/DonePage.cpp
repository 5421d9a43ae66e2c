/*
 * Builds a closing onboarding page: two cards with shortcuts, a row of feature chips, a detail
 * card for the chosen feature and a button that runs the completion callback. The MoreFeatures
 * functions are lookup tables keyed by feature; they supply the texts for chips and card and the
 * place to open in settings. The page's state is `selected_`, at most one feature: toggle()
 * changes it and refreshSelection() carries it over to the chips and the card. Shortcuts are not
 * stored here; refreshKeys() reads them from the two managers at construction and again when
 * either signals a change.
 */
#include "views/onboarding/DonePage.h"
#include "views/common/KeyText.h"

#include "services/core/AppColors.h"
#include "views/common/AccessibleControls.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/settingskit/SettingsWindowOpener.h"
#include "views/common/FlowLayout.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

namespace MoreFeatures {

QList<MoreFeature> all() {
    // This order is the order of the chips on the page. A feature left out here gets no chip, and
    // fromRawValue() can't find it.
    return {MoreFeature::Notes, MoreFeature::MissionControl, MoreFeature::Automations, MoreFeature::Setups};
}

QString rawValue(MoreFeature feature) {
    // The switch has no default, so a compiler can warn when a new feature has no case. Setups
    // leaves the switch and takes the final return, which also gives the function a value on every
    // path; the other lookups below are built the same way.
    switch (feature) {
    case MoreFeature::Notes:
        return QStringLiteral("notes");
    case MoreFeature::MissionControl:
        return QStringLiteral("missionControl");
    case MoreFeature::Automations:
        return QStringLiteral("automations");
    case MoreFeature::Setups:
        break;
    }
    return QStringLiteral("setups");
}

std::optional<MoreFeature> fromRawValue(const QString& raw) {
    // Searches by way of rawValue(), so the strings are written down in one place only.
    // "automations" matches on the third try; an unknown or differently cased string gives
    // nullopt.
    for (MoreFeature f : all())
        if (rawValue(f) == raw) return f;
    return std::nullopt;
}

QString title(MoreFeature feature) {
    switch (feature) {
    case MoreFeature::Notes:
        return QStringLiteral("Notes per Space");
    case MoreFeature::MissionControl:
        return QStringLiteral("Name labels on your Spaces");
    case MoreFeature::Automations:
        return QStringLiteral("Automations");
    case MoreFeature::Setups:
        break;
    }
    return QStringLiteral("Saved window setups");
}

QString description(MoreFeature feature) {
    switch (feature) {
    case MoreFeature::Notes:
        // The only description that names a shortcut, and so the only one passed through
        // keyText().
        return keyText(QStringLiteral("Each Space gets its own note or to-do list. It shows up when you switch to that Space. "
                              "In the Quick Switcher, ⌘T starts a new note."));
    case MoreFeature::MissionControl:
        return QStringLiteral("A label with its name on each Space, so a pager that pictures your Spaces shows which is "
                              "which instead of Desktop 1, Desktop 2, Desktop 3.");
    case MoreFeature::Automations:
        return QStringLiteral("Run an action or a script when you enter, leave or click a Space. For example: open "
                              "your chat app whenever you switch to Work.");
    case MoreFeature::Setups:
        break;
    }
    return QStringLiteral("Save which apps sit where on a Space, and bring that setup back later with one click.");
}

// Two features live under a section with another name: MissionControl opens Spaces, and Setups
// opens Windows, where windowPage() then picks the page.
SettingsSection section(MoreFeature feature) {
    switch (feature) {
    case MoreFeature::Notes:
        return SettingsSection::Notes;
    case MoreFeature::MissionControl:
        return SettingsSection::Spaces;
    case MoreFeature::Automations:
        return SettingsSection::Automations;
    case MoreFeature::Setups:
        break;
    }
    return SettingsSection::Windows;
}

std::optional<WindowSettingsPage> windowPage(MoreFeature feature) {
    // Setups is the only feature that needs a page within its section; for the others nullopt
    // leaves the page unspecified.
    if (feature == MoreFeature::Setups) return WindowSettingsPage::Layouts;
    return std::nullopt;
}

void openInSettings(MoreFeature feature) {
    SettingsWindowOpener::show(section(feature), std::nullopt, windowPage(feature), std::nullopt, 0,
                               std::nullopt);
}

}  // namespace MoreFeatures

// ---------------------------------------------------------------------------------------

FeatureChip::FeatureChip(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // With a fixed policy the chip keeps exactly its sizeHint(), so the layout neither stretches
    // nor squeezes it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
    clickOnReturn(this);
}

void FeatureChip::setSelected(bool selected) {
    // refreshSelection() calls this on every chip after each click, so chips whose state stays the
    // same skip the new layout and repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    updateGeometry();
    update();
}

QSize FeatureChip::sizeHint() const {
    const QFontMetrics fm(obFont(12, selected_ ? 600 : 400));
    // Wide enough for the semibold title either way, so selecting never reflows the row.
    const QFontMetrics bold(obFont(12, 600));
    // If the title is 60 wide in regular and 64 in semibold, the chip is 64 + 28 = 92 wide in both
    // states. The font sizes and weights have to match those in paintEvent(), or the text may not
    // fit.
    return QSize(std::max(fm.horizontalAdvance(text()), bold.horizontalAdvance(text())) + 28, fm.height() + 16);
}

void FeatureChip::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    update();
}

void FeatureChip::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

void FeatureChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the one-pixel outline lies wholly inside the widget; on the
    // edge itself, half of it would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height rounds the ends fully: a chip 31 high has an outline 30 high and a radius of
    // 15.
    const double radius = r.height() / 2;
    // Selection takes precedence over hovering, so a selected chip looks the same with the pointer
    // over it.
    QColor fill = selected_ ? obColor(AppColors::accent(), 0.18)
                            : (hovering_ ? qColor(AppColors::subtleFill()) : obLabelColor(0.05));
    p.setPen(QPen(selected_ ? qColor(AppColors::accent()) : qColor(AppColors::border()), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.setFont(obFont(12, selected_ ? 600 : 400));
    p.setPen(qColor(AppColors::textPrimary()));
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), radius);
}

// ---------------------------------------------------------------------------------------

namespace {

// Hands back two widgets through `caps` and `notSet`, which the page keeps as members. Both sit in
// the same row and start out without a key to show; refreshKeys() then leaves just one of them
// visible. The card has no parent until the caller adds it to a layout.
RoundedPanel* keyCard(KeyCaps*& caps, QLabel*& notSet, const QString& title, const QString& subtitle) {
    auto* card = new RoundedPanel(12, [] { return qColor(AppColors::cardBackground()); },
                                  [] { return qColor(AppColors::border()); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    notSet = obLabel(QStringLiteral("Not set"), 13, 400, AppColors::textTertiary(), false, card);
    caps = new KeyCaps({}, KeyCaps::Size::Medium, std::nullopt, card);
    row->addWidget(notSet);
    row->addWidget(caps);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(obLabel(title, 14, 600, AppColors::textPrimary(), false, card));
    texts->addWidget(obLabel(subtitle, 12, 400, AppColors::textSecondary(), false, card));
    row->addLayout(texts);
    row->addStretch(1);
    return card;
}

}  // namespace

QStringList DonePage::switcherKeys() {
    const QList<KeyboardShortcut>& list = SettingsManager::shared().shortcuts();
    // Only the first shortcut in the list is shown, even when several are set. An empty list is
    // passed on as nullopt.
    return keyCapParts(list.isEmpty() ? std::nullopt : std::optional<KeyboardShortcut>(list.first()));
}

QStringList DonePage::gridKeys() {
    const QMap<QString, KeyboardShortcut>& map = WindowTilingManager::shared().shortcuts();
    // constFind() looks the key up without adding an entry, and the end iterator means that no
    // shortcut is stored for the grid.
    const auto it = map.constFind(QStringLiteral("layout.picker"));
    return keyCapParts(it == map.cend() ? std::nullopt : std::optional<KeyboardShortcut>(*it));
}

DonePage::DonePage(std::function<void()> onComplete, QWidget* parent)
    : OnboardingPage(parent), onComplete_(std::move(onComplete)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    // One heading with its whole text, not a label and a drawn word.
    auto* title = new QWidget(content);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    // The trailing space separates the two words on screen, where the row's spacing is 0, and also
    // in the accessible name, which joins both texts.
    QLabel* youre = obLabel(QStringLiteral("You’re "), 28, 700, AppColors::textPrimary(), false, title);
    auto* allSet = new ToneWord(QStringLiteral("all set"), Tone::Both, title);
    // The drawn word borrows the label's font, so the two parts match in size and share a
    // baseline.
    allSet->setFont(youre->font());
    titleRow->addWidget(youre, 0, Qt::AlignBaseline);
    titleRow->addWidget(allSet, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    setAccessibleRole(title, QAccessible::Heading);
    title->setAccessibleName(youre->text() + allSet->text());
    setAccessibleLeaf(title);
    heading->addWidget(title);
    heading->addWidget(obLabel(QStringLiteral("Wendlow lives in your system tray. The two keys to remember:"), 14, 400,
                               AppColors::textSecondary(), true, content));
    column->addLayout(heading);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(keyCard(switcherCaps_, switcherNotSet_, QStringLiteral("Quick Switcher"),
                             QStringLiteral("Jump to any Space")),
                     1);
    cards->addWidget(
        keyCard(gridCaps_, gridNotSet_, QStringLiteral("Window grid"), QStringLiteral("Press again to close")), 1);
    column->addLayout(cards);

    auto* more = new QVBoxLayout;
    more->setSpacing(10);
    auto* moreHead = new QVBoxLayout;
    moreHead->setSpacing(4);
    moreHead->addWidget(obLabel(QStringLiteral("More features for you"), 18, 700, AppColors::textPrimary(), false, content));
    moreHead->addWidget(obLabel(QStringLiteral("Turn them on whenever you like. Click one to read about it."), 12, 400,
                                AppColors::textSecondary(), true, content));
    more->addLayout(moreHead);
    auto* chipBox = new QWidget(content);
    auto* flow = new FlowLayout(8, chipBox);
    for (MoreFeature f : MoreFeatures::all()) {
        auto* chip = new FeatureChip(MoreFeatures::title(f), chipBox);
        // The raw value serves as the chip's key: refreshSelection() compares object names with it
        // to find the selected chip. Changing the name here alone would leave the chip without its
        // highlight.
        chip->setObjectName(MoreFeatures::rawValue(f));
        connect(chip, &QAbstractButton::clicked, this, [this, f] { toggle(f); });
        flow->addWidget(chip);
        chips_ << chip;
    }
    more->addWidget(chipBox);

    card_ = new RoundedPanel(12, [] { return obLabelColor(0.05); }, [] { return qColor(AppColors::border()); }, content);
    auto* cardRow = new QHBoxLayout(card_);
    cardRow->setContentsMargins(18, 16, 18, 16);
    cardRow->setSpacing(16);
    auto* cardTexts = new QVBoxLayout;
    cardTexts->setSpacing(6);
    cardTitle_ = obLabel(QString(), 14, 600, AppColors::textPrimary(), false, card_);
    cardText_ = obLabel(QString(), 13, 400, AppColors::textPrimary(), true, card_);
    cardTexts->addWidget(cardTitle_);
    cardTexts->addWidget(cardText_);
    cardRow->addLayout(cardTexts, 1);
    openButton_ = new OBButton(QStringLiteral("Open in Settings"), OBButton::Kind::Secondary, std::nullopt, card_);
    connect(openButton_, &QAbstractButton::clicked, this, [this] {
        // The selection is read at the moment of the click, so one connection serves whichever
        // feature the card is showing.
        if (selected_) MoreFeatures::openInSettings(*selected_);
    });
    cardRow->addWidget(openButton_, 0, Qt::AlignTop);
    more->addWidget(card_);
    column->addLayout(more);
    column->addStretch(1);

    start_ = new OBButton(QStringLiteral("Start using Wendlow"), OBButton::Kind::Primary);
    connect(start_, &QAbstractButton::clicked, this, [this] {
        // An empty callback is allowed; the button then does nothing.
        if (onComplete_) onComplete_();
    });
    auto* footer = new OBFooter(std::nullopt,
                                QStringLiteral("You can replay this tour anytime in Settings, under About & Help."),
                                AppColors::textTertiary(), start_);
    auto* page = new OBPage(content, footer, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // Either signal refreshes both cards, which is harmless since refreshKeys() just reads the
    // current values again. With `this` as context, the connections end with the page, though the
    // managers are shared objects.
    connect(&SettingsManager::shared(), &SettingsManager::shortcutsChanged, this, [this] { refreshKeys(); });
    connect(&WindowTilingManager::shared(), &WindowTilingManager::shortcutsChanged, this, [this] { refreshKeys(); });
    // These two calls set the starting state: one of the two key widgets hidden on each card, and
    // no detail card. They come last because they use widgets created throughout the constructor.
    refreshKeys();
    refreshSelection();
}

void DonePage::toggle(MoreFeature feature) {
    // Has to be read before `selected_` changes. Clicking Notes with nothing selected opens the
    // card with the effect; clicking Automations next swaps the text with no effect; clicking
    // Automations again clears the selection and hides the card.
    const bool opening = !selected_;
    selected_ = selected_ == feature ? std::nullopt : std::optional<MoreFeature>(feature);
    // Runs before the effect, so the card is already visible and filled with the right text when
    // the animation starts.
    refreshSelection();
    // The card fades in when it opens; another feature's text shows at once.
    if (opening && selected_) {
        // With reduced motion, a short ease-out replaces the spring.
        const MotionCurve curve = Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.08)
                                                         : MotionCurve::springy(0.26, 0.78);
        EntranceEffect::play(card_, 0, curve);
    }
}

void DonePage::refreshKeys() {
    const QStringList s = switcherKeys();
    const QStringList g = gridKeys();
    switcherCaps_->setParts(s);
    // An empty list of parts means that no shortcut is set, and the "Not set" label then takes the
    // place of the key caps. The two conditions are opposites, so exactly one of them is shown.
    switcherCaps_->setVisible(!s.isEmpty());
    switcherNotSet_->setVisible(s.isEmpty());
    gridCaps_->setParts(g);
    gridCaps_->setVisible(!g.isEmpty());
    gridNotSet_->setVisible(g.isEmpty());
}

void DonePage::refreshSelection() {
    for (FeatureChip* chip : chips_) chip->setSelected(selected_ && MoreFeatures::rawValue(*selected_) == chip->objectName());
    card_->setVisible(selected_.has_value());
    // With nothing selected, the old title and text stay in the labels. The hidden card doesn't
    // show them, and they are replaced when a feature is chosen next.
    if (selected_) {
        cardTitle_->setText(MoreFeatures::title(*selected_));
        cardText_->setText(MoreFeatures::description(*selected_));
    }
}

}  // namespace wendlow

#include "moc_DonePage.cpp"
