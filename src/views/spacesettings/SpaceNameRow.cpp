/*
 * Builds and runs one row for a Space: painted buttons around a name field, laid out left to
 * right. The painters read the settings store and the space tracker as they draw, so little state
 * is held here beyond the Space, the hover flag and the open popover or sheet. Edits go to the
 * store, and its signals come back to refresh(), which updates all but the field's text, or to
 * reloadName(), which updates only that text. Popovers and sheets belong to the window rather than
 * to the row, so their callbacks check that the row still exists.
 */
#include "views/spacesettings/SpaceNameRow.h"

#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "services/core/AnalyticsManager.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceSwitcher.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceIconSearch.h"
#include "views/automations/SpaceAutomationEditor.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/spacesettings/ColorPickerView.h"
#include "views/spacesettings/IconPickerView.h"
#include "views/spacesettings/SpaceConfigEditor.h"
#include "views/windowsettings/SetupAppInfo.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

namespace {


// The icon as its button says it: the emoji's or the symbol's words, a custom picture.
QString iconWords(const std::optional<QString>& icon) {
    // A missing icon and an empty one read the same.
    if (!icon || icon->isEmpty()) return QStringLiteral("none");
    // The prefix is six characters long, so mid(6) leaves the emoji itself. The prefixes tested
    // here are tested again in the painter of icon_ and in glyphKind(); a new kind of icon has to
    // be added in all three.
    if (icon->startsWith(QLatin1String("emoji:"))) return emojiWords(icon->mid(6));
    if (icon->startsWith(QLatin1String("custom:"))) return QStringLiteral("custom picture");
    return symbolWords(*icon);
}

QColor spaceColor(const SpaceTracker::SpaceInfo& space) {
    return qColor(SettingsManager::shared().color(space.id, space.indexOnDisplay).color());
}

// The button has no parent yet and gets one when the row's layout adds it. The help text serves as
// both tooltip and accessible name, and the two can be changed apart later, as refresh() does with
// the badge's tooltip. What `draw` captures must live as long as the button, since it runs at each
// paint; the callers capture at most the row, which owns the button.
PaintedButton* symbolButton(const QString& help, QSize size, std::function<void(QPainter&, const QRectF&)> draw) {
    auto* button = new PaintedButton;
    button->setFixedSize(size);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setCursor(Qt::PointingHandCursor);
    // Return presses it as Space does: "Set icon" and the others open from the key tried first.
    clickOnReturn(button);
    // Adapts the painter's signature: the button itself is dropped, as these drawings depend on
    // the store and not on the button's own state.
    button->painter = [draw = std::move(draw)](QPainter& p, const QRectF& r, const PaintedButton&) { draw(p, r); };
    return button;
}

}  // namespace

// The function object is returned by reference, so assigning to the result replaces the editor for
// every row from then on. It is a static local, so it is set up on the first call and shared by
// all rows.
std::function<QWidget*(qint64, qint64, std::function<void()>)>& SpaceNameRow::automationEditorFactory() {
    static std::function<QWidget*(qint64, qint64, std::function<void()>)> factory =
        [](qint64 spaceID, qint64 spaceIndex, std::function<void()> dismiss) -> QWidget* {
        return new SpaceAutomationEditor(spaceID, spaceIndex, std::move(dismiss));
    };
    return factory;
}

// Widgets are made in the order they appear, which is also the order findChildren() gives them in
// and so the Tab order that the names editor sets. The signals are connected and the first reload
// and refresh run last, as both use the child pointers filled in above.
SpaceNameRow::SpaceNameRow(const SpaceTracker::SpaceInfo& space, std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), space_(space), onSubmit_(std::move(onSubmit)) {
    setAttribute(Qt::WA_Hover);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(8);

    // Colour badge, or the app of a full-screen Space.
    auto* badge = symbolButton(QStringLiteral("Change color"), QSize(26, 26), [this](QPainter& p, const QRectF& r) {
        // One rounded shape serves both looks of the badge: it clips the app icon, or it is filled
        // with the colour behind the number.
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        if (showsFullscreenIcon()) {
            p.setClipPath(path);
            // The bundle ID can be dereferenced here because showsFullscreenIcon() is false
            // without one.
            SetupAppInfo::icon(*space_.fullscreenAppBundleID).paint(&p, r.toRect());
            p.setClipping(false);
            // The dot's middle is 9 right of and 9 below the badge's middle, and taking off its
            // radius of 5 gives the top left corner. In a 26 by 26 badge the middle is 13, so the
            // dot spans 17 to 27 each way. The clip is lifted first, or the rounded corner would
            // cut into it.
            const QRectF dot(r.center() + QPointF(9 - 5, 9 - 5), QSizeF(10, 10));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 153));
            p.drawEllipse(dot);
            SymbolImages::draw(p, dot, QStringLiteral("arrow.up.left.and.arrow.down.right"), 6, 700, Qt::white);
            return;
        }
        const bool current = space_.id == SpaceTracker::shared().currentSpaceID();
        QColor fill = spaceColor(space_);
        QColor ink = Qt::white;
        // With colour badges off, the Space's own colour is not used: the current Space gets the
        // control tint and the others a neutral fill with secondary text.
        if (!SettingsManager::shared().colorBadgesEnabled()) {
            fill = current ? tilingmenu::controlTint() : qColor(AppColors::border());
            ink = current ? QColor(Qt::white) : qColor(AppColors::textSecondary());
        }
        p.fillPath(path, fill);
        p.setPen(ink);
        p.setFont(uiFont(12, QFont::DemiBold));
        p.drawText(r, Qt::AlignCenter, QString::number(space_.indexOnDisplay));
    });
    // Asked again at each click, not once at construction, because setSpace() can turn a numbered
    // badge into an app icon and back. An app icon has no colour to pick, so the click does
    // nothing then.
    connect(badge, &QAbstractButton::clicked, this, [this] {
        if (!showsFullscreenIcon()) openColorPicker();
    });
    badge_ = badge;
    line->addWidget(badge);

    // Three kinds of stored icon are told apart by prefix, and anything without a known prefix is
    // taken as a symbol name. The order of the branches matters only in that the missing icon is
    // tested first, before it is dereferenced.
    icon_ = symbolButton(QStringLiteral("Set icon"), QSize(24, 24), [this](QPainter& p, const QRectF& r) {
        const std::optional<QString> icon = SettingsManager::shared().icon(space_.id);
        const QColor muted = qColor(AppColors::textTertiary());
        if (!icon) {
            SymbolImages::draw(p, r, QStringLiteral("plus.circle.dashed"), 14, 400, muted);
        } else if (icon->startsWith(QLatin1String("emoji:"))) {
            p.setFont(uiFont(16));
            p.setPen(qColor(AppColors::textPrimary()));
            p.drawText(r, Qt::AlignCenter, icon->mid(6));
        } else if (icon->startsWith(QLatin1String("custom:"))) {
            const QImage image = CustomIconStore().customIconImage(icon->mid(7));
            // A picture that does not load is shown as the "photo" symbol, and glyphKind() reports
            // the same.
            if (image.isNull()) {
                SymbolImages::draw(p, r, QStringLiteral("photo"), 14, 400, qColor(AppColors::textPrimary()));
            } else {
                const QRectF box(r.center() - QPointF(10, 10), QSizeF(20, 20));
                QPainterPath path;
                path.addRoundedRect(box, 4, 4);
                p.setClipPath(path);
                // The picture is scaled to cover the box and the overhang is clipped. A 200 by 100
                // picture becomes 40 by 20 in the 20 by 20 box, so centring it cuts 10 from the
                // left and 10 from the right.
                const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
                p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image);
                p.setClipping(false);
            }
        } else {
            // Only symbols take the Space's colour; emoji and custom pictures keep their own.
            SymbolImages::draw(p, r, *icon, 14, 400, spaceColor(space_));
        }
    });
    connect(icon_, &QAbstractButton::clicked, this, &SpaceNameRow::openIconPicker);
    line->addWidget(icon_);

    field_ = new QLineEdit;
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("Space name"));
    field_->setFont(uiFont(14));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The row is drawn in the app's colours, so the name is too: readable on it in either appearance.
    QPalette names = field_->palette();
    names.setColor(QPalette::Text, qColor(AppColors::textPrimary()));
    names.setColor(QPalette::PlaceholderText, qColor(AppColors::textTertiary()));
    field_->setPalette(names);
    // The filter is how the row learns of the field's focus changes: eventFilter() commits the
    // text on leaving and repaints the highlight.
    field_->installEventFilter(this);
    // The name is stored before the callback, which may move the focus to another row. Losing the
    // focus then commits the same text a second time through eventFilter().
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        commitName();
        if (onSubmit_) onSubmit_();
    });
    line->addWidget(field_, 1);

    reset_ = symbolButton(QStringLiteral("Reset to default name"), QSize(18, 18), [](QPainter& p, const QRectF& r) {
        SymbolImages::draw(p, r, QStringLiteral("arrow.counterclockwise"), 12, 400, qColor(AppColors::textTertiary()));
    });
    // Raising the names version is what brings the default name into the field: it leads to
    // reloadName(), while spaceNamesChanged leads only to refresh(), which leaves the text alone.
    connect(reset_, &QAbstractButton::clicked, this, [this] {
        SettingsManager::shared().resetName(space_.id);
        SettingsManager::shared().setNamesVersion(SettingsManager::shared().namesVersion() + 1);
    });
    line->addWidget(reset_);

    moon_ = symbolButton(QStringLiteral("Mark this space inactive (dimmed in lists)"), QSize(18, 18),
                         [this](QPainter& p, const QRectF& r) {
                             const bool inactive = SettingsManager::shared().isInactive(space_.id);
                             SymbolImages::draw(p, r, inactive ? QStringLiteral("moon.fill") : QStringLiteral("moon"), 12,
                                                400, inactive ? tilingmenu::controlTint() : qColor(AppColors::textTertiary()));
                         });
    // A toggle: heard as pressed while the Space is inactive.
    moon_->setCheckable(true);
    setAccessibleRole(moon_, QAccessible::Button);
    // A checkable button has already flipped by the time it emits clicked, so isChecked() is the
    // new state and can be stored as it is.
    connect(moon_, &QAbstractButton::clicked, this, [this] { SettingsManager::shared().setInactive(moon_->isChecked(), space_.id); });
    line->addWidget(moon_);

    // With no automations enabled only a muted bolt is drawn; otherwise a pill in the Space's
    // colour at 12% opacity holds the bolt and the count.
    automations_ = symbolButton(QStringLiteral("Configure automations"), QSize(22, 18), [this](QPainter& p, const QRectF& r) {
        const qint64 count = SettingsManager::shared().enabledAutomationCount(space_.id);
        const QColor ink = count > 0 ? spaceColor(space_) : qColor(AppColors::textTertiary());
        if (count > 0) {
            QColor fill = spaceColor(space_);
            fill.setAlphaF(0.12);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        const QString number = count > 0 ? QString::number(count) : QString();
        const QFont font = uiFont(10, QFont::Medium);
        // The 3 is the gap between bolt and number, so bolt, gap and number are centred as one
        // block. For a number 6 wide this is 9, the block is 19, and in a button 22 wide x is 11 -
        // 9.5 = 1.5; the number then starts at 14.5 and ends at 20.5.
        const double textWidth = number.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(number) + 3;
        const double x = r.center().x() - (10 + textWidth) / 2;
        SymbolImages::draw(p, QRectF(x, r.top(), 10, r.height()), QStringLiteral("bolt.fill"), 10, 400, ink);
        if (!number.isEmpty()) {
            p.setFont(font);
            p.setPen(ink);
            p.drawText(QRectF(x + 13, r.top(), textWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
        }
    });
    connect(automations_, &QAbstractButton::clicked, this, &SpaceNameRow::openAutomationEditor);
    line->addWidget(automations_);

    settings_ = symbolButton(QStringLiteral("Space settings"), QSize(18, 18), [](QPainter& p, const QRectF& r) {
        SymbolImages::draw(p, r, QStringLiteral("gearshape"), 12, 400, qColor(AppColors::textTertiary()));
    });
    connect(settings_, &QAbstractButton::clicked, this, &SpaceNameRow::openConfig);
    line->addWidget(settings_);

    jump_ = symbolButton(QStringLiteral("Jump to this space"), QSize(20, 20), [](QPainter& p, const QRectF& r) {
        SymbolImages::draw(p, r, QStringLiteral("arrow.right.circle"), 14, 400, qColor(AppColors::textSecondary()));
    });
    connect(jump_, &QAbstractButton::clicked, this, &SpaceNameRow::jump);
    line->addWidget(jump_);

    auto* marker = symbolButton(QStringLiteral("Current Space"), QSize(20, 20), [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(tilingmenu::controlTint());
        p.drawEllipse(QRectF(r.center() - QPointF(3, 3), QSizeF(6, 6)));
    });
    // Made with the same helper as the real buttons, the marker has to be taken out of use: mouse
    // events pass through it to the row beneath.
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It only marks; the keyboard passes it by.
    marker->setFocusPolicy(Qt::NoFocus);
    // Only the tooltip is removed; the accessible name "Current Space" stays.
    marker->setToolTip(QString());
    setAccessibleRole(marker, QAccessible::StaticText);
    currentMarker_ = marker;
    line->addWidget(marker);

    SettingsManager& settings = SettingsManager::shared();
    // The loop works because these signals share one signature; a signal with other parameters
    // needs a connect of its own.
    for (auto signal : {&SettingsManager::spaceColorsChanged, &SettingsManager::spaceIconsChanged,
                        &SettingsManager::spaceInactiveChanged, &SettingsManager::spaceAutomationsChanged,
                        &SettingsManager::colorBadgesEnabledChanged, &SettingsManager::spaceNamesChanged})
        connect(&settings, signal, this, &SpaceNameRow::refresh);
    // Kept apart from the signals above because this one replaces the text in the field.
    connect(&settings, &SettingsManager::namesVersionChanged, this, &SpaceNameRow::reloadName);
    connect(&SpaceTracker::shared(), &SpaceTracker::currentSpaceIDChanged, this, &SpaceNameRow::refresh);
    reloadName();
    refresh();
}

void SpaceNameRow::setSpace(const SpaceTracker::SpaceInfo& space) {
    // The same Space still reads again what tells it apart: a display may have come or gone.
    if (space != space_) {
        // The stored Space changes even while the name is being edited, but the typed text is kept
        // then. The reload needs the new ID and index, so it comes after the assignment.
        space_ = space;
        if (!field_->hasFocus()) reloadName();
    }
    refresh();
}

// Hands over the text as typed, neither trimmed nor tested for being empty, under the ID the row
// holds at this moment.
void SpaceNameRow::commitName() { SettingsManager::shared().setName(field_->text(), space_.id); }

// setText() replaces whatever has been typed, which is why setSpace() skips this while the field
// has the focus.
void SpaceNameRow::reloadName() { field_->setText(SettingsManager::shared().name(space_.id, space_.indexOnDisplay)); }

// True only when the Space is full screen, names an app and that app can be located. If one of
// these fails, or the platform has no workspace, the badge falls back to the number and stays
// clickable as a colour button.
bool SpaceNameRow::showsFullscreenIcon() const {
    if (!space_.isFullscreen || !space_.fullscreenAppBundleID) return false;
    platform::Workspace* workspace = platform::Platform::current().workspace;
    return workspace && workspace->applicationURL(*space_.fullscreenAppBundleID).has_value();
}

// refresh() shows the jump button when this is true and the current marker when it is not, so the
// row has one of the two and not both.
bool SpaceNameRow::showsJumpButton() const { return space_.id != SpaceTracker::shared().currentSpaceID(); }

// Depends on the hover flag, so enterEvent() and leaveEvent() must call refresh() for the button
// to come and go. A Space that still has its default name has nothing to reset.
bool SpaceNameRow::showsResetButton() const { return hovered_ && SettingsManager::shared().customName(space_.id).has_value(); }

QWidget* SpaceNameRow::iconButton() const { return icon_; }
QWidget* SpaceNameRow::resetButton() const { return reset_; }
QWidget* SpaceNameRow::moonButton() const { return moon_; }
QWidget* SpaceNameRow::automationsButton() const { return automations_; }
QWidget* SpaceNameRow::settingsButton() const { return settings_; }
QWidget* SpaceNameRow::jumpButton() const { return jump_; }

// Follows the same branches as the painter of icon_, including the loading of a custom picture, so
// the answer matches what is drawn.
QString SpaceNameRow::glyphKind() const {
    const std::optional<QString> icon = SettingsManager::shared().icon(space_.id);
    if (!icon) return QStringLiteral("plus.circle.dashed");
    if (icon->startsWith(QLatin1String("emoji:"))) return *icon;
    if (icon->startsWith(QLatin1String("custom:")))
        return CustomIconStore().customIconImage(icon->mid(7)).isNull() ? QStringLiteral("photo") : *icon;
    return *icon;
}

// Brings everything except the field's text in line with the store and the tracker. It can run at
// any time and any number of times, as it writes no setting: setChecked() on the moon does not
// emit clicked, so nothing is stored from here.
void SpaceNameRow::refresh() {
    reset_->setVisible(showsResetButton());
    jump_->setVisible(showsJumpButton());
    currentMarker_->setVisible(!showsJumpButton());
    badge_->setCursor(showsFullscreenIcon() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    badge_->setToolTip(showsFullscreenIcon() ? QString() : QStringLiteral("Change color"));
    moon_->setChecked(SettingsManager::shared().isInactive(space_.id));
    // Set only when it changes: each setting is announced to assistive tools.
    if (const QString name = QStringLiteral("Name of ") + spaceOnItsDisplay(space_); field_->accessibleName() != name)
        field_->setAccessibleName(name);
    // Each button is described by whose it is (the same buttons repeat for every Space); those
    // that show a value say it first. Their names stay what they do, so what presses them by
    // name finds them. Set only when it changes, as each setting is announced.
    const QString space = spaceDescription(space_);
    SettingsManager& settings = SettingsManager::shared();
    const qint64 automations = settings.enabledAutomationCount(space_.id);
    // Keyed by button, so that the loop below can treat all buttons alike. A button that is not
    // listed looks up an empty string and is described by the Space alone; with three automations
    // the bolt says "3 enabled", a comma and then the Space.
    const QHash<QObject*, QString> values = {
        {badge_, QString::fromLatin1(settings.color(space_.id, space_.indexOnDisplay).name)},
        {icon_, iconWords(settings.icon(space_.id))},
        {automations_, automations == 0 ? QStringLiteral("none enabled") : QStringLiteral("%1 enabled").arg(automations)},
    };
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const QString value = values.value(button);
        const QString description = value.isEmpty() ? space : value + QStringLiteral(", ") + space;
        if (button->accessibleDescription() != description) button->setAccessibleDescription(description);
    }
    // The painters fetch colours, icons and counts as they draw, so a repaint is what puts a
    // changed setting on screen.
    update();
    for (QWidget* child : findChildren<PaintedButton*>()) child->update();
}

// Only watches: the event is passed on in every case, so the field still does its own focus
// handling.
bool SpaceNameRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::FocusOut) {
            // A text left behind when the focus moves on is committed.
            commitName();
            update();
        } else if (event->type() == QEvent::FocusIn) {
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpaceNameRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Set before refresh(), which reads it through showsResetButton().
    hovered_ = true;
    refresh();
}

void SpaceNameRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    refresh();
}

// The highlight follows the field's focus, not the hover: a focused row gets a tinted fill at 8%
// and an outline, the others a 3% wash without one.
void SpaceNameRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = field_->hasFocus();
    QColor fill = focused ? tilingmenu::controlTint() : qColor(AppColors::textPrimary());
    fill.setAlphaF(focused ? 0.08 : 0.03);
    // Inset by half a unit so that the outline, 1 wide and centred on the edge, falls wholly
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(fill);
    QColor stroke = tilingmenu::controlTint();
    stroke.setAlphaF(0.3);
    p.setPen(focused ? QPen(stroke, 1) : Qt::NoPen);
    p.drawRoundedRect(r, 8, 8);
}

// A row has at most one popover; opening the second closes the first. The popover is a child of
// the window, so it can outlive the row.
void SpaceNameRow::showPopover(QWidget* content, QWidget* anchor, const QString& name) {
    if (popover_) popover_->close();
    auto* popover = new Popover(content, window());
    setAccessibleRole(popover, QAccessible::Dialog);
    popover->setAccessibleName(name);
    popover_ = popover;
    // Deletion is deferred because the popover is still emitting its own signal here. The QPointer
    // becomes null once it is gone.
    connect(popover, &Popover::closed, popover, &QObject::deleteLater);
    // The anchor is given in screen coordinates, since the button's own position is relative to
    // the row.
    popover->showFor(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

// Like showPopover(), keeps one sheet at a time. The layout makes `content` a child of the sheet,
// so closing the sheet deletes both.
void SpaceNameRow::showSheet(QWidget* content, const QString& title, const QSize& size) {
    if (sheet_) sheet_->close();
    auto* sheet = new QDialog(window());
    sheet->setWindowTitle(title);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    sheet->resize(size);
    sheet_ = sheet;
    // open() returns at once, so the callers do not wait for the sheet and learn of its end only
    // through their callbacks.
    sheet->open();
}

void SpaceNameRow::openColorPicker() {
    // The picker may call back after the row has been deleted, so the callback holds a guarded
    // pointer and does nothing when the row is gone.
    QPointer<SpaceNameRow> self(this);
    auto* picker = new ColorPickerView(space_.id, space_.indexOnDisplay, false, [self] {
        if (self && self->popover_) self->popover_->close();
    });
    showPopover(picker, badge_, QStringLiteral("Color of ") + spaceOnItsDisplay(space_));
}

void SpaceNameRow::openIconPicker() {
    QPointer<SpaceNameRow> self(this);
    // The icon is read when the picker opens, so it starts from the one stored at that moment.
    auto* picker = new IconPickerView(space_.id, SettingsManager::shared().icon(space_.id), space_.indexOnDisplay, false, [self] {
        if (self && self->popover_) self->popover_->close();
    });
    showPopover(picker, icon_, QStringLiteral("Icon of ") + spaceOnItsDisplay(space_));
}

void SpaceNameRow::openConfig() {
    QPointer<SpaceNameRow> self(this);
    // The editor gets the Space as the row knows it now; its callback closes the sheet, which also
    // deletes the editor.
    auto* editor = new SpaceConfigEditor(space_, [self] {
        if (self && self->sheet_) self->sheet_->close();
    });
    showSheet(editor, QStringLiteral("Space settings"), QSize(SpaceConfigEditor::sheetWidth, SpaceConfigEditor::sheetHeight));
}

void SpaceNameRow::openAutomationEditor() {
    QPointer<SpaceNameRow> self(this);
    // Goes through the factory, so a replaced one takes effect the next time the editor is opened.
    QWidget* editor = automationEditorFactory()(space_.id, space_.indexOnDisplay, [self] {
        if (self && self->sheet_) self->sheet_->close();
    });
    showSheet(editor, QStringLiteral("Automations"), QSize(560, 420));
}

void SpaceNameRow::jump() {
    // Recorded before the switch, while the tracker still gives the Space being left as the
    // current one.
    AnalyticsManager::shared().trackSpaceSwitch(SpaceTracker::shared().currentSpaceIndex(), space_.indexOnDisplay,
                                                QStringLiteral("settings"));
    SpaceSwitcher::shared().switchTo(space_.id);
}

}  // namespace wendlow

#include "moc_SpaceNameRow.cpp"
