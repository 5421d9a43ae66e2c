/*
 * Builds the settings rows for the look of the Space labels and keeps them in step with
 * SettingsManager in both directions: a control writes its setting, and the setting's change
 * signal puts the new value back into the control. Whether the desktop has its own overview is
 * read once in the constructor and decides which widgets exist. refresh() derives row visibility
 * and preset texts from the store, finding rows by their label through row(). toggleAllOptions()
 * opens or closes the options by flipping a flag, calling refresh() and then animating the height.
 */
#include "views/spacesettings/MissionControlLabelsAppearanceSection.h"

#include "platform/Capabilities.h"
#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsBlock.h"
#include "views/settingskit/SettingsMoreOptions.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/spacesettings/MissionControlLabelPreview.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

namespace {

using Signal = void (SettingsManager::*)();

// Row options with the dependent flag set, and an info text if one is given. The rows of this
// section are all created with it.
SettingsRowOptions dependent(std::optional<QString> info = std::nullopt) {
    SettingsRowOptions o;
    o.info = std::move(info);
    o.dependent = true;
    return o;
}

struct PresetCard {
    MCLabelPreset preset;
    const char* title;
    const char* subtitle;
};
// The cards appear in this order. The texts hold curly quotes, so they must be read as UTF-8 when
// turned into a QString.
const PresetCard presetCardSpecs[] = {
    {MCLabelPreset::framed, "Framed", "Name in the preview, a colored frame, “Current” tag"},
    {MCLabelPreset::namesOnly, "Names only", "Just the name in the preview, “Current” tag"},
    {MCLabelPreset::below, "Below", "Name under the preview in place of “Desktop 3”, “Current” tag"},
    {MCLabelPreset::bold, "Bold", "Name fills the preview, colored frame"},
};

QComboBox* smallMenu(const QStringList& items) {
    auto* menu = new QComboBox;
    menu->setAttribute(Qt::WA_MacSmallSize);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu->addItems(items);
    return menu;
}

// Shows a stored value without emitting index signals. The menus here write to the store from
// activated, which Qt sends only for a choice by the user, so syncing a menu does not write its
// value back.
void setMenuIndex(QComboBox* menu, int index) {
    QSignalBlocker block(menu);
    menu->setCurrentIndex(index);
}

// A colour well without opacity: the colour on a small rounded tile; a click asks for another.
PaintedButton* colorWell(const QString& title, RGBColor (SettingsManager::*get)() const,
                         void (SettingsManager::*set)(const RGBColor&)) {
    auto* well = new PaintedButton;
    well->setFixedSize(44, 22);
    well->setAccessibleName(title);
    // Reads the setting at each paint and keeps no color of its own. The well therefore has to be
    // updated when the setting changes, which the constructor connects for each well.
    well->painter = [get](QPainter& p, const QRectF& r, const PaintedButton&) {
        p.setPen(QPen(qColor(AppColors::border()), 1));
        p.setBrush(qColor((SettingsManager::shared().*get)()));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    };
    QObject::connect(well, &QAbstractButton::clicked, well, [well, title, get, set] {
        const QColor chosen = QColorDialog::getColor(qColor((SettingsManager::shared().*get)()), well->window(), title);
        // A cancelled dialog returns an invalid color and leaves the setting alone. Alpha is
        // stored as 1.0 because the label's opacity is a separate setting.
        if (chosen.isValid()) (SettingsManager::shared().*set)(RGBColor{chosen.redF(), chosen.greenF(), chosen.blueF(), 1.0});
    });
    return well;
}

}  // namespace

// A platform without a capabilities object counts as having no overview.
bool MissionControlLabelsAppearanceSection::hasDesktopOverview() {
    platform::Capabilities* caps = platform::Platform::current().capabilities;
    return caps && caps->hasDesktopOverview();
}

// "Below" wins when both flags are stored. With both on, the result is 1 where there is an
// overview and 2 elsewhere, since the first flag is ignored there.
int MissionControlLabelsAppearanceSection::labelStyle() {
    if (hasDesktopOverview() && SettingsManager::shared().mcLabelsCoverDesktopNames()) return 1;
    return SettingsManager::shared().mcLabelsFullScreen() ? 2 : 0;
}

// Writes both flags, so at most one is on afterwards, and style 0 clears both. Between the two
// calls the store can hold a mixed state: going from 1 to 2 with full screen off passes through 0.
void MissionControlLabelsAppearanceSection::setLabelStyle(int style) {
    SettingsManager::shared().setMcLabelsCoverDesktopNames(style == 1);
    SettingsManager::shared().setMcLabelsFullScreen(style == 2);
}

// The text depends on whether the store reports a current preset; without one the look counts as
// custom.
QString MissionControlLabelsAppearanceSection::presetRowLabel() {
    return SettingsManager::shared().currentMCLabelPreset() ? QStringLiteral("All options") : QStringLiteral("Custom look");
}

QString MissionControlLabelsAppearanceSection::opacityText(double value) {
    // Rounded, so a stored 0.29 reads 29% and not 28%.
    return QString::number(qint64(std::llround(value * 100))) + QLatin1Char('%');
}

QString MissionControlLabelsAppearanceSection::borderWidthText(double value) {
    // The tolerance lets a value that is a rounding error away from a whole number drop its
    // decimal. 3.0 reads "3 pt", while 2.5 reads "2.5 pt" or "2,5 pt" depending on the locale.
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return QLocale().toString(value, 'f', whole ? 0 : 1) + QStringLiteral(" pt");
}

QString MissionControlLabelsAppearanceSection::fontScaleText(double value) {
    // Unlike the border width, this does not follow the locale: the decimal separator is a point
    // everywhere, as in "1.1x".
    return QString::asprintf("%.1fx", value);
}

// With an overview the order is cards, preview, "Customize" row, options. Without one there are
// only the options, with the preview among them, and presetRow_, customize_ and presetCards_ stay
// empty.
MissionControlLabelsAppearanceSection::MissionControlLabelsAppearanceSection(QWidget* parent)
    : QWidget(parent), overview_(hasDesktopOverview()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (overview_) {
        auto* cards = new QWidget;
        auto* cardLine = new QHBoxLayout(cards);
        cardLine->setContentsMargins(0, 0, 0, 0);
        cardLine->setSpacing(8);
        for (const PresetCard& spec : presetCardSpecs) {
            auto* card = new PaintedButton;
            card->setText(QString::fromUtf8(spec.title));
            card->setAccessibleName(card->text());
            card->setMinimumHeight(84);
            card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            card->setCursor(Qt::PointingHandCursor);
            // Captured by value below, because the painter and the click handler are used long
            // after this loop has ended.
            const MCLabelPreset preset = spec.preset;
            const QString subtitle = QString::fromUtf8(spec.subtitle);
            card->painter = [preset, subtitle](QPainter& p, const QRectF& r, const PaintedButton& b) {
                // Asked at each paint, so moving the highlight to another card takes no more than
                // an update() of the cards, which refresh() does.
                const bool selected = SettingsManager::shared().currentMCLabelPreset() == preset;
                // The selected outline is 1.5 wide and reaches 0.75 beyond its path; the inset of
                // 1 keeps it from being cut at the widget's edge.
                const QRectF box = r.adjusted(1, 1, -1, -1);
                if (selected) {
                    p.setBrush(qColor(AppColors::mutedFill()));
                    p.setPen(QPen(tilingmenu::controlTint(), 1.5));
                } else {
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(QColor(255, 255, 255, 31), 1));
                    p.setPen(QPen(qColor(AppColors::border()), 1));
                }
                p.drawRoundedRect(box, 8, 8);
                const QRectF text = box.adjusted(10, 10, -10, -10);
                p.setFont(uiFont(13, QFont::DemiBold));
                p.setPen(qColor(AppColors::textPrimary()));
                p.drawText(text, Qt::AlignLeft | Qt::AlignTop, b.text());
                p.setFont(uiFont(11));
                p.setPen(qColor(AppColors::textSecondary()));
                // Shares the title's rectangle but starts 19 lower, which leaves room for one line
                // of title. The subtitle wraps within the card's width.
                p.drawText(text.adjusted(0, 19, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
            };
            connect(card, &QAbstractButton::clicked, this, [preset] { SettingsManager::shared().applyMCLabelPreset(preset); });
            presetCards_.append(card);
            cardLine->addWidget(card, 1);
        }
        layout->addWidget(new SettingsBlock(cards));
        preview_ = new MissionControlLabelPreview;
        layout->addWidget(new SettingsBlock(preview_));
        customize_ = new QPushButton(QStringLiteral("Customize"));
        customize_->setAttribute(Qt::WA_MacSmallSize);
        connect(customize_, &QPushButton::clicked, this, &MissionControlLabelsAppearanceSection::toggleAllOptions);
        presetRow_ = new SettingsRow(presetRowLabel(), customize_, dependent());
        layout->addWidget(presetRow_);
    }

    options_ = new QWidget;
    // Stands where the options were while they close up.
    optionsCollapse_ = new QWidget;
    optionsCollapse_->setMinimumHeight(0);
    optionsCollapse_->hide();
    auto* list = new QVBoxLayout(options_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // Puts a row in the list or under "More options" and records it in rows_. A row that skips
    // this step cannot be found by row(), so refresh() could not show or hide it.
    auto add = [&](SettingsRow* row, SettingsMoreOptions* more = nullptr) {
        rows_.append(row);
        if (more) more->addRow(row);
        else list->addWidget(row);
        return row;
    };
    // A switch row tied to a bool setting. With inverted set, the row shows the opposite of the
    // setting, and comparing with `!= inverted` flips the value both when reading and when
    // writing.
    auto boolRow = [&](const QString& label, bool (SettingsManager::*get)() const, void (SettingsManager::*set)(bool),
                       Signal changed, std::optional<QString> info, bool inverted = false) {
        auto* row = new SettingsSwitchRow(label, (SettingsManager::shared().*get)() != inverted, dependent(std::move(info)));
        connect(row, &SettingsSwitchRow::toggled, this, [get, set, inverted](bool on) {
            // Writes only on a real difference, so a switch moved by the store's own signal does
            // not set the same value again.
            if (((SettingsManager::shared().*get)() != inverted) != on) (SettingsManager::shared().*set)(on != inverted);
        });
        connect(&SettingsManager::shared(), changed, row, [row, get, inverted] { row->setOn((SettingsManager::shared().*get)() != inverted); });
        return row;
    };

    // With an overview the menu index equals the style number. Without one "Below preview" is
    // missing and "Fill preview" moves up to index 1, so style 2 and index 1 are translated into
    // each other in both directions.
    QStringList styles{QStringLiteral("Inside preview")};
    if (overview_) styles.append(QStringLiteral("Below preview"));
    styles.append(QStringLiteral("Fill preview"));
    labelStyleMenu_ = smallMenu(styles);
    auto styleIndex = [this] {
        const int style = labelStyle();
        return overview_ ? style : (style == 2 ? 1 : 0);
    };
    setMenuIndex(labelStyleMenu_, styleIndex());
    connect(labelStyleMenu_, &QComboBox::activated, this,
            [this](int index) { setLabelStyle(overview_ ? index : (index == 1 ? 2 : 0)); });
    // The style is made of two flags, so a change of either one has to move the menu.
    for (Signal s : {&SettingsManager::mcLabelsCoverDesktopNamesChanged, &SettingsManager::mcLabelsFullScreenChanged})
        connect(&SettingsManager::shared(), s, labelStyleMenu_, [this, styleIndex] { setMenuIndex(labelStyleMenu_, styleIndex()); });
    add(new SettingsRow(QStringLiteral("Label style"), labelStyleMenu_, dependent()));

    if (overview_) {
        add(boolRow(QStringLiteral("Colored preview borders"), &SettingsManager::mcPreviewBordersEnabled,
                    &SettingsManager::setMcPreviewBordersEnabled, &SettingsManager::mcPreviewBordersEnabledChanged,
                    QStringLiteral("Outline each preview image using its Space color. Labels remain visible.")));
        auto* width = new SettingsSliderRow(QStringLiteral("Border thickness"), SettingsManager::shared().mcPreviewBorderWidth(), 1, 8, 0.5,
                                            &MissionControlLabelsAppearanceSection::borderWidthText, dependent());
        // The comparison ends the loop between slider and store: a value that came from the store
        // is not written again.
        connect(width, &SettingsSliderRow::valueChanged, this, [](double v) {
            if (SettingsManager::shared().mcPreviewBorderWidth() != v) SettingsManager::shared().setMcPreviewBorderWidth(v);
        });
        connect(&SettingsManager::shared(), &SettingsManager::mcPreviewBorderWidthChanged, width,
                [width] { width->setValue(SettingsManager::shared().mcPreviewBorderWidth()); });
        add(width);
        // The index is cast straight to MCCurrentMarker and back, so the items must stay in the
        // order of the enum's values.
        auto* marker = smallMenu({QStringLiteral("White ring"), QStringLiteral("“Current” label"),
                                  QStringLiteral("Ring and label"), QStringLiteral("None")});
        setMenuIndex(marker, int(SettingsManager::shared().mcCurrentMarker()));
        connect(marker, &QComboBox::activated, this, [](int i) { SettingsManager::shared().setMcCurrentMarker(MCCurrentMarker(i)); });
        connect(&SettingsManager::shared(), &SettingsManager::mcCurrentMarkerChanged, marker,
                [marker] { setMenuIndex(marker, int(SettingsManager::shared().mcCurrentMarker())); });
        add(new SettingsRow(QStringLiteral("Mark the current Space"), marker,
                            dependent(QStringLiteral(
                                "The colored borders cover the overview's own marker. A white ring outside the border, a "
                                "small “Current” label above the preview, or both show which Space you are on. The ring "
                                "needs the colored borders."))));
        // The setting says "hide" while the row says "show", hence the final true: a stored false
        // shows the switch on, and turning it off stores true.
        add(boolRow(QStringLiteral("Label among windows"), &SettingsManager::mcLabelsHideLargeLabels,
                    &SettingsManager::setMcLabelsHideLargeLabels, &SettingsManager::mcLabelsHideLargeLabelsChanged,
                    QStringLiteral("Also show the current Space's label among the windows in the desktop overview."), true));
    }

    // The items follow the values of MCLabelIconStyle, since the index is cast to it. Reordering
    // them would store the wrong style.
    auto* icon = smallMenu({QStringLiteral("Off"), QStringLiteral("Icon only"), QStringLiteral("Icon next to text")});
    setMenuIndex(icon, int(SettingsManager::shared().mcLabelsIconStyle()));
    connect(icon, &QComboBox::activated, this, [](int i) { SettingsManager::shared().setMcLabelsIconStyle(MCLabelIconStyle(i)); });
    connect(&SettingsManager::shared(), &SettingsManager::mcLabelsIconStyleChanged, icon,
            [icon] { setMenuIndex(icon, int(SettingsManager::shared().mcLabelsIconStyle())); });
    add(new SettingsRow(QStringLiteral("Show icon"), icon,
                        dependent(QStringLiteral("Show the assigned icon alone or next to the name. Spaces without an "
                                                 "available icon keep their name."))));
    add(boolRow(QStringLiteral("Use Space color"), &SettingsManager::mcLabelsUseSpaceColor,
                &SettingsManager::setMcLabelsUseSpaceColor, &SettingsManager::mcLabelsUseSpaceColorChanged, std::nullopt));
    // Both color rows are hidden by refresh() while the Space color is in use.
    auto* background = colorWell(QStringLiteral("Background"), &SettingsManager::mcLabelsBgColor,
                                 &SettingsManager::setMcLabelsBgColor);
    connect(&SettingsManager::shared(), &SettingsManager::mcLabelsBgColorChanged, background, qOverload<>(&QWidget::update));
    add(new SettingsRow(QStringLiteral("Background"), background, dependent()));
    auto* textColor = colorWell(QStringLiteral("Text"), &SettingsManager::mcLabelsFontColor,
                                &SettingsManager::setMcLabelsFontColor);
    connect(&SettingsManager::shared(), &SettingsManager::mcLabelsFontColorChanged, textColor, qOverload<>(&QWidget::update));
    add(new SettingsRow(QStringLiteral("Text color"), textColor, dependent()));
    // The setting is a fraction from 0 to 1, and a step of 0.01 is one percent in the text that
    // opacityText() shows.
    auto* opacity = new SettingsSliderRow(QStringLiteral("Label opacity"), SettingsManager::shared().mcLabelsBgOpacity(), 0, 1, 0.01,
                                          &MissionControlLabelsAppearanceSection::opacityText, dependent());
    connect(opacity, &SettingsSliderRow::valueChanged, this, [](double v) {
        if (SettingsManager::shared().mcLabelsBgOpacity() != v) SettingsManager::shared().setMcLabelsBgOpacity(v);
    });
    connect(&SettingsManager::shared(), &SettingsManager::mcLabelsBgOpacityChanged, opacity,
            [opacity] { opacity->setValue(SettingsManager::shared().mcLabelsBgOpacity()); });
    add(opacity);
    // The overview layout has already created its preview above the options. Here it follows the
    // opacity row, so either layout ends up with exactly one.
    if (!overview_) {
        preview_ = new MissionControlLabelPreview;
        list->addWidget(new SettingsBlock(preview_));
    }

    auto* more = new SettingsMoreOptions(QStringLiteral("More options"));
    // Segment indexes are cast to MCLabelPosition, so top, center and bottom must match the enum's
    // values.
    auto* position = new SettingsSegmentedControl({QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")},
                                                  int(SettingsManager::shared().mcLabelsPosition()));
    connect(position, &SettingsSegmentedControl::selectedIndexChanged, this, [](int i) {
        if (int(SettingsManager::shared().mcLabelsPosition()) != i) SettingsManager::shared().setMcLabelsPosition(MCLabelPosition(i));
    });
    connect(&SettingsManager::shared(), &SettingsManager::mcLabelsPositionChanged, position,
            [position] { position->setSelectedIndex(int(SettingsManager::shared().mcLabelsPosition())); });
    add(new SettingsRow(QStringLiteral("Label position"), position, dependent()), more);
    // A factor and not a point size: the preview multiplies it by 11, so this range gives sample
    // text from 4.4 to 22 points.
    auto* scale = new SettingsSliderRow(QStringLiteral("Text size"), SettingsManager::shared().mcLabelsFontScale(), 0.4, 2.0, 0.1,
                                        &MissionControlLabelsAppearanceSection::fontScaleText, dependent());
    connect(scale, &SettingsSliderRow::valueChanged, this, [](double v) {
        if (SettingsManager::shared().mcLabelsFontScale() != v) SettingsManager::shared().setMcLabelsFontScale(v);
    });
    connect(&SettingsManager::shared(), &SettingsManager::mcLabelsFontScaleChanged, scale,
            [scale] { scale->setValue(SettingsManager::shared().mcLabelsFontScale()); });
    add(scale, more);
    add(boolRow(QStringLiteral("Space numbers"), &SettingsManager::mcLabelsShowIndex, &SettingsManager::setMcLabelsShowIndex,
                &SettingsManager::mcLabelsShowIndexChanged, std::nullopt),
        more);
    add(boolRow(QStringLiteral("Label the current Space"), &SettingsManager::mcLabelsShowCurrentSpace,
                &SettingsManager::setMcLabelsShowCurrentSpace, &SettingsManager::mcLabelsShowCurrentSpaceChanged,
                std::nullopt),
        more);
    list->addWidget(more);
    layout->addWidget(options_);
    layout->addWidget(optionsCollapse_);

    // These signals can change which rows are visible or which preset is current. No row's
    // visibility depends on the marker, so its signal matters only for the card highlight and the
    // preset row's text. A new condition in refresh() needs its setting's signal in this list.
    for (Signal s : {&SettingsManager::mcLabelsCoverDesktopNamesChanged, &SettingsManager::mcLabelsFullScreenChanged,
                     &SettingsManager::mcPreviewBordersEnabledChanged, &SettingsManager::mcCurrentMarkerChanged,
                     &SettingsManager::mcLabelsUseSpaceColorChanged})
        connect(&SettingsManager::shared(), s, this, &MissionControlLabelsAppearanceSection::refresh);
    // The signals report changes only, so the first state has to be applied by hand, once all the
    // rows exist.
    refresh();
}

// Compares the exact visible text, so renaming a row also means changing its name in refresh().
// The preset row is tried last, and its label changes with the current preset. Returns null for
// rows the present layout lacks, such as "Border thickness" without an overview.
SettingsRow* MissionControlLabelsAppearanceSection::row(const QString& label) const {
    for (SettingsRow* row : rows_)
        if (row->label() == label) return row;
    if (presetRow_ && presetRow_->label() == label) return presetRow_;
    return nullptr;
}

// Null both when no row has this label and when the row is not a slider.
SettingsSliderRow* MissionControlLabelsAppearanceSection::slider(const QString& label) const {
    return qobject_cast<SettingsSliderRow*>(row(label));
}

void MissionControlLabelsAppearanceSection::toggleAllOptions() {
    // Must be measured before refresh(), which hides the options when closing. Options that are
    // not on screen count as 0.
    const int shownHeight = options_->isVisible() ? options_->height() : 0;
    showAllOptions_ = !showAllOptions_;
    refresh();
    animateOptions(shownHeight);
}

void MissionControlLabelsAppearanceSection::animateOptions(int fromHeight) {
    // The options are shown or hidden at once; only their height follows with the spring: they
    // open out of the row above, or the room they took closes up behind them.
    const MotionCurve curve = Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.08)
                                                     : MotionCurve::springy(0.26, 0.78);
    // A quick second toggle would otherwise leave two animations changing heights at the same
    // time.
    if (optionsAnimation_) optionsAnimation_->stop();
    QWidget* target = showAllOptions_ ? options_ : optionsCollapse_;
    // The size hint is used because newly shown options have not been laid out at full height yet.
    const int toHeight = showAllOptions_ ? options_->sizeHint().height() : 0;
    if (!showAllOptions_) {
        optionsCollapse_->setFixedHeight(fromHeight);
        optionsCollapse_->setVisible(fromHeight > 0);
    } else {
        // The placeholder may still be visible from a closing that was interrupted, and would take
        // up room below the options.
        optionsCollapse_->hide();
    }
    // The animation is given an end value only, so the starting height is set on the widget
    // beforehand: 0 when opening, the measured height when closing.
    target->setMaximumHeight(showAllOptions_ ? 0 : fromHeight);
    optionsAnimation_ = Motion::animate(target, "maximumHeight", toHeight, curve);
    // Lifts the height cap again. If it stayed, options that later grow, for instance when the
    // color rows reappear, would be cut off at the height measured here. This also runs after
    // closing, so a cap left by an interrupted opening goes too.
    auto settle = [this] {
        options_->setMaximumHeight(QWIDGETSIZE_MAX);
        optionsCollapse_->hide();
    };
    // Without an animation object no finished signal would arrive, so the final state is set at
    // once.
    if (optionsAnimation_) connect(optionsAnimation_, &QAbstractAnimation::finished, this, settle);
    else settle();
}

// Reads the flag and the store and changes no setting, so it can be called at any time after
// construction and as often as needed.
void MissionControlLabelsAppearanceSection::refresh() {
    auto show = [this](const QString& label, bool visible) {
        // Labels without a row in the present layout are skipped.
        if (SettingsRow* r = row(label)) r->setVisible(visible);
    };
    // presetRow_ and customize_ are null without an overview, so this block must stay behind the
    // check. Without an overview the options are left visible.
    if (overview_) {
        options_->setVisible(showAllOptions_);
        presetRow_->setLabel(presetRowLabel());
        customize_->setText(showAllOptions_ ? QStringLiteral("Hide options") : QStringLiteral("Customize"));
        for (QWidget* card : std::as_const(presetCards_)) card->update();
        show(QStringLiteral("Border thickness"), SettingsManager::shared().mcPreviewBordersEnabled());
    }
    const bool spaceColor = SettingsManager::shared().mcLabelsUseSpaceColor();
    // With the Space color on, the preview takes its background from the Space and draws white
    // text, so neither color setting has an effect there.
    show(QStringLiteral("Background"), !spaceColor);
    show(QStringLiteral("Text color"), !spaceColor);
    // Position counts only for a label inside the preview; styles 1 and 2 fix where it goes.
    show(QStringLiteral("Label position"), labelStyle() == 0);
}

}  // namespace wendlow

#include "moc_MissionControlLabelsAppearanceSection.cpp"
