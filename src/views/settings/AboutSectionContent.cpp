/*
 * Builds the whole About page in its constructor: one group of rows for the version, updates,
 * tours, links and logging, then one group for each feature in a static table. Small helpers make
 * the labels, buttons and step blocks, and clicks go straight on to the shared managers, the
 * workspace or the settings store. Object names given while building are the keys by which
 * button(), link() and watchButtons() find the widgets again, so both sides must use the same
 * strings. replayGridTour() works without the page and acts on the tiling manager and the tour
 * directly.
 */
#include "views/settings/AboutSectionContent.h"
#include "views/common/KeyText.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/ProductInfo.h"
#include "services/core/UpdateManager.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/settings/DebugLogExport.h"
#include "views/settingskit/SettingsBlock.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/switcherpages/SwitcherTourViews.h"
#include "services/switcher/SwitcherTour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace wendlow {

namespace {

// False under this key makes the tour count as unseen; replayGridTour() writes it. The value is
// kept in the stored settings, so a renamed key would no longer reach what was saved under this
// one.
constexpr const char* kGridTourSeenKey = "tiling.gridTourSeen.v1";

platform::Platform& currentPlatform() { return platform::Platform::current(); }

// Sets the detail text and leaves every other row option at its default.
SettingsRowOptions withDetail(std::optional<QString> detail) {
    SettingsRowOptions o;
    o.detail = std::move(detail);
    return o;
}

// The dynamic colour is turned into a fixed one here and stored in the palette, so the label keeps
// the colour that applied when it was built. Plain text format makes any markup in the text appear
// literally.
QLabel* coloredLabel(const QString& text, double points, int weight, const DynamicColor& color) {
    auto* label = new QLabel(text);
    label->setFont(settingsFont(points, weight));
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, qColor(color));
    label->setPalette(pal);
    return label;
}

// A link that opens `url` through the workspace.
QLabel* linkLabel(const QString& text, const QUrl& url) {
    auto* label = new QLabel;
    label->setFont(settingsFont(12));
    label->setTextFormat(Qt::RichText);
    // The address is percent-encoded and then escaped for HTML, so a quote or an ampersand in it
    // cannot break the attribute. All three values go into a single arg() call, which replaces the
    // markers in one pass; in chained calls a "%20" inside the address would be taken for a place
    // marker.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none\">%3</a>")
                       .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                            qColor(toneAccent(currentSettingsTone())).name(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links on, the label would open the address itself and linkActivated would not
    // be emitted.
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(text);
    // The handler ignores the link text it is given and opens the captured address. The workspace
    // is looked up at the click; without one, the click does nothing.
    QObject::connect(label, &QLabel::linkActivated, label, [url](const QString&) {
        if (platform::Workspace* workspace = currentPlatform().workspace) workspace->openURL(url);
    });
    return label;
}

QPushButton* smallButton(const QString& text) {
    auto* b = new QPushButton(text);
    // Asks for the small variant of the native control, which has an effect on macOS only.
    b->setAttribute(Qt::WA_MacSmallSize);
    return b;
}

// A step's number on a filled circle in the page's tone.
class StepNumber : public QWidget {
public:
    explicit StepNumber(int number) : number_(number) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The tone is read at each paint, so a repaint is enough to pick up a new one. The labels
        // above, in contrast, fix their colours when they are made.
        p.setBrush(qColor(toneAccent(currentSettingsTone())));
        p.drawEllipse(QRectF(rect()));
        p.setPen(Qt::white);
        p.setFont(settingsFont(11, 600, platform::FontDesign::Rounded));
        p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

// A small "Watch" button for a feature clip.
// Every guide has one: the guide's title tells them apart to assistive tools.
QPushButton* watchButton(const QString& clip, const QString& guide) {
    QPushButton* b = smallButton(QStringLiteral("Watch"));
    b->setToolTip(QStringLiteral("Watch a short clip"));
    // All these buttons read "Watch", so the guide's title goes into the description and the
    // visible text stays the accessible name.
    b->setAccessibleDescription(guide);
    // The clip's name travels with the button as a dynamic property, so code that holds only the
    // widget can read it.
    b->setProperty("clip", clip);
    // Every clip button gets the same name on purpose: watchButtons() collects them by it.
    b->setObjectName(QStringLiteral("watchClip"));
    return b;
}

QWidget* stepBlock(int number, const QString& text) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // Aligned to the top, the number stays beside the first line when the text wraps over several.
    line->addWidget(new StepNumber(number), 0, Qt::AlignTop);
    QLabel* label = coloredLabel(text, 13, 400, AppColors::textPrimary());
    label->setWordWrap(true);
    // The stretch factor gives the text all the width that the number leaves, and the wrapping
    // follows from that width.
    line->addWidget(label, 1);
    return new SettingsBlock(content);
}

QWidget* clipBlock(const QString& clip, const QString& guide) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(watchButton(clip, guide));
    // The stretch takes up the spare width, so the button keeps its own size at the leading edge.
    line->addStretch(1);
    return new SettingsBlock(content);
}

}  // namespace

// The list is a local static, built at the first call, so the returned reference stays valid for
// later callers. The ids are random: they are stable while the program runs but differ at the next
// launch, so they must not be stored. Steps that name keys pass through keyText(), which therefore
// runs only once for each of them. A feature with std::nullopt as its last value gets no "Watch"
// row.
const QList<GuideFeature>& GuideFeature::all() {
    static const QList<GuideFeature> features{
        {QUuid::createUuid(), QStringLiteral("Quick Switcher"), QStringLiteral("Jump to any Space by number or search."),
         {QStringLiteral("Open it with its shortcut (see Spaces, Shortcuts)."),
          QStringLiteral("Type to search Space names, or press a number to jump to that Space."),
          keyText(QStringLiteral("Press ⌘↵ on a Space to rename it."))},
         QStringLiteral("1-switch-spaces")},
        {QUuid::createUuid(), QStringLiteral("Automations"),
         QStringLiteral("Run an action when you enter or leave a Space."),
         {QStringLiteral("Open Spaces, then Automations, and click New automation."),
          QStringLiteral("Choose the action, for example open an app or run a shell command."),
          QStringLiteral("Pick the Spaces and a trigger for each: On Enter, On Exit or On Click.")},
         QStringLiteral("8-automations")},
        {QUuid::createUuid(), QStringLiteral("Notes"), QStringLiteral("Sticky notes that live on single Spaces."),
         {keyText(QStringLiteral("Press ⌃⌥N, or the shortcut at the top of the Notes page, to open a note on this Space.")),
          keyText(QStringLiteral("Write free text, or switch a tab to a checklist with ⌘T.")),
          QStringLiteral("Drag a note across desktops or screens. It stays where you put it."),
          keyText(QStringLiteral("Close it with ⌘W or its close button. It docks to the screen edge as a slim handle you can "
                         "click to bring it back."))},
         QStringLiteral("7-notes")},
        {QUuid::createUuid(), QStringLiteral("Move windows to another Space"),
         QStringLiteral("Send a window along while you switch Spaces."),
         {QStringLiteral("Drag a window by its title bar."),
          keyText(QStringLiteral("Hold ⇧, or the key you chose under Windows, Dragging. Your Spaces appear at the top of the "
                         "screen.")),
          QStringLiteral("Move to a Space and let go of the key. You switch there and the window comes with you.")},
         std::nullopt},
        {QUuid::createUuid(), QStringLiteral("Time tracking"), QStringLiteral("See how long you spend on each Space."),
         {QStringLiteral("Turn on time tracking under Time Tracking."),
          QStringLiteral("Work as usual. Wendlow adds up the time per Space on every display."),
          QStringLiteral("On the Time Tracking page, choose Usage for today's totals, or Sessions for your work "
                         "sessions.")},
         std::nullopt},
        {QUuid::createUuid(), QStringLiteral("Adding a Space"), QStringLiteral("Create a new desktop Space."),
         {QStringLiteral("Open your desktop's workspace settings, or the menu of its workspace switcher."),
          QStringLiteral("Add a workspace, or raise the number of workspaces."),
          QStringLiteral("The new Space shows up in the tray dropdown and the Quick Switcher."),
          keyText(QStringLiteral("Rename it in Wendlow: click its name in the tray dropdown, or press ⌘↵ in the Quick Switcher."))},
         std::nullopt},
    };
    return features;
}

QString aboutVersionString(const std::optional<QString>& version, const QString& beta) {
    // Only a missing version falls back to "1.0"; an empty one stays empty. No version with beta
    // "3" gives "1.0 · Beta 3", and "2.1" without a beta gives "2.1".
    const QString v = version.value_or(QStringLiteral("1.0"));
    return beta.isEmpty() ? v : v + QStringLiteral(" · Beta ") + beta;
}

QString aboutVersionString() {
    const platform::SystemInfo* system = currentPlatform().system;
    // WENDLOW_BETA has to expand to a string literal, since QStringLiteral accepts nothing else.
    // Without a system service the version counts as missing.
    return aboutVersionString(system ? system->appVersion() : std::nullopt, QStringLiteral(WENDLOW_BETA));
}

void replayGridTour() {
    // With the grid open the tour starts at once; otherwise the grid opens and, the tour being
    // unseen again, starts it.
    if (WindowTilingManager::shared().dropLayout()) {
        // A tour that is already running goes on from where it is and is not started over.
        if (!GridTour::shared().active()) GridTour::shared().start();
        return;
    }
    // This has to come before the grid opens, because the opening grid decides by this value
    // whether to start the tour. Without a settings store the write is skipped and the grid opens
    // all the same.
    if (platform::DefaultsDatabase* defaults = currentPlatform().defaults)
        defaults->standard().setValue(QString::fromLatin1(kGridTourSeenKey), false);
    // The toggle can only open the grid here, as the branch above has already returned for an open
    // one.
    WindowTilingManager::shared().toggleLayoutGrid();
}

AboutSectionContent::AboutSectionContent(UpdateManager& updateManager, QWidget* parent) : SettingsPage(parent) {
    auto* group = new SettingsGroup(QStringLiteral("Wendlow"), framedGroup(QStringLiteral("Version, updates and support.")));

    version_ = coloredLabel(aboutVersionString(), 13, 500, AppColors::textSecondary());
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    group->addRow(new SettingsRow(QStringLiteral("Version"), version_));

    checkForUpdates_ = smallButton(QStringLiteral("Check for updates"));
    // The state is read once here, and the signal connected below keeps the button in step
    // afterwards.
    checkForUpdates_->setEnabled(updateManager.canCheckForUpdates());
    connect(&updateManager, &UpdateManager::canCheckForUpdatesChanged, checkForUpdates_, &QPushButton::setEnabled);
    connect(checkForUpdates_, &QPushButton::clicked, &updateManager, &UpdateManager::checkForUpdates);
    group->addRow(new SettingsRow(QStringLiteral("Updates"), checkForUpdates_));

    // Adds one row with a button. The row's label doubles as the button's object name, so changing
    // a label also changes what button() must be asked for. The action is a template parameter
    // because each lambda passed in has its own type, and using the page as context ends the
    // connection when the page is destroyed.
    const auto buttonRow = [&](const QString& label, const QString& detail, const QString& title, auto action) {
        QPushButton* b = smallButton(title);
        b->setObjectName(label);
        connect(b, &QPushButton::clicked, this, action);
        group->addRow(new SettingsRow(label, b, withDetail(detail)));
    };
    // The tour actions look up their targets when clicked, so building the page calls none of
    // them.
    buttonRow(QStringLiteral("Welcome tour"), QStringLiteral("Go through the first-run setup again"),
              QStringLiteral("Show again"), [] { OnboardingWindowController::shared().show(); });
    buttonRow(QStringLiteral("Quick Switcher tour"), QStringLiteral("Walk through the switcher again"),
              QStringLiteral("Show tour"), [] { replaySwitcherTour(); });
    buttonRow(QStringLiteral("Window grid tour"), QStringLiteral("Open the grid with its tour"),
              QStringLiteral("Show tour"), [] { replayGridTour(); });

    const QUrl website(QString::fromLatin1(product::website));
    const QString email = QString::fromLatin1(product::supportEmail);
    // The row shows only the host name, while a click opens the full address.
    QLabel* site = linkLabel(website.host(), website);
    site->setObjectName(QStringLiteral("Website"));
    group->addRow(new SettingsRow(QStringLiteral("Website"), site));
    // The mailto scheme makes the workspace receive the address as a URL, by the same path as the
    // website link.
    QLabel* support = linkLabel(email, QUrl(QStringLiteral("mailto:") + email));
    support->setObjectName(QStringLiteral("Support"));
    group->addRow(new SettingsRow(QStringLiteral("Support"), support));

    buttonRow(QStringLiteral("Debug log"), QStringLiteral("Attach it when you report a bug"), QStringLiteral("Export…"),
              [] { exportDebugLog(); });

    // The toggle handler below captures this raw pointer, so the store must outlive the page.
    // Without a store the switch starts off and its changes are not saved.
    platform::Defaults* stored = currentPlatform().defaults ? &currentPlatform().defaults->standard() : nullptr;
    const bool verboseOn = stored && stored->value(QString::fromLatin1(verboseLoggingKey)).toBool();
    verbose_ = new SettingsSwitchRow(
        QStringLiteral("Verbose logging"), verboseOn,
        withDetail(QStringLiteral("Records every window and time tracking step. Turn it on only when support asks.")));
    // Connected after the switch was given its starting state, so building the page writes nothing
    // back to the store.
    connect(verbose_, &SettingsSwitchRow::toggled, this, [stored](bool on) {
        if (stored) stored->setValue(QString::fromLatin1(verboseLoggingKey), on);
    });
    group->addRow(verbose_);
    addGroup(group);

    for (const GuideFeature& feature : GuideFeature::all()) {
        auto* guide = new SettingsGroup(feature.title, framedGroup(feature.summary));
        // Steps are stored from index 0 but numbered from 1, so a guide with three steps shows 1,
        // 2 and 3.
        for (int i = 0; i < feature.steps.size(); ++i) guide->addRow(stepBlock(i + 1, feature.steps[i]));
        // The feature's title goes along as the description that tells this "Watch" button from
        // the others.
        if (feature.clip) guide->addRow(clipBlock(*feature.clip, feature.title));
        addGroup(guide);
    }
}

// Searches the whole tree below the page for a button with that object name, such as "Debug log",
// and returns null when there is none.
QPushButton* AboutSectionContent::button(const QString& rowLabel) const {
    return findChild<QPushButton*>(rowLabel);
}

// The names to ask for are "Website" and "Support", set where the links are built.
QLabel* AboutSectionContent::link(const QString& rowLabel) const { return findChild<QLabel*>(rowLabel); }

QList<QWidget*> AboutSectionContent::watchButtons() const {
    QList<QWidget*> buttons;
    // The loop turns the buttons into plain QWidget pointers, the type that callers get; the page
    // still owns them.
    for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("watchClip"))) buttons.append(b);
    return buttons;
}

}  // namespace wendlow

#include "moc_AboutSectionContent.cpp"
