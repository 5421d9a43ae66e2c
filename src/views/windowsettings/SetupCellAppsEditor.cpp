/*
 * Edits the ordered app list of one cell by switching between two views: the numbered list from
 * buildList() and a SetupAppPicker, which also appears whenever the list is empty. Button clicks
 * and picker choices end in the public methods, which pass a changed list through setApps() and
 * then call rebuild() to replace the view. Both callbacks run before that rebuild, so they must
 * leave the editor alive.
 */
#include "views/windowsettings/SetupCellAppsEditor.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"
#include "views/common/SymbolImages.h"
#include "views/windowsettings/SetupAppInfo.h"
#include "views/windowsettings/SetupAppPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

using tilingmenu::uiFont;

namespace {

QLabel* secondaryLabel(const QString& text, double points, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(uiFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    label->setPalette(palette);
    return label;
}

// When no image can be made for the symbol the button stays usable, and the tip still names it for
// the pointer and for assistive tools.
QToolButton* symbolButton(const QString& symbol, const QString& tip, const QColor& tint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    const QImage image = SymbolImages::image(symbol, 12, 500, tint, 2);
    if (!image.isNull())
        button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

}  // namespace

SetupCellAppsEditor::SetupCellAppsEditor(const QStringList& apps, std::function<void(const QStringList&)> update,
                                         std::function<void()> done, QWidget* parent)
    : QWidget(parent), apps_(apps), update_(std::move(update)), done_(std::move(done))
{
    // rebuild() adds the view through layout(), so the host layout has to be installed first.
    auto* host = new QVBoxLayout(this);
    host->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Stores the list before reporting it, so a callback that reads apps() already sees the new order.
// The view is left as it was; callers follow up with rebuild().
void SetupCellAppsEditor::setApps(const QStringList& apps)
{
    apps_ = apps;
    if (update_)
        update_(apps_);
}

// Swaps the app with the one before it: [a, b, c] with position 2 becomes [a, c, b]. The first
// position, or one outside the list, returns without reporting a change.
void SetupCellAppsEditor::moveUp(int position)
{
    if (position - 1 < 0 || position >= apps_.size())
        return;
    QStringList next = apps_;
    next.swapItemsAt(position, position - 1);
    setApps(next);
    rebuild();
}

// The mirror of moveUp(): [a, b, c] with position 0 becomes [b, a, c], and position 2 stops here
// because 2 + 1 reaches the size.
void SetupCellAppsEditor::moveDown(int position)
{
    if (position < 0 || position + 1 >= apps_.size())
        return;
    QStringList next = apps_;
    next.swapItemsAt(position, position + 1);
    setApps(next);
    rebuild();
}

// Removing the last remaining app empties the list, so the rebuild switches to the picker even
// though adding_ is false.
void SetupCellAppsEditor::remove(int position)
{
    if (position < 0 || position >= apps_.size())
        return;
    QStringList next = apps_;
    next.removeAt(position);
    setApps(next);
    rebuild();
}

// Reports an empty list even if it was empty before, then asks to close. The rebuild afterwards
// leaves the picker in place, as an empty list calls for it.
void SetupCellAppsEditor::anyApp()
{
    setApps({});
    if (done_)
        done_();
    rebuild();
}

// Only the view changes here; nothing is reported until an app is chosen.
void SetupCellAppsEditor::startAdding()
{
    adding_ = true;
    rebuild();
}

void SetupCellAppsEditor::chose(const std::optional<QString>& bundleID)
{
    // No value means "Any app". The flag is cleared first so that adding() is already false when
    // the callbacks run.
    if (!bundleID) {
        adding_ = false;
        anyApp();
        return;
    }
    // An app that is already listed keeps its position and causes no update: choosing b for [a, b]
    // just returns to the list, while choosing c gives [a, b, c].
    if (!apps_.contains(*bundleID))
        setApps(apps_ + QStringList{*bundleID});
    adding_ = false;
    rebuild();
}

void SetupCellAppsEditor::rebuild()
{
    // The call often comes from a click inside the view being replaced, whose button and callback
    // are still running, so deletion waits for the event loop. Hiding it at once keeps the old
    // view from showing beside the new one or taking up layout space.
    if (current_) {
        current_->hide();
        current_->deleteLater();
    }
    if (showsPicker())
        current_ = new SetupAppPicker(std::nullopt, [this](std::optional<QString> id) { chose(id); }, this);
    else
        current_ = buildList();
    layout()->addWidget(current_);
    // The two views differ in height, and the list grows with its number of apps, so the size is
    // worked out again after a swap.
    adjustSize();
}

QWidget* SetupCellAppsEditor::buildList()
{
    auto* list = new QWidget(this);
    list->setFixedWidth(280);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(secondaryLabel(QStringLiteral("Apps for this cell"), 11, QFont::DemiBold, list));
    auto* hint = secondaryLabel(QStringLiteral("Smart arrange uses the first app that has a window."), 11,
                                QFont::Normal, list);
    hint->setWordWrap(true);
    column->addWidget(hint);
    const QColor text = list->palette().color(QPalette::WindowText);
    const QColor grey = qColor(DynamicColor::dynamic(u"64748B", u"A1A1A6"));
    for (int i = 0; i < apps_.size(); ++i) {
        const QString& id = apps_[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* number = secondaryLabel(QString::number(i + 1), 11, QFont::DemiBold, list);
        number->setFixedWidth(14);
        row->addWidget(number);
        auto* icon = new QLabel(list);
        icon->setFixedSize(20, 20);
        icon->setPixmap(SetupAppInfo::icon(id).pixmap(QSize(20, 20), devicePixelRatioF()));
        icon->setScaledContents(true);
        row->addWidget(icon);
        const QString name = SetupAppInfo::displayName(id);
        auto* nameLabel = new QLabel(name, list);
        nameLabel->setTextFormat(Qt::PlainText);
        row->addWidget(nameLabel, 1);
        auto* up = symbolButton(QStringLiteral("chevron.up"), QStringLiteral("Move up"), text, list);
        // The ends of the list have nowhere to go, so a single app has both arrows disabled.
        up->setEnabled(i > 0);
        // The buttons capture the row's index, not its id. That stays correct because the methods
        // that change the list also rebuild these rows.
        connect(up, &QToolButton::clicked, this, [this, i] { moveUp(i); });
        auto* down = symbolButton(QStringLiteral("chevron.down"), QStringLiteral("Move down"), text, list);
        down->setEnabled(i + 1 < apps_.size());
        connect(down, &QToolButton::clicked, this, [this, i] { moveDown(i); });
        auto* removeButton = symbolButton(QStringLiteral("xmark"), QStringLiteral("Remove"), grey, list);
        // Replaces the plain tip as the accessible name so that the remove buttons of different
        // rows can be told apart.
        removeButton->setAccessibleName(QStringLiteral("Remove ") + name);
        connect(removeButton, &QToolButton::clicked, this, [this, i] { remove(i); });
        row->addWidget(up);
        row->addWidget(down);
        row->addWidget(removeButton);
        column->addLayout(row);
    }
    auto* line = new QFrame(list);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add app…"), list);
    const QImage plus = SymbolImages::image(QStringLiteral("plus"), 12, 500, text, 2);
    if (!plus.isNull())
        add->setIcon(QIcon(QPixmap::fromImage(plus)));
    connect(add, &QPushButton::clicked, this, &SetupCellAppsEditor::startAdding);
    auto* any = new QPushButton(QStringLiteral("Any app"), list);
    connect(any, &QPushButton::clicked, this, &SetupCellAppsEditor::anyApp);
    buttons->addWidget(add);
    buttons->addWidget(any);
    buttons->addStretch();
    column->addLayout(buttons);
    return list;
}

}  // namespace wendlow

#include "moc_SetupCellAppsEditor.cpp"
