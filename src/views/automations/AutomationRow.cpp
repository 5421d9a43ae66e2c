/*
 * Shows one automation as a row of controls and opens the popover that offers Spaces to copy it
 * to. Clicks are passed to the host through Actions, whose callbacks are checked before use
 * because they may be empty. The on/off state is the one thing the row changes itself: it updates
 * its look, then tells the host. A copy goes from the duplicate button to a target button in the
 * popover, which closes before the picked ID reaches onDuplicate.
 */
#include "views/automations/AutomationRow.h"

#include "services/core/AppColors.h"
#include "views/automations/AutomationLibrary.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/TrashIcon.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// One target: a dot in the Space's colour, "(n) Name", a full-screen mark, a plus.
class TargetButton : public QAbstractButton {
public:
    explicit TargetButton(const DuplicateSpaceTarget& target) : target_(target) {
        setToolTip(target.name);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(20);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The highlight is drawn from underMouse(), so the enter and leave handlers below must ask
        // for a repaint; otherwise it would appear late or stay behind.
        if (underMouse()) {
            QPainterPath hover;
            hover.addRoundedRect(QRectF(rect()), 4, 4);
            p.fillPath(hover, withOpacity(qColor(AppColors::border()), 0.5));
        }
        double x = 0;
        p.setBrush(target_.color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(x, (height() - 9) / 2.0, 9, 9));
        x += 9 + 8;
        // The plus is fixed to the right edge, while the full-screen mark follows the text, so
        // room for both is taken off before the title is shortened. At a width of 250 the title
        // gets 250 - 17 - 14 - 8 = 211, or 195 with the mark.
        const double plusWidth = 14;
        double markWidth = target_.isFullscreen ? 8 + 8 : 0;
        p.setFont(settingsFont(11.5));
        p.setPen(qColor(AppColors::textPrimary()));
        const QString title = p.fontMetrics().elidedText(duplicateTargetTitle(target_), Qt::ElideRight,
                                                         int(width() - x - plusWidth - markWidth - 8));
        const double textWidth = p.fontMetrics().horizontalAdvance(title);
        p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        x += textWidth + 8;
        if (target_.isFullscreen)
            SymbolImages::draw(p, QRectF(x, 0, 8, height()), QStringLiteral("rectangle.inset.filled"), 8, 400,
                               qColor(AppColors::textTertiary()));
        SymbolImages::draw(p, QRectF(width() - plusWidth, 0, plusWidth, height()), QStringLiteral("plus.circle"), 10,
                           400, withOpacity(qColor(AppColors::textTertiary()), 0.7));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    DuplicateSpaceTarget target_;
};

}  // namespace

DuplicateTargetsPopover::DuplicateTargetsPopover(const QList<DuplicateDisplayGroup>& groups,
                                                 std::function<void(qint64)> onPick, QWidget* parent)
    : QWidget(parent), groups_(groups) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    for (const DuplicateDisplayGroup& group : groups) {
        auto* block = new QVBoxLayout;
        block->setSpacing(4);
        block->addWidget(automationLabel(group.displayName.toUpper(), 9, 600, qColor(AppColors::textTertiary())));
        for (const DuplicateSpaceTarget& target : group.spaces) {
            auto* button = new TargetButton(target);
            // The ID is copied for the click handler, since target refers into the caller's list,
            // which may be gone by then.
            const qint64 id = target.id;
            connect(button, &QAbstractButton::clicked, this, [onPick, id] {
                if (onPick) onPick(id);
            });
            buttons_.append(button);
            block->addWidget(button);
        }
        column->addLayout(block);
    }
    column->addStretch(1);
    content->setFixedWidth(250 + 24);
    QScrollArea* scroll = automationScrollArea(content, false);
    // The width is 250 for the buttons, 24 for the side margins and 12 more beside the content,
    // 286 in all. The 24 added to the height matches the top and bottom margins.
    scroll->setFixedSize(250 + 24 + 12, int(duplicatePopoverHeight(groups)) + 24);
    outer->addWidget(scroll);
}

Popover* showDuplicatePopover(QWidget* anchor, const QList<DuplicateDisplayGroup>& groups,
                              std::function<void(qint64)> onPick) {
    // The list needs a callback that closes the popover, yet the popover can only be made from the
    // list. The shared holder breaks this circle: it is empty when the callback is built and
    // filled once the popover exists.
    auto holder = std::make_shared<QPointer<Popover>>();
    auto* list = new DuplicateTargetsPopover(groups, [holder, onPick](qint64 id) {
        // The popover closes before the host copies.
        if (*holder) (*holder)->orderOut();
        if (onPick) onPick(id);
    });
    auto* popover = new Popover(list);
    *holder = popover;
    // The popover deletes itself after closing, so a caller that keeps the returned pointer should
    // keep it in a QPointer, as AutomationRow does.
    QObject::connect(popover, &Popover::closed, popover, &QObject::deleteLater);
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    popover->showFor(anchorRect);
    return popover;
}

AutomationRow::AutomationRow(const SpaceAutomation& automation, const QList<DuplicateDisplayGroup>& duplicateGroups,
                             Actions actions, QWidget* parent)
    : QWidget(parent), automation_(automation), groups_(duplicateGroups), actions_(std::move(actions)),
      isEnabled_(automation.enabled) {
    auto* box = new RoundedBox(8, withOpacity(qColor(AppColors::border()), 0.5));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);

    // Created without colours, like the type label below; refreshLook() sets them at the end of
    // the constructor.
    icon_ = new SymbolSquare(automationTypeSymbol(automation.type), 12, 24, 5, QColor(), QColor());
    row->addWidget(icon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    type_ = automationLabel(automation.typeName(), 12, 500, QColor());
    texts->addWidget(type_);
    auto* title = automationLabel(automation.displayName(), 10, 400, qColor(AppColors::textSecondary()));
    title->setMinimumWidth(40);
    // The Ignored policy keeps a long title from widening the row, because its size hint no longer
    // counts. The minimum of 40 keeps part of it visible.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    row->addLayout(texts, 1);

    const QColor secondary = qColor(AppColors::textSecondary());
    // Quick actions carry "typeName" and cannot be edited.
    if (!automation.config.contains(QStringLiteral("typeName"))) {
        edit_ = new SymbolButton(QStringLiteral("pencil"), 11, 400, secondary);
        edit_->setAccessibleName(QStringLiteral("Edit automation"));
        edit_->setAccessibleDescription(automation.displayName());
        connect(edit_, &QAbstractButton::clicked, this, [this] {
            if (actions_.onEdit) actions_.onEdit();
        });
        row->addWidget(edit_);
    }
    // Needs both a callback and at least one group. Otherwise duplicate_ stays null, as edit_ does
    // for a quick action, so users of duplicateButton() and editButton() must check for null.
    if (actions_.onDuplicate && !groups_.isEmpty()) {
        duplicate_ = new SymbolButton(QStringLiteral("doc.on.doc"), 11, 400, secondary);
        duplicate_->setToolTip(QStringLiteral("Duplicate to another space"));
        duplicate_->setAccessibleName(duplicate_->toolTip());
        duplicate_->setAccessibleDescription(automation.displayName());
        connect(duplicate_, &QAbstractButton::clicked, this, [this] {
            // The popover is not owned by the row and may still be open when the row is deleted. A
            // pick then finds a null pointer and does nothing.
            QPointer<AutomationRow> self(this);
            popover_ = showDuplicatePopover(duplicate_, groups_, [self](qint64 id) {
                if (self && self->actions_.onDuplicate) self->actions_.onDuplicate(id);
            });
        });
        row->addWidget(duplicate_);
    }
    auto* trash = new SymbolButton(QStringLiteral("trash"), 11, 400, withOpacity(qColor(AppColors::danger()), 0.7));
    delete_ = trash;
    trash->setAccessibleName(QStringLiteral("Delete automation"));
    trash->setAccessibleDescription(automation.displayName());
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete) actions_.onDelete();
    });
    row->addWidget(delete_);

    switch_ = new VisibleSwitchToggleStyle;
    // Set before the signal is connected, so the starting state is not reported to the host as a
    // toggle.
    switch_->setOn(isEnabled_);
    // Named for what it is: with its checked state it reads "Automation enabled, checked".
    switch_->setAccessibleName(QStringLiteral("Automation enabled"));
    switch_->setAccessibleDescription(automation.displayName());
    connect(switch_, &VisibleSwitchToggleStyle::toggled, this, [this](bool on) {
        // A signal that repeats the current state is dropped, so the host hears only of real
        // changes.
        if (on == isEnabled_) return;
        isEnabled_ = on;
        // State and colours change before the host is called, so isEnabledState() already gives
        // the new value inside onToggle.
        refreshLook();
        if (actions_.onToggle) actions_.onToggle(on);
    });
    row->addWidget(switch_);
    refreshLook();
}

// Recolours the icon and type label from isEnabled_. Both must exist, so the constructor calls
// this last.
void AutomationRow::refreshLook() {
    const QColor accent = pageAccent();
    // The cast is unchecked and holds only because the constructor puts a SymbolSquare into icon_;
    // another widget type there would need a change here.
    static_cast<SymbolSquare*>(icon_)->setColors(
        isEnabled_ ? accent : qColor(AppColors::textTertiary()),
        isEnabled_ ? withOpacity(accent, 0.1) : withOpacity(qColor(AppColors::border()), 0.5));
    QPalette p = type_->palette();
    p.setColor(QPalette::WindowText, qColor(isEnabled_ ? AppColors::textPrimary() : AppColors::textSecondary()));
    type_->setPalette(p);
}

}  // namespace wendlow

#include "moc_AutomationRow.cpp"
