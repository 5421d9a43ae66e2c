/*
 * Builds one card per desktop Space that brings its layout, apps, automations and notes together,
 * and builds them all anew when a watched store changes. Signals go to scheduleRebuild, which
 * folds a burst of them into one posted rebuild; rebuild drops the old list and calls buildCard
 * for each Space. The controls on a card write to the managers or file a request with the settings
 * navigator. They do not edit the card, which takes what it shows from the stores at the next
 * rebuild.
 */
#include "views/spacesettings/WorkspacesSectionContent.h"

#include "platform/Defaults.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "services/core/AppColors.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/automations/SpaceIdentityIcon.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "views/clips/ClipWatchButton.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settingskit/SettingsBlock.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/spacesettings/WorkspaceSummary.h"
#include "views/spacesettings/SpaceSettingsLabel.h"
#include "views/windowsettings/SetupAppInfo.h"
#include "views/windowsettings/SetupMiniPreview.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

namespace {


// The colour is baked into the pixmap when the label is made. The fixed width lets the texts
// beside different symbols start at the same place.
QLabel* symbolLabel(const QString& symbol, double points, const DynamicColor& color, int width = 14) {
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(SymbolImages::image(symbol, points, 400, qColor(color))));
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Painters call this on each paint, so the hover colour follows the tone in force at that moment.
QColor toneInk() { return qColor(toneAccent(currentSettingsTone())); }

// A small text link in the secondary colour, in the tone while hovered.
PaintedButton* quietLink(const QString& title, const QString& help, std::function<void()> action) {
    auto* link = new PaintedButton;
    link->setText(title);
    link->setToolTip(help);
    link->setCursor(Qt::PointingHandCursor);
    // The painter draws the title itself, so the size is worked out by hand in the same font; the
    // two must change together. A title 61.7 wide is cut to 61 and gets 4 more, so the link is 65
    // wide.
    link->setFixedSize(int(QFontMetricsF(uiFont(12)).horizontalAdvance(title)) + 4, 18);
    link->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        p.setFont(uiFont(12));
        p.setPen(b.hovered() ? toneInk() : qColor(AppColors::textSecondary()));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, b.text());
    };
    QObject::connect(link, &QAbstractButton::clicked, link, std::move(action));
    return link;
}

// One fact as a link: its symbol, its text and a chevron that shows while hovered.
PaintedButton* factRow(const QString& icon, const QString& text, const QString& help, std::function<void()> action) {
    auto* row = new PaintedButton;
    row->setText(text);
    row->setToolTip(help);
    row->setCursor(Qt::PointingHandCursor);
    // The 40 beyond the text hold what the painter draws around it: the text starts at 20, after
    // the symbol, and the chevron starts 6 after the text and is 8 wide. That makes 34 and leaves
    // about 6 spare.
    row->setFixedSize(int(QFontMetricsF(uiFont(12)).horizontalAdvance(text)) + 40, 18);
    row->painter = [icon](QPainter& p, const QRectF& r, const PaintedButton& b) {
        const QColor ink = b.hovered() ? toneInk() : qColor(AppColors::textSecondary());
        SymbolImages::draw(p, QRectF(r.left(), r.top(), 14, r.height()), icon, 11, 400,
                           b.hovered() ? toneInk() : qColor(AppColors::textTertiary()));
        p.setFont(uiFont(12));
        p.setPen(ink);
        // Measured again because the row's own width also includes the symbol and the chevron; the
        // chevron's place depends on the end of the text.
        const double width = QFontMetricsF(p.font()).horizontalAdvance(b.text());
        p.drawText(QRectF(r.left() + 20, r.top(), width + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, b.text());
        // The chevron's room is part of the fixed width, so nothing moves when it appears.
        if (b.hovered())
            SymbolImages::draw(p, QRectF(r.left() + 26 + width, r.top(), 8, r.height()), QStringLiteral("chevron.right"),
                               8, 600, toneInk());
    };
    QObject::connect(row, &QAbstractButton::clicked, row, std::move(action));
    return row;
}

// Takes the request by value: a link's handler passes a copy of the one it captured and can do so
// again on the next click.
void fileRequest(SettingsRequest request) { SettingsNavigator::shared().setPendingRequest(std::move(request)); }

// A widget drawing a one-point hairline over its bottom edge.
class HairlineBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintHairline(this, p, qColor(settingsRowDivider()));
    }
};

}  // namespace

// Returns a reference to one static function object, so assigning to the result changes the icon
// of cards built from then on; cards already shown keep theirs until the next rebuild. The
// assigned function must be callable and return a widget, as buildCard adds its result without a
// check.
std::function<QWidget*(const SpaceTracker::SpaceInfo&, const QColor&)>& WorkspacesSectionContent::identityIconFactory() {
    static std::function<QWidget*(const SpaceTracker::SpaceInfo&, const QColor&)> factory =
        [](const SpaceTracker::SpaceInfo& space, const QColor& color) -> QWidget* {
        return new SpaceIdentityIcon(space, color);
    };
    return factory;
}

void WorkspacesSectionContent::openLayoutsBySpace() {
    // The view mode is stored before the request is filed, so a page opened by the request can
    // already read it.
    platform::Platform::current().defaults->standard().setValue(QStringLiteral("layoutsViewMode"), QStringLiteral("space"));
    SettingsRequest request;
    request.section = SettingsSection::Windows;
    request.windowPage = WindowSettingsPage::Layouts;
    fileRequest(request);
}

WorkspacesSectionContent::WorkspacesSectionContent(QWidget* parent) : SettingsPage(parent) {
    SettingsGroupOptions options;
    options.summary = QStringLiteral("Everything one Space holds.");
    options.stacked = true;
    options.framed = true;
    options.titleTone = Tone::Both;
    group_ = new SettingsGroup(QStringLiteral("Each Space"), options);

    auto* intro = new QWidget;
    auto* introLine = new QHBoxLayout(intro);
    introLine->setContentsMargins(0, 0, 0, 0);
    introLine->setSpacing(12);
    auto* text = new SpaceSettingsLabel(QStringLiteral("A workspace is what one Space holds: its layout, apps, automations and notes. "
                                          "Change each part where it lives; this page shows them together."),
                           13, QFont::Normal, AppColors::textPrimary());
    text->setWordWrap(true);
    // The text takes the spare width, which keeps the clip button at its own size on the right.
    introLine->addWidget(text, 1, Qt::AlignTop);
    introLine->addSpacing(8);
    introLine->addWidget(new ClipWatchButton(QStringLiteral("9-workspace")), 0, Qt::AlignTop);
    group_->addRow(new SettingsBlock(intro));
    addGroup(group_);

    SettingsManager& settings = SettingsManager::shared();
    // The list compiles only while its signals share one member-pointer type; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&SettingsManager::spaceNamesChanged, &SettingsManager::spaceIconsChanged,
                        &SettingsManager::spaceColorsChanged, &SettingsManager::spaceAutomationsChanged,
                        &SettingsManager::namesVersionChanged})
        connect(&settings, signal, this, &WorkspacesSectionContent::scheduleRebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &WorkspacesSectionContent::scheduleRebuild);
    WindowTilingManager& manager = WindowTilingManager::shared();
    for (auto signal : {&WindowTilingManager::layoutListChanged, &WindowTilingManager::spaceWindowDefaultsChanged,
                        &WindowTilingManager::lastGridBySpaceChanged, &WindowTilingManager::preferredLayoutIDChanged,
                        &WindowTilingManager::arrangementModeChanged})
        connect(&manager, signal, this, &WorkspacesSectionContent::scheduleRebuild);
    connect(&SpaceNotesManager::shared(), &SpaceNotesManager::storeChanged, this,
            &WorkspacesSectionContent::scheduleRebuild);
    // The first fill runs directly and is not posted, so the cards are there when the constructor
    // returns. It comes after the connections, so a change signalled meanwhile is still noticed.
    rebuild();
}

// The first signal sets the flag and posts the work, and further ones return at once: five signals
// before the task runs cost one rebuild. Posting also lets a card's control finish its handler
// before its card is replaced.
void WorkspacesSectionContent::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    platform::Platform::current().scheduler->post(
        [this] {
            // Cleared before the rebuild, so a signal sent while it runs posts another one and is
            // not lost.
            rebuildPending_ = false;
            rebuild();
        },
        this);
}

// Goes through the tracker's list to give the ids in its order. Fullscreen Spaces have no card and
// are left out, as is a Space that has appeared since the last rebuild.
QList<qint64> WorkspacesSectionContent::cardSpaceIDs() const {
    QList<qint64> ids;
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces())
        if (cards_.contains(space.id)) ids.append(space.id);
    return ids;
}

// No card is reused, so anything held only by a card's widgets is gone after this; what has to
// last must be in a store.
void WorkspacesSectionContent::rebuild() {
    if (list_) {
        // Hidden at once so that the old and new lists do not show together, but deleted later, as
        // an event of one of its children may still be in progress.
        list_->hide();
        list_->deleteLater();
    }
    if (notice_) {
        notice_->hide();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    // These are cleared before the early return below, so that with no desktop Space left nothing
    // still refers to cards waiting for deletion.
    list_ = nullptr;
    cards_.clear();
    headerTitles_.clear();

    // Fullscreen Spaces are dropped before the displays are counted, so a display with only such
    // Spaces gets no header.
    QList<SpaceTracker::SpaceInfo> desktops;
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces())
        if (!space.isFullscreen) desktops.append(space);
    // After a rebuild either notice_ or list_ is set, not both.
    if (desktops.isEmpty()) {
        notice_ = new SettingsNoticeRow(QStringLiteral("No Spaces found yet. Switch desktops once, then come back."),
                                        QStringLiteral("square.dashed"), AppColors::textSecondary());
        group_->addRow(notice_);
        return;
    }
    list_ = new QWidget;
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<int> displays = distinctDisplayIndexes(desktops);
    // Going display by display groups the cards even when the tracker's list mixes displays:
    // Spaces on displays 1, 2, 1 are drawn as first, third, second if display 1 leads. Within a
    // display the tracker's order stays.
    for (int display : displays) {
        // With a single display there is nothing to tell apart, so no header is drawn and
        // headerTitles_ stays empty.
        if (displays.size() >= 2) {
            auto* header = new HairlineBox;
            auto* line = new QHBoxLayout(header);
            line->setContentsMargins(0, 10, 0, 10);
            line->setSpacing(6);
            line->addWidget(symbolLabel(display == 1 ? QStringLiteral("display") : QStringLiteral("display.2"), 11,
                                        AppColors::textSecondary()));
            const QString title = QStringLiteral("Display %1").arg(display);
            line->addWidget(new SpaceSettingsLabel(title, 11, QFont::DemiBold, AppColors::textSecondary()));
            line->addStretch(1);
            headerTitles_.append(title);
            column->addWidget(header);
        }
        for (const SpaceTracker::SpaceInfo& space : std::as_const(desktops)) {
            if (space.displayIndex != display) continue;
            QWidget* card = buildCard(space);
            cards_.insert(space.id, card);
            column->addWidget(card);
        }
    }
    group_->addRow(list_);
}

// The space parameter refers into a list that ends with rebuild, while the card lives on. Painters
// and handlers therefore capture copies, and what they show or send is as it was when the card was
// built.
QWidget* WorkspacesSectionContent::buildCard(const SpaceTracker::SpaceInfo& space) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    const WorkspaceSummary summary = WorkspaceSummary::of(space);
    const WorkspaceLayoutChoice choice = WorkspaceLayoutChoice::of(space);
    const QColor color = qColor(SettingsManager::shared().color(space.id, space.indexOnDisplay).color());

    auto* card = new HairlineBox;
    card->setObjectName(QStringLiteral("space-%1").arg(space.id));
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 12, 0, 12);
    stack->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    auto* number = new PaintedButton;
    number->setFixedSize(26, 26);
    // Mouse events pass to the widget beneath, so the badge takes no clicks although it is a
    // button by type.
    number->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A badge: a picture of the Space's number to assistive tools, passed by the keyboard.
    number->setFocusPolicy(Qt::NoFocus);
    setAccessibleRole(number, QAccessible::Graphic);
    number->setAccessibleName(QString::number(space.indexOnDisplay));
    number->painter = [space, color](QPainter& p, const QRectF& r, const PaintedButton&) {
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p.fillPath(path, color);
        p.setPen(Qt::white);
        p.setFont(uiFont(12, QFont::Bold));
        p.drawText(r, Qt::AlignCenter, QString::number(space.indexOnDisplay));
    };
    header->addWidget(number);
    header->addWidget(identityIconFactory()(space, color));
    auto* name = new SpaceSettingsLabel(SettingsManager::shared().name(space.id, space.indexOnDisplay), 12, QFont::DemiBold, AppColors::textPrimary());
    name->setObjectName(QStringLiteral("name"));
    header->addWidget(name);
    header->addStretch(1);
    stack->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    auto* thumb = new PaintedButton;
    thumb->setObjectName(QStringLiteral("thumbnail"));
    thumb->setFixedSize(96, 54);
    thumb->setToolTip(QStringLiteral("Open Windows > Layouts > By Space"));
    thumb->setAccessibleName(thumb->toolTip());
    thumb->setCursor(Qt::PointingHandCursor);
    // Copied out so that the painter does not have to keep the whole choice with its list of
    // layouts.
    const bool deleted = choice.deleted;
    thumb->painter = [summary, deleted](QPainter& p, const QRectF& r, const PaintedButton&) {
        if (summary.layout) {
            // A layout set as the Space's default is drawn at full strength, one merely used last
            // at 0.6.
            p.setOpacity(summary.isSpaceDefault ? 1.0 : 0.6);
            SetupMiniPreview::paint(p, r, summary.layout->cells, summary.layout->validApps(),
                                    qColor(toneAccent(currentSettingsTone())));
            return;
        }
        // Without a layout the frame is dashed: in the warning colour when the stored layout is
        // gone, in the border colour when none was set.
        QPen pen(qColor(deleted ? AppColors::warning() : AppColors::border()), 1);
        pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The half-unit inset puts the one-wide line fully inside the widget, where its outer half
        // would otherwise be cut off.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setFont(uiFont(10));
        p.setPen(qColor(AppColors::textTertiary()));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("No layout yet"));
    };
    connect(thumb, &QAbstractButton::clicked, this, &WorkspacesSectionContent::openLayoutsBySpace);
    body->addWidget(thumb, 0, Qt::AlignTop);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(8);
    // Layout row.
    auto* layoutLine = new QHBoxLayout;
    layoutLine->setSpacing(8);
    layoutLine->addWidget(symbolLabel(QStringLiteral("rectangle.split.2x2"), 11, AppColors::textTertiary()));
    auto* picker = new QComboBox;
    picker->setObjectName(QStringLiteral("layoutPicker"));
    picker->setAttribute(Qt::WA_MacSmallSize);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker->setAccessibleName(QStringLiteral("Layout"));
    if (choice.deleted) {
        // Carries the id that no longer resolves. The same id is the selection when the layout is
        // deleted, so findData below lands on this entry.
        picker->addItem(QStringLiteral("Layout missing"), choice.effectiveID);
        // A combo box uses a QStandardItemModel unless given another; the cast skips the colouring
        // if that should change.
        if (auto* model = qobject_cast<QStandardItemModel*>(picker->model()))
            model->item(0)->setForeground(qColor(AppColors::textSecondary()));
    }
    // The empty id stands for no layout throughout: it is selected when the Space has no stored
    // defaults, and the handler turns it into nullopt.
    picker->addItem(QStringLiteral("No layout"), QString());
    // The separator takes an index too. The first layout is at 2, or at 3 when the missing entry
    // leads, so entries are found by their data and not by position.
    picker->insertSeparator(picker->count());
    for (const WindowGridLayout& l : choice.options) picker->addItem(l.title, l.id);
    const QString selected = choice.hasDefaults ? choice.selectedID : QString();
    // findData gives -1 for an id that is not listed, and max turns that into the first entry.
    picker->setCurrentIndex(std::max(0, picker->findData(selected)));
    // The menu stays visible without a key but cannot be used; the status line gives the reason
    // unless a deleted layout is reported first.
    picker->setEnabled(choice.hasKey);
    // activated comes only from a choice by the user, so setting the index above writes nothing to
    // the store. The Space's mode is passed back with the new layout, so picking one does not
    // change it.
    connect(picker, &QComboBox::activated, this, [picker, space, mode = choice.mode](int index) {
        const QString id = picker->itemData(index).toString();
        WindowTilingManager::shared().setSpaceWindowDefaults(id.isEmpty() ? std::nullopt : std::optional(id), mode, space);
    });
    layoutLine->addWidget(picker);
    layoutLine->addWidget(quietLink(QStringLiteral("Edit layouts"), QStringLiteral("Open Windows > Layouts"),
                                    &WorkspacesSectionContent::openLayoutsBySpace));
    layoutLine->addStretch(1);
    facts->addLayout(layoutLine);

    // Status line.
    QLabel* status = nullptr;
    // At most one line is shown, the first that applies: a deleted layout, a missing key, then a
    // grid that was only used last. A Space with a key and a default that resolves gets none.
    if (choice.deleted)
        status = new SpaceSettingsLabel(QStringLiteral("This layout was deleted. Pick another."), 11, QFont::Normal, AppColors::warning());
    else if (!choice.hasKey)
        status = new SpaceSettingsLabel(QStringLiteral("Layouts need a desktop Space that can be recognized again."), 11, QFont::Normal,
                           AppColors::textSecondary());
    else if (!choice.hasDefaults && summary.layout)
        status = new SpaceSettingsLabel(QStringLiteral("Last used: ") + summary.layout->title, 11, QFont::Normal,
                           AppColors::textSecondary());
    if (status) {
        status->setObjectName(QStringLiteral("status"));
        facts->addWidget(status);
    }

    // Apps strip.
    if (!summary.appIDs.isEmpty()) {
        auto* strip = new PaintedButton;
        strip->setObjectName(QStringLiteral("apps"));
        strip->setToolTip(QStringLiteral("Change the apps in the layout"));
        strip->setAccessibleName(strip->toolTip());
        strip->setCursor(Qt::PointingHandCursor);
        const QStringList ids = summary.appIDs;
        // Up to 8 icons stand 22 apart, with 30 more for the count of the rest: 11 apps show 8
        // icons and "+3" in a width of 206, and 5 apps take 110 with no count.
        const qsizetype shown = std::min<qsizetype>(8, ids.size());
        const QString more = ids.size() > 8 ? QStringLiteral("+%1").arg(ids.size() - 8) : QString();
        // The count is kept as the button's text, and the painter reads it back to decide whether
        // there is one to draw.
        strip->setText(more);
        strip->setFixedSize(int(shown * 22 + (more.isEmpty() ? 0 : 30)), 20);
        strip->painter = [ids, shown](QPainter& p, const QRectF& r, const PaintedButton& b) {
            for (qsizetype i = 0; i < shown; ++i)
                SetupAppInfo::icon(ids[i]).paint(&p, QRect(int(r.left() + i * 22), int(r.top() + 1), 18, 18));
            if (!b.text().isEmpty()) {
                p.setFont(uiFont(11));
                p.setPen(qColor(AppColors::textSecondary()));
                p.drawText(QRectF(r.left() + shown * 22, r.top(), 30, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           b.text());
            }
        };
        connect(strip, &QAbstractButton::clicked, this, &WorkspacesSectionContent::openLayoutsBySpace);
        facts->addWidget(strip);
    }

    // Arrange switch.
    auto* arrange = new VisibleSwitchToggleStyle(QStringLiteral("Arrange when I enter"));
    arrange->setObjectName(QStringLiteral("arrange"));
    arrange->setFont(uiFont(12));
    // The state is set before the connection is made, so showing it does not run the handler.
    arrange->setOn(manager.hasEnabledArrangeAutomation(space));
    connect(arrange, &VisibleSwitchToggleStyle::toggled, this, [space](bool on) {
        // Writes only when the switch differs from what the manager reports, so a signal that
        // merely repeats the stored state changes nothing.
        if (WindowTilingManager::shared().hasEnabledArrangeAutomation(space) != on)
            WindowTilingManager::shared().setArrangeOnEnter(on, space);
    });
    facts->addWidget(arrange, 0, Qt::AlignLeft);

    // Automations fact.
    const QList<SpaceAutomation> automations = SettingsManager::shared().automations(space.id);
    // Filled in while the card is built and copied into the link, so a click opens the automations
    // of this Space whatever the other cards hold.
    SettingsRequest automationsRequest;
    automationsRequest.section = SettingsSection::Automations;
    automationsRequest.automationSpaceID = space.id;
    automationsRequest.automationSpaceIndex = space.indexOnDisplay;
    auto* automationFact = factRow(QStringLiteral("bolt.fill"),
                                   workspacetext::countPhrase(summary.automationCount, QStringLiteral("automation")),
                                   QStringLiteral("Edit this Space's automations"),
                                   [automationsRequest] { fileRequest(automationsRequest); });
    automationFact->setObjectName(QStringLiteral("automations"));
    facts->addWidget(automationFact);
    // Two names at most, the rest as a number: four automations A to D read "A, B +2 more" below
    // "4 automations".
    if (!automations.isEmpty()) {
        QStringList names;
        for (const SpaceAutomation& a : automations) names.append(a.displayName());
        auto* list = new SpaceSettingsLabel(workspacetext::joinedList(names, 2), 11, QFont::Normal, AppColors::textTertiary());
        list->setObjectName(QStringLiteral("automationNames"));
        // The margin of 20 equals the offset at which factRow draws its text, so the names line up
        // under the count.
        list->setContentsMargins(20, 0, 0, 0);
        facts->addWidget(list);
    }

    // Note fact.
    const QList<NoteDoc> docs = SpaceNotesManager::shared().docs(space.id);
    const std::optional<WorkspaceNotePreview> preview = workspacetext::notePreview(docs);
    auto* noteLine = new QHBoxLayout;
    noteLine->setSpacing(6);
    noteLine->addWidget(symbolLabel(QStringLiteral("note.text"), 11, AppColors::textTertiary()), 0, Qt::AlignTop);
    // The note handlers need only the ID, so they capture this number and not the whole Space.
    const qint64 id = space.id;
    // The test is on the preview and not on the list of notes, so a Space whose notes give no text
    // comes here as well.
    if (!preview) {
        noteLine->addWidget(new SpaceSettingsLabel(QStringLiteral("No note yet"), 12, QFont::Normal, AppColors::textSecondary()));
        auto* add = new QPushButton(QStringLiteral("Add note"));
        add->setObjectName(QStringLiteral("addNote"));
        add->setAttribute(Qt::WA_MacSmallSize);
        connect(add, &QPushButton::clicked, this,
                [id] { SpaceNoteWindowController::shared().createNote(id, NoteTab::Kind::text); });
        noteLine->addWidget(add);
    } else {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* text = new SpaceSettingsLabel(preview->text, 12, QFont::Normal, AppColors::textSecondary());
        text->setObjectName(QStringLiteral("notePreview"));
        column->addWidget(text);
        auto* links = new QHBoxLayout;
        links->setSpacing(10);
        // This is the note the preview text was taken from, which need not be the first in the
        // list.
        const QUuid docID = preview->docID;
        auto* open = quietLink(QStringLiteral("Open note"), QStringLiteral("Open this note"),
                               [docID, id] { SpaceNoteWindowController::shared().openNote(docID, id); });
        open->setObjectName(QStringLiteral("openNote"));
        links->addWidget(open);
        // A single note is already reached by "Open note", so the second link needs two; notes
        // without text count too.
        if (docs.size() >= 2) {
            SettingsRequest notesRequest;
            notesRequest.section = SettingsSection::Notes;
            auto* all = quietLink(QStringLiteral("All notes"), QStringLiteral("Open Notes"),
                                  [notesRequest] { fileRequest(notesRequest); });
            all->setObjectName(QStringLiteral("allNotes"));
            links->addWidget(all);
        }
        links->addStretch(1);
        column->addLayout(links);
        noteLine->addLayout(column, 1);
    }
    noteLine->addStretch(1);
    facts->addLayout(noteLine);

    body->addLayout(facts, 1);
    // Widgets in nested layouts become children of the card only when those layouts join the
    // card's own, so this has to come before describeControls is given the card.
    stack->addLayout(body);
    describeControls(card, spaceDescription(space));
    return card;
}

}  // namespace wendlow

#include "moc_WorkspacesSectionContent.cpp"
