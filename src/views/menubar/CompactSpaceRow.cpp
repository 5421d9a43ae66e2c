/*
 * Draws one Space's line and turns clicks, keys and the accessible press into a switch, a name
 * reset or a menu. The values passed at construction stay as they were, while custom name, icon
 * and colour are read from the settings store when needed. Hover affects both painting and hit
 * testing: it reveals the reset button, and resetRect gives that button an area just while it
 * shows. Measuring and painting reserve space for the same marks, so a change to a mark in
 * paintEvent needs a matching one in nameWidth.
 */
#include "views/menubar/CompactSpaceRow.h"

#include "platform/SystemFont.h"
#include "services/automations/ToastManager.h"
#include "services/core/AnalyticsManager.h"
#include "services/core/SpaceSwitcher.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "views/common/SymbolImages.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

namespace {

using platform::FontDesign;
using platform::FontSpec;

constexpr double kOuterPad = 4, kPadX = 10, kPadY = 5, kSpacing = 8, kBadge = 20, kSlot = 16;

QFont nameFont(bool current) { return platform::systemFont(FontSpec{12, current ? 600 : 400}); }
QColor spaceColor(qint64 id, qint64 index) {
    const RGBColor c = SettingsManager::shared().color(id, index).color();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

}  // namespace

CompactSpaceRow::CompactSpaceRow(const Values& values, const MenuBarColors& colors, bool fullSpaceNames, QWidget* parent)
    : QWidget(parent), values_(values), colors_(colors), fullSpaceNames_(fullSpaceNames) {
    // Only a chord that switches to the Space here: its own shortcut. The desktop's own keys
    // for its desktops are the window manager's, unknown to us.
    if (const std::optional<KeyboardShortcut> chord = SettingsManager::shared().shortcut(values_.space.id))
        hint_ = chord->displayString();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
}

QStringList CompactSpaceRow::accessibleKeyBindings(const QString&) const {
    if (showsHint()) return {hintText()};
    return {};
}

bool CompactSpaceRow::hasCustomName() const { return SettingsManager::shared().customName(values_.space.id).has_value(); }

void CompactSpaceRow::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    update();
}

QRectF CompactSpaceRow::contentRect() const {
    return QRectF(rect()).adjusted(kOuterPad + kPadX, kPadY, -(kOuterPad + kPadX), -kPadY);
}

QFont CompactSpaceRow::hintFont() { return platform::systemFont(FontSpec{9, 500, FontDesign::Monospaced}); }

double CompactSpaceRow::slotWidth() const {
    // The key hint may reach 8 points into the gap before its slot; a longer one widens the slot.
    if (!showsHint()) return kSlot;
    // A hint 40 points wide gives a slot of max(16, 40 - 8) = 32; one of 20 stays at 16.
    // paintEvent has to extend the text rectangle left by the same 8 points, or the hint would not
    // fit in it.
    return std::max(kSlot, std::ceil(QFontMetricsF(hintFont()).horizontalAdvance(hintText())) - 8);
}

// At width 220 a plain row leaves 220 - 28 - 20 - 8 = 164 for the name, and the current Space's
// dot takes that to 150. A custom name reserves the slot even while the reset button is hidden, so
// hovering neither shortens nor rewraps the name. The floor of 20 keeps the width positive in a
// very narrow row.
double CompactSpaceRow::nameWidth(int width) const {
    double w = width - 2 * (kOuterPad + kPadX) - kBadge - kSpacing;
    if (values_.hasNote) w -= 8 + kSpacing;
    if (values_.openTodos >= 1) w -= 24 + kSpacing;
    if (hasCustomName() || showsHint()) w -= slotWidth() + kSpacing;
    if (values_.isCurrent) w -= 6 + kSpacing;
    return std::max(20.0, w);
}

// Uses the font weight and name width of paintEvent, so the wrapped lines fit. A line lower than
// the 20-point badge gives 20 + 10 = 30; text 34 high gives 44.
int CompactSpaceRow::heightForWidth(int width) const {
    const QFontMetricsF fm(nameFont(values_.isCurrent));
    double text = fm.height();
    if (fullSpaceNames_)
        text = fm.boundingRect(QRectF(0, 0, nameWidth(width), 10000), Qt::TextWordWrap, values_.name).height();
    return int(std::ceil(std::max(kBadge, text) + 2 * kPadY));
}

QSize CompactSpaceRow::sizeHint() const { return {220, heightForWidth(220)}; }

// In a 220-wide row the content ends at 206, so the button spans 190 to 206, or 176 to 192 beside
// the current Space's dot. This has to match where paintEvent draws the symbol: at the right end
// of a slot that a long hint may have widened.
QRect CompactSpaceRow::resetRect() const {
    if (!showsResetButton()) return {};
    const QRectF c = contentRect();
    double right = c.right();
    if (values_.isCurrent) right -= 6 + kSpacing;
    return QRectF(right - kSlot, c.center().y() - kSlot / 2, kSlot, kSlot).toAlignedRect();
}

// Analytics comes first because it reads the tracker's current index, which has to be that of the
// Space being left. The close request goes out before the switch is asked for.
void CompactSpaceRow::activate() {
    SpaceTracker& tracker = SpaceTracker::shared();
    AnalyticsManager::shared().trackSpaceSwitch(tracker.currentSpaceIndex(), values_.space.indexOnDisplay,
                                                QStringLiteral("menu_bar"));
    emit closeRequested();
    SpaceSwitcher::shared().switchTo(values_.space.id);
}

// The names version is raised after the name is cleared, so code that reacts to the new version
// reads the reset name. The repaint removes the button, which depends on the custom name in the
// store.
void CompactSpaceRow::resetToDefaultName() {
    SettingsManager& settings = SettingsManager::shared();
    settings.resetName(values_.space.id);
    settings.setNamesVersion(settings.namesVersion() + 1);
    ToastManager::shared().post(QStringLiteral("Name reset to default"), QStringLiteral("arrow.counterclockwise"), 260,
                                2.0);
    update();
}

// The labels are chosen when the menu is built, but the dim toggle reads the state again when
// clicked. The handlers capture the id and not the row.
QMenu* CompactSpaceRow::buildContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const qint64 id = values_.space.id;
    SettingsManager& settings = SettingsManager::shared();
    QAction* dim = menu->addAction(settings.isInactive(id) ? QStringLiteral("Mark Active")
                                                           : QStringLiteral("Mark Inactive (dim)"));
    connect(dim, &QAction::triggered, menu, [id] {
        SettingsManager& s = SettingsManager::shared();
        s.setInactive(!s.isInactive(id), id);
    });
    if (settings.customName(id)) {
        QAction* reset = menu->addAction(QStringLiteral("Reset Name to Default"));
        connect(reset, &QAction::triggered, menu, [id] {
            SettingsManager& s = SettingsManager::shared();
            s.resetName(id);
            s.setNamesVersion(s.namesVersion() + 1);
        });
    }
    return menu;
}

void CompactSpaceRow::enterEvent(QEnterEvent*) {
    setHovered(true);
    emit hoverChanged(values_.space.id, true);
}

void CompactSpaceRow::leaveEvent(QEvent*) {
    setHovered(false);
    emit hoverChanged(values_.space.id, false);
}

void CompactSpaceRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Tested before the row's own click, which would otherwise switch Spaces. While the button is
    // hidden its rectangle is empty and contains no point.
    if (resetRect().contains(event->position().toPoint())) return resetToDefaultName();
    activate();
}

void CompactSpaceRow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        focusNextPrevChild(event->key() == Qt::Key_Down);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CompactSpaceRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = buildContextMenu(this);
    // popup() returns at once, so the menu outlives this call and deletes itself on closing;
    // otherwise each right click would leave one more child on the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The badge is placed from the left edge, the dot and the slot from the right. The name gets the
// width that nameWidth leaves, and the note and checklist marks follow the drawn text.
void CompactSpaceRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so an inactive row dims as a whole, background and marks
    // included.
    p.setOpacity(rowOpacity());
    const QRectF outer = QRectF(rect()).adjusted(kOuterPad, 0, -kOuterPad, 0);
    if (values_.isCurrent || hovered_) {
        p.setPen(Qt::NoPen);
        p.setBrush(values_.isCurrent ? colors_.currentBackground : colors_.hoverBackground);
        p.drawRoundedRect(outer, 6, 6);
    }
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, outer, 6);
    SettingsManager& settings = SettingsManager::shared();
    const qint64 id = values_.space.id;
    const int index = values_.space.indexOnDisplay;
    const QColor color = spaceColor(id, index);
    const QRectF c = contentRect();
    const double midY = c.center().y();
    double x = c.left();

    // Badge
    const QRectF badge(x, midY - kBadge / 2, kBadge, kBadge);
    const QString icon = settings.icon(id).value_or(QString());
    auto colorSquare = [&](const QString& symbol) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(badge, 4, 4);
        // A name the app has no symbol for shows the number, as a Space without icon does.
        if (!SymbolImages::hasSymbol(symbol)) {
            p.setFont(platform::systemFont(FontSpec{10, 700, FontDesign::Rounded}));
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, QString::number(index));
        } else {
            SymbolImages::draw(p, badge, symbol, 10, 500, Qt::white);
        }
    };
    // The prefix picks the kind of badge and mid() strips it: 6 characters for an emoji, 7 for a
    // custom image. Other values, an unset icon included, go to the coloured square.
    if (settings.icon(id) && icon.startsWith(QStringLiteral("emoji:"))) {
        p.setFont(platform::emojiFont(12));
        p.setPen(colors_.textPrimary);
        p.drawText(badge, Qt::AlignCenter, icon.mid(6));
    } else if (icon.startsWith(QStringLiteral("custom:"))) {
        const QImage image = CustomIconStore().customIconImage(icon.mid(7));
        if (image.isNull()) {
            colorSquare({});
        } else {
            const QRectF box = badge.adjusted(1, 1, -1, -1);
            QPainterPath clip;
            clip.addRoundedRect(box, 4, 4);
            p.save();
            p.setClipPath(clip);
            // Covers the box and crops the excess evenly: a 200 by 100 image in the 18 by 18 box
            // scales to 36 by 18, and the clip cuts 9 from each side. The painter state is
            // restored afterwards so the clip does not hide the rest of the row.
            const QSizeF fill = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2, fill.width(),
                               fill.height()),
                        image);
            p.restore();
        }
    } else {
        colorSquare(icon);
    }
    x += kBadge + kSpacing;

    // Right side, from the edge inwards.
    double right = c.right();
    if (values_.isCurrent) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(right - 6, midY - 3, 6, 6));
        right -= 6 + kSpacing;
    }
    if (hasCustomName() || showsHint()) {
        const QRectF slot(right - slotWidth(), midY - 8, slotWidth(), 16);
        if (showsHint() && !showsResetButton()) {
            p.setFont(hintFont());
            p.setPen(colors_.textTertiary);
            p.drawText(slot.adjusted(-8, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                       hintText());
        }
        if (showsResetButton())
            SymbolImages::draw(p, QRectF(right - kSlot, midY - 8, kSlot, 16), QStringLiteral("arrow.counterclockwise"), 9,
                               500, colors_.textTertiary);
        right -= slotWidth() + kSpacing;
    }

    // Name, then the marks after it.
    const QFont font = nameFont(values_.isCurrent);
    p.setFont(font);
    p.setPen(values_.isCurrent ? colors_.textPrimary : colors_.textSecondary);
    const double available = nameWidth(width());
    const QFontMetricsF fm(font);
    // The width the name really takes, so the marks sit right after the text and not at the end of
    // the space reserved for it.
    double used;
    if (fullSpaceNames_) {
        const QRectF box(x, c.top(), available, c.height());
        p.drawText(box, Qt::AlignVCenter | Qt::TextWordWrap, values_.name);
        used = std::min(available, fm.boundingRect(box, Qt::TextWordWrap, values_.name).width());
    } else {
        const QString shown = fm.elidedText(values_.name, Qt::ElideRight, available);
        p.drawText(QRectF(x, c.top(), available, c.height()), Qt::AlignVCenter, shown);
        used = fm.horizontalAdvance(shown);
    }
    x += used + kSpacing;
    if (values_.hasNote) {
        SymbolImages::draw(p, QRectF(x, midY - 4, 8, 8), QStringLiteral("note.text"), 8, 400, colors_.textTertiary);
        x += 8 + kSpacing;
    }
    if (values_.openTodos >= 1) {
        SymbolImages::draw(p, QRectF(x, midY - 4, 8, 8), QStringLiteral("checklist"), 8, 400, colors_.textTertiary);
        p.setFont(platform::systemFont(FontSpec{9, 500, FontDesign::Rounded}));
        p.setPen(colors_.textTertiary);
        p.drawText(QRectF(x + 10, c.top(), 20, c.height()), Qt::AlignVCenter, QString::number(values_.openTodos));
    }
}

}  // namespace wendlow

#include "moc_CompactSpaceRow.cpp"
