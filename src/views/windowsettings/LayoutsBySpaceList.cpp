/*
 * Builds a list of rows, one per Space that has a key, with a picker for its default layout, a
 * picture and an arrange switch. A row's content is worked out by spaceLayoutRowState from the
 * tiling manager when the row is built. User actions write to the manager and do not touch the
 * widgets; the change signals of the manager and the settings store lead to rebuild, which
 * replaces the whole content. The set of Spaces is the one given at construction, so a changed set
 * needs a new list.
 */
#include "views/windowsettings/LayoutsBySpaceList.h"

#include "services/automations/SpaceAutomationLayouts.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/SpaceIdentityIcon.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/windowsettings/SetupMiniPreview.h"
#include "views/windowsettings/LayoutSpaceBadge.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace wendlow {

namespace {

using tilingmenu::uiFont;

const DynamicColor& amber() {
    static const DynamicColor color = DynamicColor::dynamic(u"F59E0B", u"FBAE2B");
    return color;
}
const DynamicColor& grey() {
    static const DynamicColor color = DynamicColor::dynamic(u"64748B", u"A1A1A6");
    return color;
}
const DynamicColor& divider() {
    static const DynamicColor color = DynamicColor::dynamic(u"E2E8F0", u"3A3A3C");
    return color;
}

// The colour is fixed in the palette when the label is made, so it changes with the next rebuild,
// while the painted widgets here resolve theirs on each paint.
QLabel* text(const QString& value, double points, int weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    // Layout titles and Space names come from outside this view; as plain text, a title such as
    // "<b>Work</b>" is shown literally instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The dashed placeholder of a Space without a layout to show.
class NoLayoutPicture : public QWidget {
public:
    NoLayoutPicture(bool missing, QWidget* parent) : QWidget(parent), missing_(missing) { setFixedSize(96, 54); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        // The 1-wide pen is centred on the path, so the half-pixel inset keeps the whole stroke
        // inside the widget.
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        QPen pen(qColor(missing_ ? amber() : divider()), 1);
        // Dash lengths count in pen widths, so at width 1 this is 3 on, 3 off.
        pen.setDashPattern({3, 3});
        p.strokePath(frame, pen);
        const QColor ink = qColor(DynamicColor::dynamic(u"94A3B8", u"6E6E73"));
        const QImage plus = SymbolImages::image(QStringLiteral("plus"), 11, QFont::DemiBold, ink, devicePixelRatioF());
        // The image is measured in device pixels and the widget in logical ones: 22 pixels at
        // ratio 2 take up 11 here. With an 11-high symbol the caption starts at 12 + 11 + 3 = 26
        // and ends at 40 of 54.
        const QSizeF size = plus.size() / plus.devicePixelRatio();
        p.drawImage(QRectF(QPointF((width() - size.width()) / 2, 12), size), plus);
        p.setPen(ink);
        p.setFont(uiFont(10));
        p.drawText(QRectF(0, 12 + size.height() + 3, width(), 14), Qt::AlignHCenter, QStringLiteral("No layout yet"));
    }

private:
    bool missing_;
};

// A line along the bottom edge of a row or header.
class Underlined : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor line = qColor(divider());
        line.setAlphaF(0.7f);
        // The line is painted on the widget itself, beneath its children; the vertical layout
        // margins of the rows and headers keep their content clear of it.
        p.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }
};

}  // namespace

// Two separate questions are answered: which id the picker should select, and which layout the
// picture should show. For a Space without its own default these can differ, since the id comes
// from the effective defaults and the picture from the last grid used there.
SpaceLayoutRowState spaceLayoutRowState(const SpaceTracker::SpaceInfo& space) {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    SpaceLayoutRowState state;
    state.stored = manager.hasSpaceWindowDefaults(space);
    state.effective = manager.effectiveWindowDefaults(space);
    QList<QPair<QString, QString>> pairs;
    for (const WindowGridLayout& layout : layoutsUserFirst(manager)) pairs.append({layout.id, layout.title});
    std::optional<QString> fallback;
    // The id found by the manager's own lookup is handed on as the fallback for resolving against
    // the listed ids and titles.
    if (const std::optional<WindowGridLayout> found = manager.layout(state.effective.layoutID)) fallback = found->id;
    const std::optional<ResolvedLayoutID> resolved = resolvedLayoutID(state.effective.layoutID, pairs, fallback);
    // An id that cannot be resolved is kept as it is, so that the "Layout missing" entry can carry
    // it and be selected by it.
    state.selectedID = resolved ? resolved->id : state.effective.layoutID;
    // A Space without its own default does not count as missing, even when the effective id
    // resolves to nothing. With a stored id "abc" that resolves to nothing, selectedID stays
    // "abc", missing is true and shown is empty.
    state.missing = state.stored && !resolved;
    if (state.stored)
        state.shown = state.missing ? std::nullopt : manager.layout(state.selectedID);
    else
        state.shown = manager.lastGridLayout(space);
    return state;
}

// The onEdit function must hold a callable, because the "Edit" button calls it without a check.
LayoutsBySpaceList::LayoutsBySpaceList(QList<SpaceTracker::SpaceInfo> spaces,
                                       std::function<void(const WindowGridLayout&)> onEdit, QWidget* parent)
    : QWidget(parent), spaces_(std::move(spaces)), onEdit_(std::move(onEdit)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    WindowTilingManager& manager = WindowTilingManager::shared();
    // The braced list gives the loop variable one type, so a signal with a different signature
    // needs a connect of its own.
    for (auto signal : {&WindowTilingManager::spaceWindowDefaultsChanged, &WindowTilingManager::layoutListChanged,
                        &WindowTilingManager::lastGridBySpaceChanged, &WindowTilingManager::preferredLayoutIDChanged,
                        &WindowTilingManager::arrangementModeChanged})
        connect(&manager, signal, this, &LayoutsBySpaceList::rebuild);
    SettingsManager& settings = SettingsManager::shared();
    connect(&settings, &SettingsManager::spaceAutomationsChanged, this, &LayoutsBySpaceList::rebuild);
    rebuild();
}

void LayoutsBySpaceList::chooseDefault(const SpaceTracker::SpaceInfo& space, const QString& layoutID) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    // The empty id is the data of the "No default" entry and is passed on as no layout at all. For
    // a real id the mode now in effect goes along, so picking a layout does not change the mode.
    if (layoutID.isEmpty())
        manager.setSpaceWindowDefaults(std::nullopt, QString(), space);
    else
        manager.setSpaceWindowDefaults(layoutID, manager.effectiveWindowDefaults(space).mode, space);
}

void LayoutsBySpaceList::setArrangeOnEnter(const SpaceTracker::SpaceInfo& space, bool on) {
    WindowTilingManager::shared().setArrangeOnEnter(on, space, std::nullopt);
}

void LayoutsBySpaceList::rebuild() {
    // The old content is hidden at once but deleted later, since a rebuild may be reached while a
    // combo box or switch inside it is still emitting its signal. Deleting it directly would
    // destroy the sender during its own call.
    if (content_) {
        content_->hide();
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    // Both lists describe the rows on show, so they are emptied and refilled together with the
    // content.
    headers_.clear();
    rowIDs_.clear();
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<int> displays = distinctDisplayIndexes(spaces_);
    const QList<SpaceTracker::SpaceInfo>& all = SpaceTracker::shared().allSpaces();
    for (int display : displays) {
        // With a single display the header would tell nothing apart, so it is left out and
        // headers_ stays empty.
        if (displays.size() >= 2) {
            const QString title = QStringLiteral("Display %1").arg(display);
            headers_ << title;
            auto* header = new Underlined(content_);
            auto* row = new QHBoxLayout(header);
            row->setContentsMargins(0, 10, 0, 10);
            row->setSpacing(6);
            auto* symbol = new QLabel(header);
            symbol->setPixmap(QPixmap::fromImage(SymbolImages::image(
                display == 1 ? QStringLiteral("display") : QStringLiteral("display.2"), 11, QFont::DemiBold,
                qColor(grey()), 2)));
            row->addWidget(symbol);
            row->addWidget(text(title, 11, QFont::DemiBold, qColor(grey()), header));
            row->addStretch(1);
            column->addWidget(header);
        }
        for (const SpaceTracker::SpaceInfo& space : spaces_) {
            // Spaces for which the manager has no key are skipped and do not appear in rowIDs_
            // either. The others keep their order from spaces_ within their display.
            if (space.displayIndex != display || !WindowTilingManager::spaceKey(space, all)) continue;
            rowIDs_ << space.id;
            column->addWidget(buildRow(space));
        }
    }
    layout_->addWidget(content_);
}

// The state is read once and steers the whole row: picture, picker selection, "Edit" button and
// notes. The closures below copy the Space, so they do not depend on the caller's reference.
QWidget* LayoutsBySpaceList::buildRow(const SpaceTracker::SpaceInfo& space) {
    const SpaceLayoutRowState state = spaceLayoutRowState(space);
    const WindowTilingManager& manager = WindowTilingManager::shared();
    auto* row = new Underlined(content_);
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 12, 0, 12);
    lines->setSpacing(8);

    auto* first = new QHBoxLayout;
    first->setSpacing(9);
    first->addWidget(new SpaceNumberBadge(space.indexOnDisplay, LayoutSpaceBadge::spaceColor(space), row));
    auto* icon = new SpaceIdentityIcon(space, LayoutSpaceBadge::spaceColor(space), row);
    icon->setFixedSize(24, 24);
    first->addWidget(icon);
    first->addWidget(text(LayoutSpaceBadge::spaceName(space), 12, QFont::DemiBold,
                          qColor(DynamicColor::dynamic(u"1A1A2E", u"F5F5F7")), row));
    first->addStretch(1);
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(12);
    if (state.shown) {
        auto* picture = new SetupMiniPreview(*state.shown, state.shown->validApps(), row);
        picture->setFixedSize(96, 54);
        // A picture that is just the last grid used is dimmed to set it apart from a chosen
        // default. The picture takes ownership of the effect.
        if (!state.stored) {
            auto* dim = new QGraphicsOpacityEffect(picture);
            dim->setOpacity(0.6);
            picture->setGraphicsEffect(dim);
        }
        second->addWidget(picture, 0, Qt::AlignTop);
    } else {
        second->addWidget(new NoLayoutPicture(state.missing, row), 0, Qt::AlignTop);
    }
    auto* controls = new QVBoxLayout;
    controls->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* menu = new QComboBox(row);
    menu->setAccessibleName(QStringLiteral("Default layout"));
    menu->setAccessibleDescription(LayoutSpaceBadge::spaceName(space));
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This entry has to come first: the activated handler recognises it by index 0 together with
    // its text. Without a missing layout, index 0 is "No default".
    if (state.missing) menu->addItem(QStringLiteral("Layout missing"), state.selectedID);
    menu->addItem(QStringLiteral("No default"), QString());
    menu->insertSeparator(menu->count());
    for (const WindowGridLayout& layout : layoutsUserFirst(manager)) menu->addItem(layout.title, layout.id);
    // A Space without its own default looks for the empty id and so lands on "No default", even if
    // an effective layout exists. The separator comes after that entry, so it is not the first
    // match.
    const int selected = menu->findData(state.stored ? state.selectedID : QString());
    // If nothing matches, the first entry is selected, so the box does not stand empty.
    menu->setCurrentIndex(selected < 0 ? 0 : selected);
    connect(menu, &QComboBox::activated, this, [this, menu, space](int index) {
        const QString id = menu->itemData(index).toString();
        // Picking the missing entry again must not store the id of a layout that is gone, so it
        // changes nothing.
        if (index == 0 && menu->itemText(0) == QLatin1String("Layout missing")) return;
        chooseDefault(space, id);
    });
    top->addWidget(menu);
    if (state.shown) {
        auto* edit = new QPushButton(QStringLiteral("Edit"), row);
        // Every Space has an "Edit": its Space and layout tell them apart to assistive tools.
        edit->setAccessibleDescription(LayoutSpaceBadge::spaceName(space) + QStringLiteral(", ") + state.shown->title);
        edit->setAutoDefault(false);
        // The button holds its own copy of the layout as it was when the row was built; the
        // rebuild on layoutListChanged brings in a newer one.
        connect(edit, &QPushButton::clicked, this, [this, layout = *state.shown] { onEdit_(layout); });
        top->addWidget(edit);
    }
    top->addStretch(1);
    controls->addLayout(top);
    if (state.missing)
        controls->addWidget(text(QStringLiteral("This layout was deleted. Pick another."), 11, QFont::Normal,
                                 qColor(amber()), row));
    else if (!state.stored && state.shown)
        controls->addWidget(
            text(QStringLiteral("Last used: ") + state.shown->title, 11, QFont::Normal, qColor(grey()), row));
    auto* arrange = new VisibleSwitchToggleStyle(QStringLiteral("Arrange when I enter"), row);
    arrange->setFont(uiFont(12));
    // The switch is set before its signal is connected, so filling in the present state cannot
    // write back to the manager.
    arrange->setOn(WindowTilingManager::shared().hasEnabledArrangeAutomation(space));
    connect(arrange, &VisibleSwitchToggleStyle::toggled, this, [this, space](bool on) { setArrangeOnEnter(space, on); });
    controls->addWidget(arrange);
    // An unset opensMissingApps counts as on. The note still needs a layout to show and at least
    // one valid app in it.
    if (state.shown && state.shown->opensMissingApps.value_or(true) && !state.shown->validApps().isEmpty())
        controls->addWidget(text(QStringLiteral("Also starts missing apps when you enter."), 11, QFont::Normal,
                                 qColor(grey()), row));
    second->addLayout(controls);
    second->addStretch(1);
    lines->addLayout(second);
    return row;
}

}  // namespace wendlow

#include "moc_LayoutsBySpaceList.cpp"
