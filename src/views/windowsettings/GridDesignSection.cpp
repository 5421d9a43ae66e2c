/*
 * Builds the settings section where the on-screen grid's look is chosen or edited. The style and
 * the template id live in WindowTilingManager: card clicks and edits in the rows write there, and
 * the manager's two change signals call refresh(), which copies the stored values back into the
 * cards, the preview and the rows. The id "custom" shows the editor; the id of a ready-made look
 * shows that look's blurb instead. Editing a value moves the id to "custom", so a ready-made look
 * itself is not altered.
 */
#include "views/windowsettings/GridDesignSection.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsBlock.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/windowsettings/GridStylePreview.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

using tilingmenu::uiFont;

// The template id of the user's own style. refresh() compares with it to pick the Custom card and
// to show the editor.
const QString kCustom = QStringLiteral("custom");

// The options shared by the editor's rows, which are all marked dependent; `detail` adds a line of
// explanation.
SettingsRowOptions dependent(std::optional<QString> detail = std::nullopt) {
    SettingsRowOptions options;
    options.dependent = true;
    options.detail = std::move(detail);
    return options;
}

// Asked for on each paint, so a selected card takes a changed tone at its next repaint. Without a
// current tone the app's accent colour is used.
QColor toneAccent() {
    const std::optional<Tone> tone = currentSettingsTone();
    return tone ? qColor(toneColor(*tone)) : qColor(AppColors::accent());
}

}  // namespace

// The name is kept as the button's text, which paintEvent() reads back for the caption.
GridDesignCard::GridDesignCard(const QString& name, const GridStyle& style, bool selected, QWidget* parent)
    : QAbstractButton(parent), style_(style), selected_(selected) {
    setText(name);
    setAccessibleName(name + QStringLiteral(" grid design"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

// Takes new contents and schedules a repaint. Unlike QWidget::show() it does not change whether
// the card is visible.
void GridDesignCard::show(const GridStyle& style, bool selected) {
    style_ = style;
    selected_ = selected;
    update();
}

void GridDesignCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, 104, 66);
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    p.save();
    // The clip cuts the miniature to the rounded frame. It is undone before the border and the
    // caption are drawn, as the caption lies below the frame and would vanish.
    p.setClipPath(clip);
    GridStylePreview::paint(p, frame.size(), style_, 0, false);
    p.restore();
    const double width = selected_ ? 2 : 1;
    QPainterPath outline;
    // Inset by half the pen, because a stroke is centred on its path: with width 2 the path runs 1
    // inside the frame and the line covers 0 to 2, so the widget's edge does not cut it.
    outline.addRoundedRect(frame.adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
    p.strokePath(outline, QPen(selected_ ? toneAccent() : qColor(AppColors::border()), width));
    p.setFont(uiFont(11.5, selected_ ? QFont::DemiBold : QFont::Normal));
    p.setPen(qColor(selected_ ? AppColors::textPrimary() : AppColors::textSecondary()));
    // The caption takes y 71 to 87, so the card has to be at least 87 high.
    p.drawText(QRectF(0, 66 + 5, 104, 16), Qt::AlignCenter, text());
}

// The widest strip that ends on a whole card. It is never below one card, 108, even when
// `available` is smaller.
int GridDesignSection::wholeCardsWidth(int available) {
    // Cards 104 wide, 10 apart, 2 of padding each side of the row.
    constexpr int card = 104, gap = 10, padding = 2;
    // One gap is added because the last card has none after it. For 500 available: (500 - 4 + 10)
    // / 114 is 4 in whole numbers, and 4 cards take 416 + 30 + 4 = 450.
    const int count = std::max(1, (available - 2 * padding + gap) / (card + gap));
    return count * card + (count - 1) * gap + 2 * padding;
}

// Caps the scroll area's width whenever its parent is resized. The parent is measured because the
// scroll area's own width is already capped and could not show that there is room to grow. The
// event is only observed and goes on to the base class.
bool GridDesignSection::eventFilter(QObject* watched, QEvent* event) {
    if (strip_ && watched == strip_->parentWidget() && event->type() == QEvent::Resize)
        strip_->setMaximumWidth(wholeCardsWidth(strip_->parentWidget()->width()));
    return QWidget::eventFilter(watched, event);
}

QString GridDesignSection::thicknessText(double value) { return QString::asprintf("%.2f pt", value); }
QString GridDesignSection::percentText(double value) {
    // Rounded, not cut: 0.29 * 100 is slightly below 29 in floating point and would otherwise read
    // 28%.
    return QString::number(qint64(std::round(value * 100))) + QLatin1Char('%');
}
// A fraction is cut off: 16.9 reads "16 pt".
QString GridDesignSection::radiusText(double value) { return QString::number(qint64(value)) + QStringLiteral(" pt"); }
QString GridDesignSection::highlightText(double value) { return QString::asprintf("%.1fx", value); }

// Creates the widgets once and wires them to edit() and the choose methods. The values given to
// the rows here are only placeholders, replaced by the refresh() at the end; that call must stay
// last, since it uses nearly all the members set above it.
GridDesignSection::GridDesignSection(QWidget* parent) : QWidget(parent) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget;
    auto* stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    stripColumn->setSpacing(6);
    auto* scroll = new QScrollArea;
    // `strip_` is the scroll area, not the local `strip`, which becomes its parent. eventFilter()
    // relies on this relation.
    strip_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PanelScrollBars::apply(scroll, [] { return qColor(AppColors::textPrimary()); });
    auto* row = new QWidget;
    auto* cardsRow = new QHBoxLayout(row);
    cardsRow->setContentsMargins(2, 3, 2, 3);
    cardsRow->setSpacing(10);
    // The cards are appended in the order of builtIns(); refresh() pairs card and look by index.
    for (const GridStyleTemplate& look : GridStyleTemplate::builtIns()) {
        auto* card = new GridDesignCard(look.name, look.style, false, row);
        // The id is copied into the lambda because `look` is gone by the time of a click.
        connect(card, &QAbstractButton::clicked, this, [this, id = look.id] { chooseLook(id); });
        cards_.append(card);
        cardsRow->addWidget(card);
    }
    auto* custom = new GridDesignCard(QStringLiteral("Custom"), manager.gridStyle(), false, row);
    connect(custom, &QAbstractButton::clicked, this, &GridDesignSection::chooseCustom);
    // Custom has to stay the last card: refresh() finds it with cards_.last().
    cards_.append(custom);
    cardsRow->addWidget(custom);
    cardsRow->addStretch(1);
    scroll->setWidget(row);
    // The vertical bar is off, so the height has to hold the whole row; the 14 extra leave room
    // for the horizontal bar.
    scroll->setFixedHeight(row->sizeHint().height() + 14);
    // Both have to follow setWidget(), which turns on the background fill of the widget it is
    // given.
    scroll->viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    // A card cut at the edge reads as a broken card: the strip shows whole cards only, and its
    // bar tells there are more.
    stripColumn->addWidget(scroll);
    // Installed on the scroll area's parent, the widget whose resize eventFilter() waits for.
    strip->installEventFilter(this);
    blurb_ = new QLabel;
    blurb_->setFont(uiFont(11.5));
    blurb_->setWordWrap(true);
    QPalette tertiary = blurb_->palette();
    tertiary.setColor(QPalette::WindowText, qColor(AppColors::textTertiary()));
    blurb_->setPalette(tertiary);
    stripColumn->addWidget(blurb_);
    column->addWidget(new SettingsBlock(strip));

    // All rows for a custom style sit in this one widget, so refresh() shows or hides them
    // together.
    editor_ = new QWidget;
    auto* rows = new QVBoxLayout(editor_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* previewBox = new QWidget;
    auto* previewColumn = new QVBoxLayout(previewBox);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* previewLabel = new QLabel(QStringLiteral("Preview"));
    previewLabel->setFont(uiFont(12));
    QPalette secondary = previewLabel->palette();
    secondary.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    previewLabel->setPalette(secondary);
    header->addWidget(previewLabel);
    header->addStretch(1);
    backdrop_ = new SettingsSegmentedControl({QStringLiteral("Dark"), QStringLiteral("Light")}, 0);
    backdrop_->setAccessibleName(QStringLiteral("Backdrop"));
    // The backdrop belongs to the preview alone. It does not go through edit(), so changing it
    // neither stores anything nor switches to Custom. `preview_` is created further down, before a
    // user can change the selection.
    connect(backdrop_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int index) {
        lightBackdrop_ = index == 1;
        preview_->setLight(lightBackdrop_);
    });
    header->addWidget(backdrop_);
    previewColumn->addLayout(header);
    preview_ = new GridStylePreview(manager.gridStyle(), 0, false);
    preview_->setFixedHeight(150);
    previewColumn->addWidget(preview_);
    rows->addWidget(new SettingsBlock(previewBox));

    thickness_ = new SettingsSliderRow(QStringLiteral("Line thickness"), 2.5, 0.5, 6, 0.25, thicknessText, dependent());
    // The pattern of all the rows below: the lambda changes one field, and edit() supplies the
    // rest of the stored style and saves it.
    connect(thickness_, &SettingsSliderRow::valueChanged, this,
            [this](double v) { edit([v](GridStyle& s) { s.thickness = v; }); });
    rows->addWidget(thickness_);
    well_ = new QToolButton;
    well_->setFixedSize(44, 22);
    well_->setAccessibleName(QStringLiteral("Line color"));
    connect(well_, &QToolButton::clicked, this, [this] {
        // The dialog blocks until it is closed. Cancelling returns an invalid colour, and the
        // style then stays as it is.
        const QColor picked = QColorDialog::getColor(wellColor(), window(), QStringLiteral("Line color"));
        if (picked.isValid()) pickColor(picked);
    });
    auto* wellBox = new QWidget;
    auto* wellRow = new QHBoxLayout(wellBox);
    wellRow->setContentsMargins(0, 0, 0, 0);
    wellRow->setSpacing(8);
    wellRow->addWidget(well_);
    rows->addWidget(new SettingsRow(QStringLiteral("Line color"), wellBox, dependent()));
    lineStyle_ = new SettingsSegmentedControl({QStringLiteral("Solid"), QStringLiteral("Dashed")});
    lineStyle_->setAccessibleName(QStringLiteral("Line style"));
    connect(lineStyle_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int i) {
        // refresh() maps the style back to an index, so the order of the titles, this mapping and
        // the one there have to change together. The same holds for the two badge controls.
        edit([i](GridStyle& s) { s.lineStyle = i == 0 ? GridStyle::LineStyle::solid : GridStyle::LineStyle::dashed; });
    });
    rows->addWidget(new SettingsRow(QStringLiteral("Line style"), lineStyle_, dependent()));
    halo_ = new SettingsSwitchRow(QStringLiteral("Dark outline"), true,
                                  dependent(QStringLiteral("Keeps the line readable on light wallpapers")));
    connect(halo_, &SettingsSwitchRow::toggled, this, [this](bool on) { edit([on](GridStyle& s) { s.halo = on; }); });
    rows->addWidget(halo_);
    fill_ = new SettingsSliderRow(QStringLiteral("Cell fill"), 0.065, 0, 0.4, 0.01, percentText, dependent());
    connect(fill_, &SettingsSliderRow::valueChanged, this,
            [this](double v) { edit([v](GridStyle& s) { s.fillOpacity = v; }); });
    rows->addWidget(fill_);
    radius_ = new SettingsSliderRow(QStringLiteral("Corner radius"), 16, 0, 24, 1, radiusText, dependent());
    connect(radius_, &SettingsSliderRow::valueChanged, this,
            [this](double v) { edit([v](GridStyle& s) { s.cornerRadius = v; }); });
    rows->addWidget(radius_);
    glow_ = new SettingsSliderRow(QStringLiteral("Glow"), 0, 0, 1, 0.05, percentText, dependent());
    connect(glow_, &SettingsSliderRow::valueChanged, this, [this](double v) { edit([v](GridStyle& s) { s.glow = v; }); });
    rows->addWidget(glow_);
    highlight_ = new SettingsSliderRow(QStringLiteral("Hover highlight"), 1, 0.5, 2, 0.1, highlightText,
                                       dependent(QStringLiteral("How much the cell under your window stands out")));
    connect(highlight_, &SettingsSliderRow::valueChanged, this,
            [this](double v) { edit([v](GridStyle& s) { s.highlightStrength = v; }); });
    rows->addWidget(highlight_);
    badgeShape_ = new SettingsSegmentedControl({QStringLiteral("Circle"), QStringLiteral("Square"), QStringLiteral("None")});
    badgeShape_->setAccessibleName(QStringLiteral("Numbers"));
    connect(badgeShape_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int i) {
        edit([i](GridStyle& s) {
            s.badgeShape = i == 0 ? GridStyle::BadgeShape::circle
                                  : (i == 1 ? GridStyle::BadgeShape::roundedSquare : GridStyle::BadgeShape::none);
        });
    });
    rows->addWidget(new SettingsRow(QStringLiteral("Numbers"), badgeShape_, dependent()));
    badgeSize_ = new SettingsSegmentedControl({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
    badgeSize_->setAccessibleName(QStringLiteral("Number size"));
    connect(badgeSize_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int i) {
        edit([i](GridStyle& s) {
            s.badgeSize = i == 0 ? GridStyle::BadgeSize::small
                                 : (i == 1 ? GridStyle::BadgeSize::medium : GridStyle::BadgeSize::large);
        });
    });
    rows->addWidget(new SettingsRow(QStringLiteral("Number size"), badgeSize_, dependent()));
    auto* startBox = new QWidget;
    auto* startRow = new QHBoxLayout(startBox);
    startRow->setContentsMargins(0, 0, 0, 0);
    startRow->setSpacing(8);
    auto* pick = new QPushButton(QStringLiteral("Pick a look"));
    // Keeps Enter in a surrounding dialog from pressing this button.
    pick->setAutoDefault(false);
    auto* looks = new QMenu(pick);
    for (const GridStyleTemplate& look : GridStyleTemplate::builtIns())
        looks->addAction(look.name, this, [this, id = look.id] { startFrom(id); });
    pick->setMenu(looks);
    startRow->addWidget(pick);
    auto* reset = new QPushButton(QStringLiteral("Reset to default"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &GridDesignSection::resetToDefault);
    startRow->addWidget(reset);
    rows->addWidget(
        new SettingsRow(QStringLiteral("Start from"), startBox, dependent(QStringLiteral("Copy a ready-made look into Custom"))));
    column->addWidget(editor_);

    // An action that sets both id and style can run refresh() twice, the first time with only one
    // of the two updated. refresh() therefore reads everything anew and must cope with such a mix.
    connect(&manager, &WindowTilingManager::gridStyleChanged, this, &GridDesignSection::refresh);
    connect(&manager, &WindowTilingManager::gridStyleTemplateChanged, this, &GridDesignSection::refresh);
    refresh();
}

// Selects a ready-made look under its own id and makes its values the grid's style. An unknown id
// changes nothing. The style in use is overwritten, and no copy of earlier custom values is kept
// here.
void GridDesignSection::chooseLook(const QString& id) {
    const std::optional<GridStyleTemplate> look = GridStyleTemplate::named(id);
    if (!look) return;
    WindowTilingManager& manager = WindowTilingManager::shared();
    manager.setGridStyleTemplate(id);
    manager.setGridStyle(look->style);
}

// Sets only the id. The style is not touched here, so the editor starts from the values the
// manager holds.
void GridDesignSection::chooseCustom() { WindowTilingManager::shared().setGridStyleTemplate(kCustom); }

// Stores the same values as chooseLook() but under the custom id, so they can be edited further.
// An unknown id changes nothing.
void GridDesignSection::startFrom(const QString& id) {
    const std::optional<GridStyleTemplate> look = GridStyleTemplate::named(id);
    if (!look) return;
    WindowTilingManager& manager = WindowTilingManager::shared();
    manager.setGridStyleTemplate(kCustom);
    manager.setGridStyle(look->style);
}

// Goes through chooseLook(), so it also leaves Custom, and refresh() then hides the editor that
// holds this button.
void GridDesignSection::resetToDefault() { chooseLook(QStringLiteral("thin")); }

// The one way in which the editor's controls change the style. `change` works on a copy, taken
// before the setters run because their signals can call refresh() in between. The result is
// clamped before it is stored, so a row may afterwards show a value other than the one it sent.
void GridDesignSection::edit(const std::function<void(GridStyle&)>& change) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    GridStyle style = manager.gridStyle();
    change(style);
    manager.setGridStyleTemplate(kCustom);
    manager.setGridStyle(style.clamped());
}

void GridDesignSection::pickColor(const QColor& color) {
    // Qt's colours are sRGB; a colour given in another model (HSV, CMYK) is converted.
    const QColor srgb = color.toRgb();
    // White stands in for an invalid colour; the dialog's handler already drops those.
    GridRGB rgb{1, 1, 1};
    if (srgb.isValid()) rgb = {srgb.redF(), srgb.greenF(), srgb.blueF()};
    edit([rgb](GridStyle& s) {
        // Without this the picked colour would be stored but not shown, as the accent colour takes
        // precedence over `lineColor`.
        s.useAccent = false;
        s.lineColor = rgb;
    });
}

// Follows the same rule as GridCellPainter::gridColor(); the two have to agree for the well to
// show the colour that is drawn.
QColor GridDesignSection::wellColor() const {
    const GridStyle& style = WindowTilingManager::shared().gridStyle();
    if (style.useAccent) return qColor(AppColors::accent());
    return QColor::fromRgbF(float(style.lineColor.r), float(style.lineColor.g), float(style.lineColor.b));
}

// isHidden() looks at the widget's own flag. isVisible() would also be false while the window is
// not yet shown.
QString GridDesignSection::blurb() const { return blurb_->isHidden() ? QString() : blurb_->text(); }
bool GridDesignSection::editorShown() const { return !editor_->isHidden(); }

// Brings the section in line with the manager. Without the blockers, setting a row could emit its
// change signal and run edit(), which would switch a ready-made look to Custom. They last until
// the function returns, so they have to be named variables. `backdrop_` needs none, as it is not
// set here.
void GridDesignSection::refresh() {
    // Showing the stored values must not write them back.
    const QSignalBlocker block0(thickness_);
    const QSignalBlocker block1(lineStyle_);
    const QSignalBlocker block2(halo_);
    const QSignalBlocker block3(fill_);
    const QSignalBlocker block4(radius_);
    const QSignalBlocker block5(glow_);
    const QSignalBlocker block6(highlight_);
    const QSignalBlocker block7(badgeShape_);
    const QSignalBlocker block8(badgeSize_);
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const GridStyle& style = manager.gridStyle();
    const QString& id = manager.gridStyleTemplate();
    const QList<GridStyleTemplate>& looks = GridStyleTemplate::builtIns();
    // Each card draws its own look's style, whatever the current one is; only the selection
    // depends on the id.
    for (int i = 0; i < looks.size(); ++i) cards_[i]->show(looks[i].style, id == looks[i].id);
    // The Custom card shows the style in use, so under a ready-made look it mirrors that look.
    cards_.last()->show(style, id == kCustom);
    // Empty for Custom and for an id that names no look. In the second case both the blurb and the
    // editor are hidden.
    const std::optional<GridStyleTemplate> look = id == kCustom ? std::nullopt : GridStyleTemplate::named(id);
    blurb_->setText(look ? look->blurb : QString());
    blurb_->setVisible(look.has_value());
    editor_->setVisible(id == kCustom);
    preview_->setStyle(style);
    thickness_->setValue(style.thickness);
    QPalette wellPalette = well_->palette();
    wellPalette.setColor(QPalette::Button, wellColor());
    well_->setPalette(wellPalette);
    // Set again on each refresh because the colour is written into the style sheet's text; name()
    // gives it as #rrggbb.
    well_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 4px; border: 1px solid #888; }")
                             .arg(wellColor().name()));
    lineStyle_->setSelectedIndex(style.lineStyle == GridStyle::LineStyle::solid ? 0 : 1);
    halo_->setOn(style.halo);
    fill_->setValue(style.fillOpacity);
    radius_->setValue(style.cornerRadius);
    glow_->setValue(style.glow);
    highlight_->setValue(style.highlightStrength);
    // The inverse of the mapping in the constructor: circle 0, rounded square 1, anything else 2.
    badgeShape_->setSelectedIndex(style.badgeShape == GridStyle::BadgeShape::circle
                                      ? 0
                                      : (style.badgeShape == GridStyle::BadgeShape::roundedSquare ? 1 : 2));
    badgeSize_->setSelectedIndex(style.badgeSize == GridStyle::BadgeSize::small
                                     ? 0
                                     : (style.badgeSize == GridStyle::BadgeSize::medium ? 1 : 2));
}

}  // namespace wendlow

#include "moc_GridDesignSection.cpp"
