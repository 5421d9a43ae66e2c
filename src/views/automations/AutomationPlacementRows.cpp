/*
 * Builds the picker that gives each Space a trigger, and the sheet that hosts it. The sheet copies
 * the item's triggers into its own map and lends the rows widget a pointer to it. A menu choice
 * goes from the row through its callback into that map and then to the host, which here updates
 * Save. Typing in the search field recreates the rows from the map, so the map holds the truth and
 * not the row widgets. The settings store is reached only in save(), so Cancel just dismisses.
 */
#include "views/automations/AutomationPlacementRows.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/SpaceIdentityIcon.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

QString triggerText(std::optional<AutomationTrigger> trigger) {
    return trigger ? label(*trigger) : QStringLiteral("Not assigned");
}

// Returns the label, not the widget that holds it, so the caller must add the label's
// parentWidget() to its layout.
QLabel* displayHeader(int displayIndex, int topMargin) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, topMargin, 0, 0);
    row->setSpacing(4);
    const QColor color = qColor(AppColors::textSecondary());
    row->addWidget(new SymbolSquare(displayIndex == 1 ? QStringLiteral("display") : QStringLiteral("display.2"), 11, 14,
                                    0, color, Qt::transparent));
    auto* text = automationLabel(QStringLiteral("Display %1").arg(displayIndex), 11, 600, color);
    row->addWidget(text);
    row->addStretch(1);
    // The label is what tests and screen readers read; the widget holds it.
    text->setProperty("displayHeader", true);
    // headers() finds the holding widget by this name and then the label inside it by the
    // property, so both marks must stay in step with it.
    header->setObjectName(QStringLiteral("displayHeader"));
    return text;
}

// The trigger menu of a Space row: the choice and an up-down chevron on a rounded rectangle
// of the palette's button colour, both in its button-text colour. It paints itself, so the
// style adds no arrow of its own beside the chevron.
class TriggerMenuButton : public QToolButton {
public:
    TriggerMenuButton() {
        setPopupMode(QToolButton::InstantPopup);
        setFixedSize(120, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The text gets what the margins, gap and chevron leave: 120 - 18 - 6 - 9 = 87. Text and
        // chevron are then centred as one group, so a 40 wide text starts at (120 - 55) / 2 = 32.5
        // and the chevron at 78.5.
        constexpr double margin = 9, gap = 6, chevron = 9;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, palette().color(QPalette::Button));
        const QColor color = palette().color(QPalette::ButtonText);
        const QFont font = settingsFont(11, 500);
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, width() - 2 * margin - gap - chevron);
        const double textWidth = metrics.horizontalAdvance(shown);
        const double start = (width() - (textWidth + gap + chevron)) / 2;
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(start, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        SymbolImages::draw(p, QRectF(start + textWidth + gap, 0, chevron + 1, height()),
                           QStringLiteral("chevron.up.chevron.down"), chevron, 600, color);
    }
};

}  // namespace

AutomationPlacementSpaceRow::AutomationPlacementSpaceRow(const SpaceTracker::SpaceInfo& space,
                                                         std::optional<AutomationTrigger> trigger,
                                                         std::function<void(std::optional<AutomationTrigger>)> changed,
                                                         QWidget* parent)
    : QWidget(parent), space_(space), trigger_(trigger), changed_(std::move(changed)),
      color_(spaceColor(space.id, space.indexOnDisplay)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(9);
    row->addWidget(new SpaceNumberBadge(space.indexOnDisplay, color_));
    row->addWidget(new SpaceIdentityIcon(space, color_));
    auto* name = automationLabel(spaceDisplayName(space), 12, 500, qColor(AppColors::textPrimary()));
    name->setWordWrap(true);
    // Caps the wrapped name at two lines and 2 pixels; a line spacing of 15 gives 32.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(name, 1);
    menuButton_ = new TriggerMenuButton;
    // The button is made the menu's parent because setMenu() does not take ownership; the menu is
    // deleted with the button.
    auto* menu = new QMenu(menuButton_);
    connect(menu->addAction(QStringLiteral("Not assigned")), &QAction::triggered, this,
            [this] { choose(std::nullopt); });
    menu->addSeparator();
    // The trigger is captured by value, since the loop variable is gone when the action fires.
    for (AutomationTrigger t : {AutomationTrigger::onEnter, AutomationTrigger::onExit, AutomationTrigger::manual})
        connect(menu->addAction(label(t)), &QAction::triggered, this, [this, t] { choose(t); });
    menuButton_->setMenu(menu);
    row->addWidget(menuButton_);
    refresh();
}

// Updates the row before calling the host, so a host that reads trigger() or menuText() in the
// callback gets the new choice. Picking the current choice again still calls the host.
void AutomationPlacementSpaceRow::choose(std::optional<AutomationTrigger> trigger) {
    trigger_ = trigger;
    refresh();
    if (changed_) changed_(trigger);
}

QString AutomationPlacementSpaceRow::menuText() const { return triggerText(trigger_); }

// Brings the button's text, accessible name and colours in line with trigger_. Must run after each
// change of trigger_, as nothing else updates them.
void AutomationPlacementSpaceRow::refresh() {
    menuButton_->setText(triggerText(trigger_));
    // Named for its Space too: every row's button says "On Enter" or "Not assigned".
    menuButton_->setAccessibleName(triggerText(trigger_) + QStringLiteral(", ") + spaceDisplayName(space_));
    // The colours go through the palette because the button's own paintEvent reads them from
    // there.
    QPalette p = menuButton_->palette();
    p.setColor(QPalette::ButtonText, qColor(trigger_ ? AppColors::textPrimary() : AppColors::textSecondary()));
    p.setColor(QPalette::Button, qColor(AppColors::cardBackground()));
    menuButton_->setPalette(p);
    // The row's fill and border depend on trigger_ too, so the row itself needs a repaint beside
    // the button.
    update();
}

void AutomationPlacementSpaceRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel inset centres the 1 pixel pen inside the widget: at width 200 the outline
    // runs from 0.5 to 199.5 and the stroke covers 0 to 200. Without it the outer half would be
    // cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.fillPath(path, trigger_ ? withOpacity(color_, 0.11) : qColor(AppColors::cardBackground()));
    p.setPen(QPen(trigger_ ? withOpacity(color_, 0.4) : withOpacity(qColor(AppColors::border()), 0.5), 1));
    p.drawPath(path);
}

// Copies the Spaces but keeps only the pointer to the host's map. The map must stay alive as long
// as the rows can be rebuilt or report a choice.
AutomationPlacementRows::AutomationPlacementRows(const QList<SpaceTracker::SpaceInfo>& spaces,
                                                 TriggersBySpace* triggersBySpace, std::function<void()> changed,
                                                 QWidget* parent)
    : QWidget(parent), spaces_(spaces), triggers_(triggersBySpace), changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search Spaces"));
    search_->setAccessibleName(search_->placeholderText());
    search_->setFont(settingsFont(12));
    // textChanged also fires for text set in code, so setSearch() filters just as typing does.
    connect(search_, &QLineEdit::textChanged, this, &AutomationPlacementRows::rebuild);
    column->addWidget(search_);
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 3, 0);
    listLayout_->setSpacing(10);
    column->addWidget(automationScrollArea(list_), 1);
    // Has to come last, because it reads search_ and fills listLayout_.
    rebuild();
}

void AutomationPlacementRows::setSearch(const QString& text) { search_->setText(text); }

// Throws away the whole list and builds it again from the Spaces, the search text and the map.
// Choices survive this because each was written to the map when it was made.
void AutomationPlacementRows::rebuild() {
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so both
    // are released here. An old widget remains a child of list_ until the event loop deletes it;
    // look up current rows through the layout, not through the children.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const QList<SpaceTracker::SpaceInfo> kept = filterPlacementSpaces(spaces_, search_->text(), spaceDisplayName);
    // Taken from the Spaces that passed the search, so a display with no match gets no header. If
    // a search leaves only Spaces of display 2, there is one display and no header at all.
    const QList<int> displays = distinctDisplayIndexes(kept);
    for (int display : displays) {
        if (displays.size() >= 2) listLayout_->addWidget(displayHeader(display, display == displays.first() ? 0 : 4)->parentWidget());
        for (const SpaceTracker::SpaceInfo& space : kept) {
            if (space.displayIndex != display) continue;
            const auto entry = triggers_->constFind(space.id);
            // The callback keeps the ID by value and looks the entry up again on each choice; the
            // loop's reference and iterator do not last that long.
            const qint64 id = space.id;
            listLayout_->addWidget(new AutomationPlacementSpaceRow(
                space, entry == triggers_->constEnd() ? std::nullopt : std::optional(*entry),
                [this, id](std::optional<AutomationTrigger> trigger) {
                    // Unassigned is stored as a missing entry, which is what lets the sheet test
                    // for "no Space chosen" with isEmpty().
                    if (trigger) triggers_->insert(id, *trigger);
                    else triggers_->remove(id);
                    if (changed_) changed_();
                }));
        }
    }
    // Also covers an empty list of Spaces, not just a search without a match.
    if (kept.isEmpty()) {
        auto* none = automationLabel(QStringLiteral("No matching Spaces"), 12, 400, qColor(AppColors::textSecondary()));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 24, 0, 24);
        none->setObjectName(QStringLiteral("noMatch"));
        listLayout_->addWidget(none);
    }
    // Keeps the rows at the top. The stretch is a layout item without a widget, so code that walks
    // the layout must expect a null widget().
    listLayout_->addStretch(1);
}

// Gives the rows in the order shown. The cast skips headers, the "No matching Spaces" label and
// the stretch, for which widget() is null.
QList<AutomationPlacementSpaceRow*> AutomationPlacementRows::rows() const {
    QList<AutomationPlacementSpaceRow*> rows;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* row = qobject_cast<AutomationPlacementSpaceRow*>(listLayout_->itemAt(i)->widget())) rows.append(row);
    return rows;
}

QStringList AutomationPlacementRows::headers() const {
    QStringList texts;
    for (int i = 0; i < listLayout_->count(); ++i) {
        QWidget* w = listLayout_->itemAt(i)->widget();
        if (!w || w->objectName() != QStringLiteral("displayHeader")) continue;
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->property("displayHeader").toBool()) texts.append(label->text());
    }
    return texts;
}

bool AutomationPlacementRows::showsNoMatch() const {
    for (int i = 0; i < listLayout_->count(); ++i)
        if (QWidget* w = listLayout_->itemAt(i)->widget(); w && w->objectName() == QStringLiteral("noMatch")) return true;
    return false;
}

// Edits a copy of the item's triggers, so the caller's item stays unchanged whatever is chosen
// here.
AutomationAssignmentSheet::AutomationAssignmentSheet(const AutomationLibraryItem& item,
                                                     const QList<SpaceTracker::SpaceInfo>& spaces,
                                                     std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), item_(item), spaces_(spaces), dismiss_(std::move(dismiss)), triggers_(item.triggersBySpace) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* title = automationLabel(QStringLiteral("Spaces & triggers"), 15, 600, qColor(AppColors::textPrimary()));
    column->addWidget(title);
    column->addWidget(automationLabel(item.automation.displayName(), 12, 400, qColor(AppColors::textSecondary())));
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* save = new QPushButton(QStringLiteral("Save"));
    save->setDefault(true);
    cancel_ = cancel;
    save_ = save;
    // The callback uses save_, so the button is created first. It runs only on a choice, which is
    // why the starting state of Save is set separately below.
    rows_ = new AutomationPlacementRows(spaces_, &triggers_, [this] { save_->setEnabled(!triggers_.isEmpty()); });
    column->addWidget(rows_, 1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(save);
    column->addLayout(buttons);
    save_->setEnabled(!triggers_.isEmpty());
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (dismiss_) dismiss_();
    });
    connect(save, &QPushButton::clicked, this, &AutomationAssignmentSheet::save);
}

// Checks for an empty map again because it is public and can be called without the button.
void AutomationAssignmentSheet::save() {
    if (triggers_.isEmpty()) return;
    // The IDs of the offered Spaces go along with the map so that an unassigned Space can be told
    // from one that was not offered. With Spaces 1, 2 and 3 offered and only 1 assigned, the map
    // has one entry and the set has three.
    QSet<qint64> ids;
    for (const SpaceTracker::SpaceInfo& space : spaces_) ids.insert(space.id);
    SettingsManager::shared().placeAutomation(item_.automation, triggers_, ids);
    if (dismiss_) dismiss_();
}

QDialog* AutomationAssignmentSheet::present(QWidget* parent, const AutomationLibraryItem& item,
                                            const QList<SpaceTracker::SpaceInfo>& spaces) {
    QDialog* sheet = makeAutomationSheet(parent, QStringLiteral("Spaces & triggers"), QSize(430, 480));
    // The dismiss callback may be called when the dialog is already gone; the QPointer is then
    // null and nothing happens.
    QPointer<QDialog> guard(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AutomationAssignmentSheet(item, spaces, [guard] {
        if (guard) guard->close();
    }));
    // open() returns at once, so the caller gets the dialog while it is still showing.
    sheet->open();
    return sheet;
}

}  // namespace wendlow

#include "moc_AutomationPlacementRows.cpp"
