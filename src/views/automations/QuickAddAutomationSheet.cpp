/*
 * Builds the small add sheet from top to bottom: a header with Cancel, an optional grid of
 * quick-action tiles, and a row of custom tiles. The sheet changes no settings itself; clicks go
 * out through the callbacks in actions_, and those left unset are skipped. Quick-action clicks
 * pass through choose(), which either hands the action on or, for Focus Mode with its Shortcuts
 * known to be missing, dismisses the sheet and schedules their installation. That decision rests
 * on focusShortcutsExist_, which a check started at the end of the constructor fills in later.
 */
#include "views/automations/QuickAddAutomationSheet.h"

#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "services/core/AppColors.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Compared with the action's name both for the warning colours in the constructor and for the
// detour in choose(), so an action spelled differently gets neither.
const QString kFocusMode = QStringLiteral("Focus Mode");

// A tile of a symbol over a text on a rounded rectangle.
class Tile : public QAbstractButton {
public:
    Tile(const QString& symbol, double symbolPoints, const QColor& symbolColor, const QString& text, double textPoints,
         int textWeight, const QColor& textColor, const QColor& fill, const QColor& stroke, double radius, int inset)
        : symbol_(symbol), symbolPoints_(symbolPoints), symbolColor_(symbolColor), textPoints_(textPoints),
          textWeight_(textWeight), textColor_(textColor), fill_(fill), stroke_(stroke), radius_(radius) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // Uses the same parts as the sum in paintEvent, so the two have to change together. With
        // inset 14, an 18-point symbol and 11-point text this gives 28 + 18 + 4 + 11 + 6 = 67.
        setFixedHeight(int(inset * 2 + symbolPoints + 4 + textPoints + 6));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A tiny minimum lets the tiles of a row shrink with the sheet; text that no longer fits
        // is elided when painted.
        setMinimumWidth(10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Insetting by half a pixel centres the one-pixel outline on pixel rows and keeps it from
        // being cut off at the widget's edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
        p.fillPath(path, isDown() ? fill_.darker(108) : fill_);
        // A default-constructed QColor is invalid, which is how the custom tiles ask for no
        // outline.
        if (stroke_.isValid()) {
            p.setPen(QPen(stroke_, 1));
            p.drawPath(path);
        }
        // Symbol, gap and text line together. For the 67-high tile above, the total is 18 + 6 + 11
        // + 4 = 39, so top is (67 - 39) / 2 = 14, the inset again.
        const double total = symbolPoints_ + 6 + textPoints_ + 4;
        const double top = (height() - total) / 2;
        SymbolImages::draw(p, QRectF(0, top, width(), symbolPoints_ + 2), symbol_, symbolPoints_, 400, symbolColor_);
        p.setFont(settingsFont(textPoints_, textWeight_));
        p.setPen(textColor_);
        // Keeps about three pixels free on either side of a long name.
        const QString shown = p.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 6);
        p.drawText(QRectF(0, top + symbolPoints_ + 6, width(), textPoints_ + 4), Qt::AlignCenter, shown);
    }

private:
    QString symbol_;
    double symbolPoints_;
    QColor symbolColor_;
    double textPoints_;
    int textWeight_;
    QColor textColor_;
    QColor fill_;
    QColor stroke_;
    double radius_;
};

}  // namespace

QuickAddAutomationSheet::QuickAddAutomationSheet(AutomationTrigger trigger, bool showQuickActions, Actions actions,
                                                 QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* cancel = plainTextButton(QStringLiteral("Cancel"));
    cancel_ = cancel;
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (actions_.dismiss) actions_.dismiss();
    });
    column->addWidget(sheetHeader(QStringLiteral("Add Automation"),
                                  automationLabel(label(trigger), 12, 400, qColor(AppColors::textSecondary())), {cancel}));
    column->addWidget(automationDivider());

    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);

    const QColor accent = pageAccent();
    if (showQuickActions) {
        auto* block = new QVBoxLayout;
        block->setSpacing(10);
        auto* title = new QHBoxLayout;
        title->addWidget(automationLabel(QStringLiteral("Quick Actions"), 12, 500, qColor(AppColors::textSecondary())));
        title->addStretch(1);
        title->addWidget(
            automationLabel(QStringLiteral("Adds both enter & exit"), 10, 400, qColor(AppColors::textTertiary())));
        block->addLayout(title);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);
        int i = 0;
        for (const AutomationRunner::QuickAction& action : AutomationRunner::shared().offeredQuickActions()) {
            const bool focus = action.name == kFocusMode;
            const QColor warning = qColor(AppColors::warning());
            auto* tile = new Tile(action.icon, 18, focus ? warning : accent, action.name, 11, 500,
                                  qColor(AppColors::textPrimary()), qColor(AppColors::cardBackground()),
                                  focus ? withOpacity(warning, 0.3) : qColor(AppColors::border()), 8, 14);
            // The action is captured by copy, because the click comes long after the loop's
            // reference has gone.
            connect(tile, &QAbstractButton::clicked, this, [this, action] { choose(action); });
            tiles_.append(tile);
            // Fills rows of three from the left: the fifth action has i = 4 and lands in row 1,
            // column 1.
            grid->addWidget(tile, i / 3, i % 3);
            ++i;
        }
        // Equal stretch keeps the three columns the same width, even when the last row is not
        // full.
        for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
        block->addLayout(grid);
        body->addLayout(block);
        body->addWidget(automationDivider());
    }

    auto* customBlock = new QVBoxLayout;
    customBlock->setSpacing(10);
    customBlock->addWidget(automationLabel(QStringLiteral("Custom"), 12, 500, qColor(AppColors::textSecondary())));
    auto* customRow = new QHBoxLayout;
    customRow->setSpacing(8);
    QList<std::pair<QString, QString>> options = {{QStringLiteral("app.badge"), QStringLiteral("Launch App")},
                                                  {QStringLiteral("bolt.fill"), QStringLiteral("Shortcut")},
                                                  {QStringLiteral("terminal"), QStringLiteral("Script")}};
    // Without Shortcuts to run the add sheet has no Shortcut action to lead to.
    const platform::Platform& platform = platform::Platform::current();
    // Index 1 is the Shortcut entry in the list above, so reordering that list means changing this
    // index too. A platform without a capabilities object counts as having no Shortcuts.
    if (!platform.capabilities || !platform.capabilities->hasShortcuts()) options.removeAt(1);
    const QColor secondary = qColor(AppColors::textSecondary());
    for (const auto& [icon, text] : options) {
        auto* button = new Tile(icon, 14, secondary, text, 10, 400, secondary,
                                withOpacity(qColor(AppColors::border()), 0.5), QColor(), 6, 10);
        // Every custom tile makes the same call without saying which one was clicked, so the
        // receiver cannot preselect a kind of action.
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (actions_.onAddCustom) actions_.onAddCustom();
        });
        custom_.append(button);
        customRow->addWidget(button);
    }
    customBlock->addLayout(customRow);
    body->addLayout(customBlock);
    body->addStretch(1);
    column->addWidget(automationScrollArea(content), 1);

    // Until the check answers, Focus Mode adds its pair like any other action.
    QPointer<QuickAddAutomationSheet> self(this);
    // The answer may arrive after the sheet has been closed and deleted, so the callback holds a
    // QPointer and drops the result when it has become null.
    if (AutomationRunner::shared().focusModeNeedsShortcuts()) AutomationRunner::shared().checkFocusShortcuts([self](bool exist) {
        if (self) self->focusShortcutsExist_ = exist;
    });
}

// Takes the detour only when all three conditions hold: the action is Focus Mode, the check has
// answered that the Shortcuts are missing, and the runner still needs them. In that case
// onAddQuickAction is not called, so no automation is added by this click.
void QuickAddAutomationSheet::choose(const AutomationRunner::QuickAction& action) {
    if (action.name == kFocusMode && !focusShortcutsExist_ && AutomationRunner::shared().focusModeNeedsShortcuts()) {
        if (actions_.dismiss) actions_.dismiss();
        platform::Platform& platform = platform::Platform::current();
        // The delayed call captures nothing from the sheet, since the dismissal just requested may
        // have destroyed it by the time the 0.3 seconds are over.
        platform.scheduler->after(platform::seconds(0.3), [] { AutomationRunner::shared().installFocusShortcuts(); });
        return;
    }
    if (actions_.onAddQuickAction) actions_.onAddQuickAction(action);
}

}  // namespace wendlow

#include "moc_QuickAddAutomationSheet.cpp"
