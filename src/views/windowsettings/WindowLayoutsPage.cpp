/*
 * Shows the stored layouts as grouped rows or by Space, with buttons to create, restore, edit,
 * move and delete. The manager holds the list: a button changes it there or asks the section, and
 * the manager's signal brings the page to rebuild its content from scratch. The ids known from the
 * last change tell a new layout from other changes. A new one is moved to its group, scrolled to
 * and highlighted for a while; the highlight is kept by the section, so it outlasts the rows that
 * a rebuild replaces.
 */
#include "views/windowsettings/WindowLayoutsPage.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsMoreOptions.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/windowsettings/LayoutsBySpaceList.h"
#include "views/windowsettings/SetupMiniPreview.h"
#include "views/windowsettings/LayoutSpaceBadge.h"
#include "views/windowsettings/WindowLayoutGroups.h"
#include "views/windowsettings/WindowTilingMenuParts.h"
#include "views/windowsettings/WindowTilingSectionContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace wendlow {

namespace {

using tilingmenu::uiFont;

QLabel* text(const QString& value, double points, const DynamicColor& color, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    // Titles are typed by the user; as plain text, one that contains markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qColor(color));
    label->setPalette(palette);
    return label;
}

// The button has no text, so the accessible name is what tells it apart. Callers put the layout's
// title in it, since each row has the same icons.
QToolButton* iconButton(const QString& symbol, const QString& help, const QString& accessible, const QColor& ink,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(symbol, 12, QFont::Normal, ink, 2))));
    button->setToolTip(help);
    button->setAccessibleName(accessible);
    return button;
}

// A layout row: highlighted for a moment after it was added, with a hairline below. The
// highlight fades in quickly and out slowly.
class LayoutRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double highlight READ highlight WRITE setHighlight)
public:
    // A row built while its layout is highlighted starts fully lit, without a fade: a rebuild in
    // the middle of a highlight must not play it again. The section is held by reference and has
    // to outlive the row.
    LayoutRow(QString id, WindowTilingSectionContent& section, QWidget* parent)
        : QWidget(parent), id_(std::move(id)), section_(section) {
        lit_ = section.highlightedLayout() == id_;
        highlight_ = lit_ ? 1 : 0;
        connect(&section, &WindowTilingSectionContent::highlightedLayoutChanged, this, &LayoutRow::follow);
    }
    double highlight() const { return highlight_; }
    // The fade writes through this property, so each step has to ask for a repaint.
    void setHighlight(double value) {
        highlight_ = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (highlight_ > 0) {
            const std::optional<Tone> tone = currentSettingsTone();
            QColor fill = tone ? qColor(toneColor(*tone)) : qColor(DynamicColor::dynamic(u"5B4FD9", u"7B6FE9"));
            // A full highlight has an opacity of 0.22, half of one 0.11. The clamp keeps the
            // opacity valid for any value set from outside.
            fill.setAlphaF(float(0.22 * std::clamp(highlight_, 0.0, 1.0)));
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 8, 8);
            p.fillPath(shape, fill);
        }
        QColor line = qColor(DynamicColor::dynamic(u"E2E8F0", u"3A3A3C"));
        line.setAlphaF(0.7f);
        // Drawn after the highlight so that the line stays visible on it.
        p.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }

private:
    // The signal reaches every row, whichever layout it is about; rows whose state stays the same
    // leave here.
    void follow() {
        const bool lit = section_.highlightedLayout() == id_;
        if (lit == lit_) return;
        lit_ = lit;
        // A fade still running would go on writing the same property against the new one.
        if (fade_) fade_->stop();
        // Fades in over 0.18 s, or 0.08 s with reduced motion, and out over 0.6 s in both cases.
        const MotionCurve curve = lit ? MotionCurve::timed(CubicBezier::easeInOut(), Motion::reduceMotion() ? 0.08 : 0.18)
                                      : MotionCurve::timed(CubicBezier::easeOut(), 0.6);
        fade_ = Motion::animate(this, "highlight", lit ? 1.0 : 0.0, curve);
    }

    QString id_;
    WindowTilingSectionContent& section_;
    bool lit_ = false;
    double highlight_ = 0;
    QPointer<QAbstractAnimation> fade_;
};

}  // namespace

WindowLayoutsPage::WindowLayoutsPage(WindowTilingSectionContent& section, QWidget* parent)
    : QWidget(parent), section_(section) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The list has a holder of its own above the fixed rows, so rebuild() can exchange its content
    // while the buttons below stay.
    auto* listHolder = new QWidget(this);
    list_ = new QVBoxLayout(listHolder);
    list_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listHolder);

    create_ = new QPushButton(QStringLiteral("Create layout…"));
    create_->setIcon(QIcon(QPixmap::fromImage(
        SymbolImages::image(QStringLiteral("plus"), 11, QFont::Normal, qColor(AppColors::textPrimary()), 2))));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // this one.
    create_->setAutoDefault(false);
    connect(create_, &QPushButton::clicked, &section_, &WindowTilingSectionContent::createLayout);
    column->addWidget(new SettingsRow(QStringLiteral("New layout"), create_));
    auto* more = new SettingsMoreOptions(QStringLiteral("More options"));
    restore_ = new QPushButton(QStringLiteral("Restore"));
    restore_->setAutoDefault(false);
    connect(restore_, &QPushButton::clicked, &manager, &WindowTilingManager::restoreDefaultLayouts);
    SettingsRowOptions restoreOptions;
    restoreOptions.detail = QStringLiteral("Bring back the built-in grids");
    more->addRow(new SettingsRow(QStringLiteral("Default layouts"), restore_, restoreOptions));
    column->addWidget(more);

    // Filled before the first change arrives; otherwise the layouts already there would pass for
    // new ones.
    for (const WindowGridLayout& layout : manager.layouts()) knownIDs_ << layout.id;
    connect(&manager, &WindowTilingManager::layoutListChanged, this, [this] {
        QStringList now;
        for (const WindowGridLayout& layout : WindowTilingManager::shared().layouts()) now << layout.id;
        // The new ids are stored before anything else runs. revealNewLayout() reorders the list,
        // which can bring this handler up again; it then finds no id it does not know, and the
        // chain ends.
        const QStringList before = std::exchange(knownIDs_, now);
        rebuild();
        // A change that leaves the ids and their order alone, such as a new title, needs no more
        // than the rebuild.
        if (now != before) revealNewLayout(now, before);
    });
    // These signals leave the list as it is but can change what rows say, such as the Spaces a
    // layout is used on.
    connect(&manager, &WindowTilingManager::spaceWindowDefaultsChanged, this, &WindowLayoutsPage::rebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &WindowLayoutsPage::rebuild);
    connect(&SettingsManager::shared(), &SettingsManager::spaceNamesChanged, this, &WindowLayoutsPage::rebuild);
    rebuild();
}

// rowIDs_ and rows_ run in parallel. No row is found for an unknown id, nor in the view by Space,
// which builds none.
QWidget* WindowLayoutsPage::row(const QString& id) const {
    const qsizetype index = rowIDs_.indexOf(id);
    return index < 0 ? nullptr : rows_.value(index);
}

// Builds the content anew for the current view and puts it in place of the old one. Widgets from
// before a call must not be kept: look a row up again through row().
void WindowLayoutsPage::rebuild() {
    WindowTilingManager& manager = WindowTilingManager::shared();
    if (content_) {
        // The call may come from a signal of a widget inside the old content, so that is hidden
        // and taken out at once but deleted later, when the signal has returned.
        content_->hide();
        list_->removeWidget(content_);
        content_->deleteLater();
    }
    // These refer to widgets of the content just dropped, and not every view sets them again.
    rowIDs_.clear();
    rows_.clear();
    bySpace_ = nullptr;
    notice_ = nullptr;
    content_ = new QWidget(list_->parentWidget());
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (const std::optional<QString>& error = manager.layoutStorageError()) {
        notice_ = new SettingsNoticeRow(*error, QStringLiteral("exclamationmark.triangle"),
                                        DynamicColor::dynamic(u"EF4444", u"FF5555"));
        column->addWidget(notice_);
    }
    const bool bySpace = section_.layoutsViewMode() == QLatin1String("space");
    view_ = new SettingsSegmentedControl({QStringLiteral("All layouts"), QStringLiteral("By Space")}, bySpace ? 1 : 0);
    connect(view_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int index) {
        section_.setLayoutsViewMode(index == 1 ? QStringLiteral("space") : QStringLiteral("all"));
        // Posted, as the rebuild replaces the very control whose signal is being handled.
        platform::Platform::current().scheduler->post([this] { rebuild(); }, this);
    });
    SettingsRowOptions viewOptions;
    viewOptions.info = QStringLiteral(
        "A layout is a grid, plus optional apps for its cells and the Spaces it is used on. Smart arrange puts each "
        "assigned app in its cell and fills the rest normally. The layout grid, its toolbar and the Quick Switcher show "
        "this list in this order.");
    column->addWidget(new SettingsRow(QStringLiteral("View"), view_, viewOptions));
    if (bySpace) {
        bySpace_ = new LayoutsBySpaceList(SpaceTracker::shared().allSpaces(),
                                          [this](const WindowGridLayout& layout) { section_.editLayout(layout); },
                                          content_);
        column->addWidget(bySpace_);
    } else {
        const QList<LayoutGroup> groups = layoutGroups(manager.layouts());
        // Counts all layouts, children included, not the groups; the rows need it to decide about
        // deleting.
        const int count = int(manager.layouts().size());
        for (int g = 0; g < groups.size(); ++g) {
            // First and last are meant among the groups here and among the siblings for children,
            // in line with what movedLayoutIDs() lets move.
            column->addWidget(buildRow(groups[g].parent, g, std::nullopt, count, g == 0, g == groups.size() - 1));
            const QList<WindowGridLayout>& children = groups[g].children;
            for (int c = 0; c < children.size(); ++c)
                column->addWidget(buildRow(children[c], g, c, count, c == 0, c == children.size() - 1));
        }
    }
    list_->addWidget(content_);
    const bool unreadable = manager.layoutStorageError().has_value();
    // Both buttons stand outside the exchanged content, so their state has to be brought up to
    // date here on each rebuild, in both directions.
    create_->setEnabled(!unreadable);
    restore_->setEnabled(!unreadable);
}

// `group` and `child` are the positions in layoutGroups() that move() will use, and `child` also
// selects the indented, smaller form. `count` is the number of all layouts.
QWidget* WindowLayoutsPage::buildRow(const WindowGridLayout& layout, int group, std::optional<int> child, int count,
                                     bool first, bool last) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    auto* row = new LayoutRow(layout.id, section_, content_);
    // Id and widget are added together, in the same order, or row() would return the wrong one.
    rowIDs_ << layout.id;
    rows_ << row;
    auto* line = new QHBoxLayout(row);
    // A child starts 8 further in and has an arrow 18 wide before a picture of 90 by 51; a parent
    // starts at the edge with one of 120 by 68.
    line->setContentsMargins(child ? 8 : 0, 8, 4, 8);
    line->setSpacing(10);
    if (child) {
        auto* arrow = new QLabel(row);
        arrow->setPixmap(QPixmap::fromImage(SymbolImages::image(QStringLiteral("arrow.turn.down.right"), 11,
                                                                QFont::Normal, qColor(AppColors::textTertiary()), 2)));
        arrow->setFixedWidth(18);
        line->addWidget(arrow);
    }
    auto* picture = new SetupMiniPreview(layout, layout.validApps(), row);
    picture->setFixedSize(child ? QSize(90, 51) : QSize(120, 68));
    line->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = text(layout.title, 13, DynamicColor::dynamic(u"1A1A2E", u"F5F5F7"), row);
    texts->addWidget(title);
    const DynamicColor secondary = DynamicColor::dynamic(u"94A3B8", u"6E6E73");
    auto* detail = text(layoutDetailLine(layout, manager.spaceKeys(layout.id), SpaceTracker::shared().allSpaces(),
                                         [](const SpaceTracker::SpaceInfo& space) {
                                             return LayoutSpaceBadge::spaceName(space);
                                         }),
                        11.5, secondary, row);
    detail->setWordWrap(true);
    detail->setObjectName(QStringLiteral("detail"));
    texts->addWidget(detail);
    // The note appears when the manager names an earlier layout for this one and the valid apps
    // are equal too; the same grid with other apps is no repetition.
    if (const std::optional<WindowGridLayout> same = manager.earlierLayout(layout);
        same && same->validApps() == layout.validApps()) {
        auto* sameAs = text(QStringLiteral("same as ") + same->title, 11, secondary, row);
        sameAs->setObjectName(QStringLiteral("sameAs"));
        texts->addWidget(sameAs);
    }
    line->addLayout(texts, 1);
    const QColor ink = qColor(AppColors::textSecondary());
    auto* up = iconButton(QStringLiteral("chevron.up"), QStringLiteral("Move up"),
                          QStringLiteral("Move %1 up").arg(layout.title), ink, row);
    up->setEnabled(!first);
    // Captures positions and not ids. They stay right because a change of the list rebuilds the
    // rows with new ones.
    connect(up, &QToolButton::clicked, this, [this, group, child] { move(group, child, -1); });
    auto* down = iconButton(QStringLiteral("chevron.down"), QStringLiteral("Move down"),
                            QStringLiteral("Move %1 down").arg(layout.title), ink, row);
    down->setEnabled(!last);
    connect(down, &QToolButton::clicked, this, [this, group, child] { move(group, child, 1); });
    auto* moves = new QHBoxLayout;
    moves->setSpacing(2);
    moves->addWidget(up);
    moves->addWidget(down);
    line->addLayout(moves);
    auto* edit = new QPushButton(QStringLiteral("Edit"), row);
    // Every row has an "Edit": the layout tells them apart to assistive tools.
    edit->setAccessibleDescription(layout.title);
    edit->setAutoDefault(false);
    // The layout is copied into the handler: the reference passed in may be gone by the time of
    // the click.
    connect(edit, &QPushButton::clicked, &section_, [this, layout] { section_.editLayout(layout); });
    line->addWidget(edit);
    auto* trash = iconButton(QStringLiteral("trash"), QStringLiteral("Delete layout"),
                             QStringLiteral("Delete ") + layout.title, qColor(DynamicColor::dynamic(u"64748B", u"A1A1A6")),
                             row);
    // The last layout cannot be deleted. A parent with a single child makes two, so both may be.
    trash->setEnabled(count >= 2);
    connect(trash, &QToolButton::clicked, &section_, [this, layout] { section_.requestDelete(layout); });
    line->addWidget(trash);
    return row;
}

// Groups the manager's present list again, the same way the rows were numbered. A move past either
// end gives no ids and changes nothing. The page does not update itself here but waits for the
// manager's signal.
void WindowLayoutsPage::move(int group, std::optional<int> child, int delta) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    if (std::optional<QStringList> ids = movedLayoutIDs(layoutGroups(manager.layouts()), group, child, delta))
        manager.reorderLayouts(*ids);
}

// Runs after the rebuild that follows a change of the list, and does nothing when no id was added.
// Of several new layouts the first is shown.
void WindowLayoutsPage::revealNewLayout(const QStringList& now, const QStringList& before) {
    const std::optional<QString> added = firstNewLayoutID(now, before);
    if (!added) return;
    WindowTilingManager& manager = WindowTilingManager::shared();
    // Stores the order the page displays. With H and T in the list and a new M on the grid of H at
    // the end, the stored order becomes H, M, T, so M stands below its parent elsewhere too.
    manager.reorderLayouts(flattenedLayoutIDs(layoutGroups(manager.layouts())));
    platform::Scheduler& scheduler = *platform::Platform::current().scheduler;
    const QString id = *added;
    QPointer<WindowTilingSectionContent> section(&section_);
    // The wait comes before the lookup: the reordering may have replaced the rows, so the widget
    // is found by its id only when it is needed.
    scheduler.after(
        std::chrono::milliseconds(qint64(revealDelay * 1000)),
        [this, id, section, &scheduler] {
            // Without a row, as in the view by Space, the scrolling is skipped but the highlight
            // is still set.
            if (QWidget* target = row(id)) {
                // The page does not know what it is placed in, so it climbs to the nearest scroll
                // area and stops there.
                for (QWidget* up = target->parentWidget(); up; up = up->parentWidget()) {
                    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                        // The new row comes to the middle of the list.
                        QScrollBar* bar = scroll->verticalScrollBar();
                        // The middle of the row, in the coordinates of the scrolled content and
                        // not of the visible part.
                        const int y = target->mapTo(scroll->widget(), QPoint(0, target->height() / 2)).y();
                        // With the middle at 900 and a viewport 400 high the target is 700; a bar
                        // that ends at 620 holds it there, so a row near the end sits below the
                        // middle.
                        const int value = std::clamp(y - scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
                        Motion::animate(bar, "value", value,
                                        Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.1)
                                                               : MotionCurve::springy(0.34, 0.84));
                        break;
                    }
                }
            }
            // Checked again after the wait, since the section is not owned here.
            if (!section) return;
            section->setHighlightedLayout(id);
            scheduler.after(
                std::chrono::milliseconds(qint64(highlightSeconds * 1000)),
                [section, id] {
                    // Another layout may have been added and highlighted in the meantime; the end
                    // of this highlight must not switch off that one.
                    if (section && section->highlightedLayout() == id) section->setHighlightedLayout(std::nullopt);
                },
                section.data());
        },
        this);
}

}  // namespace wendlow

#include "WindowLayoutsPage.moc"

#include "moc_WindowLayoutsPage.cpp"
