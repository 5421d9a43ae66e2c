/*
 * Offers a searchable list of apps and hands the chosen id, or no value for "Any app", to the
 * choose_ callback; current_ is only read, to place the check mark. Coming on screen runs load(),
 * which refreshes both app lists, and a change of the search text runs rebuild(), which makes the
 * chips and rows afresh from running_, installed_ and the query. Going off screen drops the lists
 * and the query, so the next showing starts with an empty search.
 */
#include "views/windowsettings/SetupAppPicker.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"
#include "views/common/SymbolImages.h"
#include "views/windowsettings/SpacePickerRowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

using tilingmenu::uiFont;

namespace {

// The pixmap is requested at the parent's device pixel ratio to stay sharp, so parent must not be
// null. Scaled contents fit it to the fixed square, and a null icon leaves the square empty but
// keeps its place in the row.
QLabel* iconLabel(const QIcon& icon, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    label->setPixmap(icon.pixmap(QSize(side, side), parent->devicePixelRatioF()));
    label->setScaledContents(true);
    return label;
}

QIcon symbolIcon(const QString& name, int side, const QColor& tint)
{
    const QImage image = SymbolImages::image(name, side, 400, tint, 2);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

SetupAppPicker::SetupAppPicker(std::optional<QString> current, std::function<void(std::optional<QString>)> choose,
                               QWidget* parent)
    : QWidget(parent), current_(std::move(current)), choose_(std::move(choose))
{
    setFixedWidth(280);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    runningCaption_ = new QLabel(QStringLiteral("Running"), this);
    runningCaption_->setFont(uiFont(11, QFont::DemiBold));
    QPalette secondary = runningCaption_->palette();
    secondary.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    runningCaption_->setPalette(secondary);
    column->addWidget(runningCaption_);
    // The column is 280 - 2 × 12 = 256 px wide inside its margins, while six chips need 6 × 38 + 5
    // × 6 = 258 px, so from the sixth chip on the content is wider than the view.
    chipsScroll_ = new QScrollArea(this);
    chipsScroll_->setFrameShape(QFrame::NoFrame);
    chipsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll_->setFixedHeight(38);
    chipsScroll_->setWidgetResizable(true);
    column->addWidget(chipsScroll_);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search apps"));
    search_->setClearButtonEnabled(false);
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    column->addWidget(search_);
    listScroll_ = new QScrollArea(this);
    listScroll_->setFrameShape(QFrame::NoFrame);
    listScroll_->setFixedHeight(220);
    listScroll_->setWidgetResizable(true);
    listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(listScroll_);
    // rebuild() reads the search field and fills both scroll areas, so it must come after all of
    // them exist. The lists are still empty here, which leaves "Any app" as the only row.
    rebuild();
}

QString SetupAppPicker::query() const
{
    return search_->text();
}

void SetupAppPicker::setQuery(const QString& query)
{
    search_->setText(query);
}

QList<SetupAppInfo::App> SetupAppPicker::filteredApps() const
{
    return SetupAppInfo::filtered(installed_, query());
}

// Typing hides the chips, so while a search is active the results are the only apps on offer.
bool SetupAppPicker::showsRunningChips() const
{
    return !running_.isEmpty() && query().isEmpty();
}

void SetupAppPicker::load()
{
    // The running apps must be fetched first because pickerApps() takes them as input for the
    // installed list.
    running_ = SetupAppInfo::runningApps();
    installed_ = SetupAppInfo::pickerApps(SetupAppInfo::installedApps(), running_);
    rebuild();
}

void SetupAppPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void SetupAppPicker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The query and lists last only while the picker is on screen.
    running_.clear();
    installed_.clear();
    // Clearing the field would otherwise emit textChanged and run rebuild(), which deletes the
    // present rows. This hide can happen inside the click of one of those rows, when choosing an
    // app makes the owner replace the picker.
    search_->blockSignals(true);
    search_->clear();
    search_->blockSignals(false);
}

QWidget* SetupAppPicker::row(const std::optional<SetupAppInfo::App>& app, QWidget* parent)
{
    auto* button = new SpacePickerRowStyle::HoverRow(parent);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    const QColor secondary = qColor(AppColors::textSecondary());
    if (app)
        layout->addWidget(iconLabel(SetupAppInfo::icon(app->id), 18, button));
    else
        layout->addWidget(iconLabel(symbolIcon(QStringLiteral("xmark.circle"), 18, secondary), 18, button));
    auto* name = new QLabel(app ? app->name : QStringLiteral("Any app"), button);
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, 1);
    // Without a current app the "Any app" row gets the check mark; otherwise it goes to the row
    // whose id equals current_.
    const bool chosen = app ? current_ == app->id : !current_.has_value();
    if (chosen) {
        auto* check = iconLabel(symbolIcon(QStringLiteral("checkmark"), 12, button->palette().color(QPalette::WindowText)),
                                12, button);
        layout->addWidget(check);
    }
    button->setAccessibleName(name->text());
    // The lambda keeps its own copy of the id, since app refers to an element of a list that is
    // gone by the time the row is clicked.
    const std::optional<QString> id = app ? std::optional<QString>(app->id) : std::nullopt;
    connect(button, &QAbstractButton::clicked, this, [this, id] {
        if (choose_)
            choose_(id);
    });
    return button;
}

void SetupAppPicker::rebuild()
{
    const bool chips = showsRunningChips();
    runningCaption_->setVisible(chips);
    chipsScroll_->setVisible(chips);
    // Both bodies are built without a parent because setWidget() takes ownership and deletes the
    // body it replaces. That also drops the old chips when none are to be shown.
    auto* chipsBody = new QWidget;
    auto* chipsRow = new QHBoxLayout(chipsBody);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    chipsRow->setSpacing(6);
    if (chips) {
        for (const SetupAppInfo::App& app : running_) {
            auto* chip = new QToolButton(chipsBody);
            chip->setAutoRaise(true);
            chip->setIcon(SetupAppInfo::icon(app.id));
            chip->setIconSize(QSize(30, 30));
            chip->setFixedSize(38, 38);
            chip->setToolTip(app.name);
            chip->setAccessibleName(app.name);
            const QString id = app.id;
            connect(chip, &QToolButton::clicked, this, [this, id] {
                if (choose_)
                    choose_(id);
            });
            chipsRow->addWidget(chip);
        }
    }
    chipsRow->addStretch();
    chipsScroll_->setWidget(chipsBody);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // This row is added outside the filter, so it stays available whatever the query is.
    rows->addWidget(row(std::nullopt, list));
    for (const SetupAppInfo::App& app : filteredApps())
        rows->addWidget(row(app, list));
    // The scroll area stretches its content to at least the view height, so the stretch keeps a
    // short list packed at the top.
    rows->addStretch();
    listScroll_->setWidget(list);
}

}  // namespace wendlow

#include "moc_SetupAppPicker.cpp"
