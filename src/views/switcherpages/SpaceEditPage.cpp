/*
 * Builds a page of custom-painted parts for one Space and turns keys and clicks into changes of
 * its name, colour and icon. The painters hold no state of their own: they read the page's members
 * when they paint, so a change is made visible by calling stateChanged(), which also resizes the
 * icon grid. Keys reach the page through the rename field while the name has focus and through the
 * key view otherwise. Colour and icon choices go to the settings straight away, and the ways out
 * meet in leave(), which writes what changed and then calls the host back.
 */
#include "views/switcherpages/SpaceEditPage.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"

#include "services/core/SpaceColorPalette.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceIconSearch.h"
#include "views/common/FlowLayout.h"
#include "views/common/InlineRenameField.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/QtColor.h"
#include "views/common/SpaceGlyph.h"
#include "views/common/SymbolImages.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SwitcherPalette.h"
#include "views/switcherpages/PageChrome.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wendlow {

namespace {

QString tabTitle(SpaceEditPage::IconType type) {
    switch (type) {
    case SpaceEditPage::IconType::emoji: return QStringLiteral("Emoji");
    case SpaceEditPage::IconType::symbols: return QStringLiteral("Symbols");
    case SpaceEditPage::IconType::custom: return QStringLiteral("Custom");
    }
    return {};
}

// The prefix of a stored icon decides its tab. A value with neither prefix counts as a symbol
// name, so "custom:a.png" belongs to Custom and "star" to Symbols.
SpaceEditPage::IconType tabOf(const QString& icon) {
    if (icon.startsWith(QLatin1String("emoji:"))) return SpaceEditPage::IconType::emoji;
    if (icon.startsWith(QLatin1String("custom:"))) return SpaceEditPage::IconType::custom;
    return SpaceEditPage::IconType::symbols;
}

// gridPad leaves room for the ring around the selected swatch: it is drawn 2 outside the circle
// with a pen 2 wide, so it reaches 3 beyond the edge.
constexpr double swatch = 26, swatchGap = 8, gridPad = 3;
constexpr double cellHeight = 34, cellGap = 6;
// The order here is the order of the tab pills; the pill rectangles are indexed in step with it.
constexpr std::array<SpaceEditPage::IconType, 3> iconTypes{SpaceEditPage::IconType::emoji,
                                                           SpaceEditPage::IconType::symbols,
                                                           SpaceEditPage::IconType::custom};

}  // namespace

SpaceEditPage::SpaceEditPage(const SpaceTracker::SpaceInfo& space, const SwitcherTheme& theme,
                             std::function<void()> onBack, OnSaved onSaved, QWidget* parent)
    : QWidget(parent), space_(space), theme_(theme), onBack_(std::move(onBack)), onSaved_(std::move(onSaved)) {
    setObjectName(QStringLiteral("SpaceEditPage"));
    SettingsManager& settings = SettingsManager::shared();
    // originalName_ keeps the name as it was on opening, so leave() can tell whether it was really
    // edited.
    originalName_ = name_ = settings.name(space.id, space.indexOnDisplay);
    // Without a stored colour the position picks one of the first eight: position 1 gives 0,
    // position 9 gives 8 % 8 = 0 again. This default is shown but not stored unless the user picks
    // a colour.
    colorIndex_ = int(settings.colorIndex(space.id).value_or(std::max<qint64>(space.indexOnDisplay - 1, 0) % 8));
    // extraIcon_ stays at the icon the page opened with, so iconList() can still offer it after
    // another one is chosen.
    icon_ = extraIcon_ = settings.icon(space.id);
    iconType_ = icon_ ? tabOf(*icon_) : IconType::symbols;
    customFiles_ = CustomIconStore().customIconFileNames();
    // Has to follow the tab, the custom files and extraIcon_, because iconList() reads all three.
    // An icon that is not found gives -1, which becomes the first cell.
    if (icon_) iconCursor_ = std::max<qsizetype>(0, iconList().indexOf(*icon_));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SwitcherPageHeader(QStringLiteral("Spaces"), originalName_, theme,
                                             [this] { leave(std::nullopt); }, this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    column->addLayout(body, 1);

    // The key view sits behind the content and takes the keys in colour and icon focus.
    KeyEventHandling keys;
    keys.isPage = true;
    // The page opens with focus on the name, where typing belongs to the rename field, so the key
    // view must not claim the keys by itself.
    keys.autoFocus = false;
    keys.onUp = [this] { moveArrow(0, -1); };
    keys.onDown = [this] { moveArrow(0, 1); };
    keys.onLeft = [this] { moveArrow(-1, 0); };
    keys.onRight = [this] { moveArrow(1, 0); };
    keys.onEnter = [this] { handleReturn(); };
    // Escape keeps the edits: it goes through leave(), which saves, just like Return outside the
    // add cell.
    keys.onEscape = [this] { leave(std::nullopt); };
    keys.onTab = [this](bool backwards) { cycleFocus(backwards); };
    keys.onChar = [this](const QString& c) { typeLetter(c); };
    keys.onNumber = [this](int digit) { typeDigit(digit); };
    keys.onSpace = [this] { typeSpace(); };
    keys.onBackspace = [this] { backspace(); };
    keyView_ = KeyView::create(keys, this);
    keyView_->lower();
    // The page's keys go here: assistive tools hear the page named when it takes them.
    setAccessibleRole(keyView_, QAccessible::Grouping);
    keyView_->setAccessibleName(originalName_);

    // Looks the colour up on each call, so painters holding a copy of this lambda follow the
    // current choice.
    auto color = [this] { return paletteColor(colorIndex_); };

    // ---- name ----
    auto* nameSection = new QVBoxLayout;
    nameSection->setSpacing(6);
    nameSection->addWidget(new PageSectionLabel(QStringLiteral("Name"), theme, this));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    auto* preview = new PagePainted(
        QSize(32, 32),
        [this, color](QPainter& p, const QRectF& r) {
            paintRoundedRect(p, r, 8, color(), {}, 0);
            // Without an icon the preview shows the Space's position number instead.
            if (icon_) {
                SpaceGlyph::paint(p, r, *icon_, 16, Qt::white);
            } else {
                p.setFont(SwitcherPalette::font(14, 700, true));
                p.setPen(Qt::white);
                p.drawText(r, Qt::AlignCenter, QString::number(space_.indexOnDisplay));
            }
        },
        nullptr, this);
    painted_ << preview;
    nameRow->addWidget(preview);
    auto* nameBox = new PagePainted(
        QSize(0, 34),
        [this, color](QPainter& p, const QRectF& r) {
            const bool focused = focus_ == Focus::name;
            paintRoundedRect(p, r.adjusted(1, 1, -1, -1), 8, theme_.fieldFill(), focused ? color() : theme_.stroke(),
                        focused ? 2 : 1);
        },
        [this](QPointF) { setFocusPart(Focus::name); }, this);
    painted_ << nameBox;
    auto* boxLayout = new QHBoxLayout(nameBox);
    boxLayout->setContentsMargins(10, 6, 10, 6);
    InlineRenameField::Callbacks callbacks;
    callbacks.onTextChanged = [this](const QString& text) { name_ = text; };
    callbacks.onCommit = [this] { leave(std::nullopt); };
    // Cancelling saves as well. name_ already holds the typed text and leave() stores it whichever
    // callback fired.
    callbacks.onCancel = [this] { leave(std::nullopt); };
    // Tab in the field follows the same ring as cycleFocus(): forward to the colour, backward to
    // the icon.
    callbacks.onTab = [this](bool backwards) { setFocusPart(backwards ? Focus::icon : Focus::color); };
    nameField_ = new InlineRenameField(name_, 15, theme.textPrimary(), true, callbacks, nameBox);
    nameField_->setFixedHeight(22);
    boxLayout->addWidget(nameField_);
    nameRow->addWidget(nameBox, 1);
    nameSection->addLayout(nameRow);
    body->addLayout(nameSection);

    // ---- colour ----
    auto* colorSection = new QVBoxLayout;
    colorSection->setSpacing(6);
    colorSection->addWidget(new PageSectionLabel(QStringLiteral("Color"), theme, this));
    // Nine columns give 9 * 26 + 8 * 8 + 2 * 3 = 304, and two rows give 2 * 26 + 8 + 2 * 3 = 66.
    // The height is fixed at two rows, so there is room for 18 swatches.
    const double gridW = colorColumns * swatch + (colorColumns - 1) * swatchGap + 2 * gridPad;
    const double gridH = 2 * swatch + swatchGap + 2 * gridPad;
    // Painting and hit testing share this geometry. Swatch 10 is column 1 of row 1, so its corner
    // is at 3 + 34 = 37 both ways; a click in a gap selects nothing.
    auto swatchRect = [](int i) {
        return QRectF(gridPad + (i % colorColumns) * (swatch + swatchGap), gridPad + (i / colorColumns) * (swatch + swatchGap),
                      swatch, swatch);
    };
    auto* colors = new PagePainted(
        QSize(int(std::ceil(gridW)), int(std::ceil(gridH))),
        [this, color, swatchRect](QPainter& p, const QRectF& r) {
            if (focus_ == Focus::color) paintRoundedRect(p, r.adjusted(0.75, 0.75, -0.75, -0.75), 8, {}, withOpacity(color(), 0.7), 1.5);
            for (int i = 0; i < int(spaceColorPalette.size()); ++i) {
                const QRectF s = swatchRect(i);
                const QColor c = paletteColor(i);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawEllipse(s);
                // The inner ring covers the outer 2 of the circle and the second ring lies from 1
                // to 3 outside it, which leaves a gap of 1 between the two.
                if (i == colorIndex_) {
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(theme_.textPrimary(), 2));
                    p.drawEllipse(s.adjusted(1, 1, -1, -1));
                    p.setPen(QPen(c, 2));
                    p.drawEllipse(s.adjusted(-2, -2, 2, 2));
                }
            }
        },
        [this, swatchRect](QPointF pos) {
            for (int i = 0; i < int(spaceColorPalette.size()); ++i)
                if (swatchRect(i).contains(pos)) clickSwatch(i);
        },
        this);
    colors->setToolTip(QString());
    painted_ << colors;
    colorSection->addWidget(colors, 0, Qt::AlignLeft);
    body->addLayout(colorSection);

    // ---- icon ----
    auto* iconSection = new QVBoxLayout;
    iconSection->setSpacing(6);
    iconSection->addWidget(new PageSectionLabel(QStringLiteral("Icon"), theme, this));
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    auto clearRect = [](const QRectF& r) { return QRectF(r.right() - 9 - 14, r.center().y() - 7, 14, 14); };
    auto* search = new PagePainted(
        QSize(0, 28),
        [this, color, clearRect](QPainter& p, const QRectF& r) {
            const bool focused = focus_ == Focus::icon;
            paintRoundedRect(p, r.adjusted(0.75, 0.75, -0.75, -0.75), 8, theme_.fieldFill(),
                        focused ? withOpacity(color(), 0.7) : theme_.stroke(), focused ? 1.5 : 1);
            const QRectF glass(r.left() + 9, r.center().y() - 6, 12, 12);
            SymbolImages::draw(p, glass, QStringLiteral("magnifyingglass"), 11, 500, theme_.textTertiary());
            const QRectF clear = clearRect(r);
            // Runs from 6 after the magnifier to 6 before the clear button. In a field 200 wide
            // the magnifier ends at 21 and the button starts at 177, so the text has 27 to 171.
            const QRectF text(glass.right() + 6, r.top(), clear.left() - 6 - glass.right() - 6, r.height());
            p.setFont(SwitcherPalette::font(13));
            const QFontMetricsF m(p.font());
            const bool empty = iconQuery_.isEmpty();
            p.setPen(empty ? theme_.textTertiary() : theme_.textPrimary());
            // Cutting on the left keeps the end of a long query in view, where typing goes on. The
            // 3 held back make room for the caret, which starts 1 after the text and is 1.5 wide.
            const QString shown = m.elidedText(empty ? QStringLiteral("Search icons") : iconQuery_, Qt::ElideLeft,
                                               text.width() - 3);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
            // With an empty query the drawn text is the placeholder, so a caret placed after it
            // would be misleading.
            if (focused && !empty) {
                const double x = text.left() + m.horizontalAdvance(shown) + 1;
                p.fillRect(QRectF(x, r.center().y() - 7, 1.5, 14), color());
            }
            if (!empty) SymbolImages::draw(p, clear, QStringLiteral("xmark.circle.fill"), 12, 400, theme_.textTertiary());
        },
        [this, clearRect](QPointF pos) {
            if (!iconQuery_.isEmpty() && clearRect(QRectF(rect())).contains(pos)) setIconQuery(QString());
            // setFocusPart() returns early when the icon part already has focus, so the key view
            // is asked for separately to get the keys on a repeated click.
            setFocusPart(Focus::icon);
            focusPageKeyView();
        },
        this);
    painted_ << search;
    searchRow->addWidget(search, 1);

    // Pill widths follow the measured titles, with 8 on either side and 2 between pills. A first
    // title 40 wide gives a pill of 56 starting at 2, and the next one starts at 60.
    auto pillRects = [] {
        QList<QRectF> rects;
        const QFontMetricsF m(SwitcherPalette::font(12, 500));
        double x = 2;
        for (IconType t : iconTypes) {
            const double w = m.horizontalAdvance(tabTitle(t)) + 16;
            rects << QRectF(x, 2, w, 4 + m.height() + 4);
            x += w + 2;
        }
        return rects;
    };
    // Measured once and copied into both the painter and the click handler, so the clickable areas
    // match what is drawn.
    const QList<QRectF> pills = pillRects();
    auto* tabs = new PagePainted(
        QSize(int(std::ceil(pills.last().right() + 2)), int(std::ceil(pills.last().bottom() + 2))),
        [this, pills](QPainter& p, const QRectF& r) {
            paintRoundedRect(p, r, 8, theme_.groupFill(), {}, 0);
            for (int i = 0; i < 3; ++i) {
                const bool selected = iconTypes[i] == iconType_;
                if (selected) {
                    if (!theme_.isDark)
                        paintRoundedRect(p, pills[i].translated(0, 0.5), 6, QColor::fromRgbF(0, 0, 0, 0.12f), {}, 0);
                    paintRoundedRect(p, pills[i], 6,
                                theme_.isDark ? QColor::fromRgbF(0.23f, 0.227f, 0.32f) : QColor(Qt::white), {}, 0);
                }
                p.setFont(SwitcherPalette::font(12, 500));
                p.setPen(selected ? theme_.textPrimary() : theme_.textSecondary());
                p.drawText(pills[i], Qt::AlignCenter, tabTitle(iconTypes[i]));
            }
        },
        [this, pills](QPointF pos) {
            for (int i = 0; i < 3; ++i)
                if (pills[i].contains(pos)) {
                    setFocusPart(Focus::icon);
                    focusPageKeyView();
                    // Clicking the selected tab just takes focus and leaves the cursor and the
                    // scroll position alone.
                    if (iconTypes[i] != iconType_) selectIconType(iconTypes[i]);
                }
        },
        this);
    painted_ << tabs;
    searchRow->addWidget(tabs);
    iconSection->addLayout(searchRow);

    noMatch_ = new QLabel(QStringLiteral("No icons match"), this);
    noMatch_->setFont(SwitcherPalette::font(12));
    noMatch_->setContentsMargins(0, 2, 0, 0);
    QPalette pal = noMatch_->palette();
    pal.setColor(QPalette::WindowText, theme.textTertiary());
    noMatch_->setPalette(pal);
    iconSection->addWidget(noMatch_);

    iconScroll_ = new QScrollArea(this);
    iconScroll_->setFrameShape(QFrame::NoFrame);
    iconScroll_->setWidgetResizable(true);
    iconScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At least one row of icons: on a short panel the list scrolls and the parts around it
    // keep their room.
    iconScroll_->setMinimumHeight(int(std::ceil(cellHeight + cellGap)));
    iconScroll_->setFocusPolicy(Qt::NoFocus);
    iconScroll_->viewport()->setAutoFillBackground(false);
    // The page draws its own background; Qt's palette would paint the list light in dark mode.
    iconScroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    PanelScrollBars::apply(iconScroll_, [] { return SwitcherTheme::current().textPrimary(); });
    // Seven cells share the width left after the gaps. At width 388 a cell is (388 - 2 - 36) / 7 =
    // 50 wide, so position 9, column 2 of row 1, starts at x = 2 * 56 = 112 and y = 40.
    auto cellRect = [](int position, double width) {
        const double w = (width - 2 - (iconColumns - 1) * cellGap) / iconColumns;
        return QRectF((position % iconColumns) * (w + cellGap), (position / iconColumns) * (cellHeight + cellGap), w,
                      cellHeight);
    };
    auto* grid = new PagePainted(
        QSize(0, 0),
        [this, color, cellRect](QPainter& p, const QRectF& r) {
            const QStringList list = iconList();
            const double size = iconType_ == IconType::emoji ? 18 : iconType_ == IconType::symbols ? 15 : 22;
            for (int i = 0; i < iconCellCount(); ++i) {
                const QRectF c = cellRect(i, r.width()).adjusted(0.5, 0.5, -0.5, -0.5);
                // The cursor and the chosen icon are separate marks. They part when a new query or
                // tab sends the cursor to the first cell while the Space keeps its icon.
                const bool cursor = focus_ == Focus::icon && iconCursor_ == i;
                // Reached on the Custom tab alone, where iconCellCount() is one more than the
                // list; list[i] would be out of range here.
                if (i == list.size()) {  // the add cell
                    QPainterPath path;
                    path.addRoundedRect(c, 7, 7);
                    QPen pen(cursor ? theme_.stroke() : theme_.divider(), 1);
                    if (!cursor) pen.setDashPattern({4, 3});
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(path);
                    p.setFont(SwitcherPalette::font(11, 500));
                    const QFontMetricsF m(p.font());
                    // Plus sign, gap and label are measured as one block so that they are centred
                    // together in the cell.
                    const double w = 10 + 3 + m.horizontalAdvance(QStringLiteral("Add…"));
                    const QRectF plus(c.center().x() - w / 2, c.center().y() - 5, 10, 10);
                    SymbolImages::draw(p, plus, QStringLiteral("plus"), 10, 600, theme_.textSecondary());
                    p.setPen(theme_.textSecondary());
                    p.drawText(QRectF(plus.right() + 3, c.top(), w, c.height()), Qt::AlignLeft | Qt::AlignVCenter,
                               QStringLiteral("Add…"));
                    continue;
                }
                const bool current = icon_ && list[i] == *icon_;
                const QColor fill = current ? blendColors(theme_.background(), color(), 0.3) : theme_.fieldFill();
                const QColor outline = current ? color() : cursor ? theme_.stroke() : QColor(Qt::transparent);
                paintRoundedRect(p, c, 7, fill, outline, 1);
                SpaceGlyph::paint(p, c, list[i], size, current ? theme_.textPrimary() : theme_.textSecondary());
            }
        },
        [this, cellRect](QPointF pos) {
            for (int i = 0; i < iconCellCount(); ++i)
                if (cellRect(i, iconGrid_->width()).contains(pos)) {
                    if (i == iconList().size()) clickAddCell();
                    else clickIcon(i);
                    return;
                }
        },
        this);
    grid->setMinimumHeight(0);
    grid->setMaximumHeight(QWIDGETSIZE_MAX);
    iconGrid_ = grid;
    painted_ << grid;
    // The scroll area takes ownership of the grid; its height comes later from stateChanged().
    iconScroll_->setWidget(grid);
    iconSection->addWidget(iconScroll_, 1);
    body->addLayout(iconSection, 1);

    // ---- footer ----
    // The link and the key hint share a line when both fit and flow onto two when a wider
    // font or longer key names leave no room, so neither is cut at the page's edge.
    auto* footer = new PagePainted(QSize(), [this](QPainter& p, const QRectF& r) {
        p.setPen(QPen(theme_.divider(), 1));
        p.drawLine(QPointF(r.left(), 0.5), QPointF(r.right(), 0.5));
    }, nullptr, this);
    auto* footerRow = new FlowLayout(16, footer);
    footerRow->setContentsMargins(0, 12, 0, 0);
    auto* link = new QPushButton(QStringLiteral("Notes and automations in Settings ›"), footer);
    link->setFlat(true);
    link->setFocusPolicy(Qt::NoFocus);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(SwitcherPalette::font(12));
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; background: transparent; }")
                            .arg(theme.textSecondary().name(QColor::HexArgb)));
    // Leaves like the other exits, so edits are saved before the host hears which settings section
    // to open.
    connect(link, &QPushButton::clicked, this, [this] { leave(SettingsSection::Automations); });
    footerRow->addWidget(link);
    auto* hint = new QLabel(keyText(QStringLiteral("Tab next · ↩ save")), footer);
    hint->setFont(SwitcherPalette::font(12));
    pal = hint->palette();
    pal.setColor(QPalette::WindowText, theme.textTertiary());
    hint->setPalette(pal);
    footerRow->addWidget(hint);
    body->addWidget(footer);

    // Has to come after the widgets exist: it gives the icon grid its first height and decides
    // whether the "No icons match" label shows.
    stateChanged();
    scrollIconGrid(true);
}

// ---- icon list ----

QStringList SpaceEditPage::iconList() const {
    // Trimming means a space typed between two words does not empty the list before the second
    // word starts. Lower case matches the comparison for custom files, so "rock" finds
    // "Rocket.png".
    const QString q = iconQuery_.trimmed().toLower();
    QStringList list;
    switch (iconType_) {
    case IconType::emoji:
        // Entries carry the same prefix as stored icons, which lets them be compared with icon_
        // and saved unchanged.
        for (const QString& e : emojiIcons(q)) list << QStringLiteral("emoji:") + e;
        break;
    case IconType::symbols: list = symbolNames(q); break;
    case IconType::custom:
        for (const QString& f : customFiles_)
            if (q.isEmpty() || f.toLower().contains(q)) list << QStringLiteral("custom:") + f;
        break;
    }
    // The Space's own icon stays choosable even when the catalogue does not hold it.
    if (q.isEmpty() && extraIcon_ && tabOf(*extraIcon_) == iconType_ && !list.contains(*extraIcon_))
        list.prepend(*extraIcon_);
    return list;
}

// The add cell stays on the Custom tab even when a query matches no file, so its index is always
// iconList().size().
int SpaceEditPage::iconCellCount() const { return int(iconList().size()) + (iconType_ == IconType::custom ? 1 : 0); }

bool SpaceEditPage::noIconsMatchShown() const {
    // An empty Custom tab without a query is not a failed search: the add cell stands there alone
    // and no message is shown.
    return iconList().isEmpty() && !(iconType_ == IconType::custom && iconQuery_.isEmpty());
}

// ---- keys and clicks ----

void SpaceEditPage::setFocusPart(Focus focus) {
    if (focus_ == focus) return;
    focus_ = focus;
    // The flag is true for the name alone, whose keys belong to the rename field and not to the
    // key view.
    scheduleSwitcherPageFocus(focus == Focus::name);
    stateChanged();
}

void SpaceEditPage::cycleFocus(bool backwards) {
    // Adding 2 modulo 3 steps back by one without going negative: from name (0) it gives icon (2).
    // This relies on the order of the Focus values.
    const int next = (int(focus_) + (backwards ? 2 : 1)) % 3;
    setFocusPart(Focus(next));
}

void SpaceEditPage::moveArrow(int dx, int dy) {
    if (focus_ == Focus::color) {
        // A vertical step moves nine places, so down from 3 gives 12. Left from 9 gives 8, the end
        // of the row above. A step outside the palette is ignored rather than wrapped.
        const int n = colorIndex_ + dx + colorColumns * dy;
        if (n >= 0 && n < int(spaceColorPalette.size())) setColor(n);
        return;
    }
    if (focus_ != Focus::icon) return;
    const QStringList list = iconList();
    const int n = iconCursor_ + dx + iconColumns * dy;
    // Steps outside the grid leave the cursor where it is. Down from 5 gives 12, and if there are
    // just 10 cells nothing happens.
    if (n < 0 || n >= iconCellCount()) return;
    iconCursor_ = n;
    // Moving onto an icon chooses and stores it at once. The add cell has no entry in the list, so
    // it takes the cursor and the icon stays as it was.
    if (n < list.size()) setIconValue(list[n]);
    stateChanged();
    scrollIconGrid(false);
}

void SpaceEditPage::handleReturn() {
    // Return on the add cell sends the user to the Spaces settings; anywhere else it simply
    // leaves. Both save first.
    const bool onAddCell = focus_ == Focus::icon && iconType_ == IconType::custom && iconCursor_ == iconList().size();
    leave(onAddCell ? std::optional(SettingsSection::Spaces) : std::nullopt);
}

void SpaceEditPage::typeLetter(const QString& letter) {
    if (focus_ != Focus::icon) return;
    setIconQuery(iconQuery_ + letter.toLower());
}

void SpaceEditPage::typeDigit(int digit) {
    if (focus_ != Focus::icon) return;
    setIconQuery(iconQuery_ + QString::number(digit));
}

void SpaceEditPage::typeSpace() {
    // Refuses a leading space and a second one in a row, so the query cannot begin with an
    // invisible character from this key.
    if (focus_ != Focus::icon || iconQuery_.isEmpty() || iconQuery_.endsWith(QLatin1Char(' '))) return;
    setIconQuery(iconQuery_ + QLatin1Char(' '));
}

void SpaceEditPage::backspace() {
    if (focus_ != Focus::icon || iconQuery_.isEmpty()) return;
    setIconQuery(iconQuery_.left(iconQuery_.size() - 1));
}

void SpaceEditPage::setIconQuery(const QString& query) {
    if (iconQuery_ == query) return;
    iconQuery_ = query;
    // The old cursor position means nothing in the new list. Resetting it does not choose the
    // first icon: icon_ changes on an arrow key or a click.
    iconCursor_ = 0;
    stateChanged();
    if (iconScroll_) iconScroll_->verticalScrollBar()->setValue(0);
}

void SpaceEditPage::selectIconType(IconType type) {
    if (iconType_ == type) return;
    iconType_ = type;
    iconCursor_ = 0;
    // Read again on entering the tab, so files added since the page opened appear. The query is
    // kept across tabs and filters the new one too.
    if (type == IconType::custom) customFiles_ = CustomIconStore().customIconFileNames();
    stateChanged();
    if (iconScroll_) iconScroll_->verticalScrollBar()->setValue(0);
}

void SpaceEditPage::clickSwatch(int index) {
    setColor(index);
    setFocusPart(Focus::color);
    focusPageKeyView();
}

void SpaceEditPage::clickIcon(int position) {
    const QStringList list = iconList();
    // Also turns away the add cell's index, which has no entry in the list.
    if (position < 0 || position >= list.size()) return;
    // Clicking the current icon takes it away.
    setIconValue(icon_ && *icon_ == list[position] ? std::nullopt : std::optional(list[position]));
    iconCursor_ = position;
    setFocusPart(Focus::icon);
    // Needed although setFocusPart() may repaint: that call does nothing when the icon part
    // already had focus, and the changed icon would not show.
    stateChanged();
    focusPageKeyView();
}

void SpaceEditPage::clickAddCell() {
    iconCursor_ = int(iconList().size());
    setFocusPart(Focus::icon);
    leave(SettingsSection::Spaces);
}

void SpaceEditPage::setColor(int index) {
    colorIndex_ = index;
    // Lets leave() tell a picked colour from the default based on position, which must not be
    // stored as if chosen.
    colorChanged_ = true;
    SettingsManager::shared().setColorIndex(index, space_.id);
    stateChanged();
}

// Does not repaint, so callers follow it with stateChanged(). An empty value removes the icon,
// which is why iconChanged_ exists: icon_ alone cannot tell removed from untouched.
void SpaceEditPage::setIconValue(const std::optional<QString>& icon) {
    icon_ = icon;
    iconChanged_ = true;
    SettingsManager::shared().setIcon(icon, space_.id);
}

void SpaceEditPage::leave(std::optional<SettingsSection> section) {
    if (left_) return;  // one way out only: the host removes the page after this
    // Set before the host is called, so a second exit triggered from inside that callback stops at
    // the check above.
    left_ = true;
    SettingsManager& settings = SettingsManager::shared();
    const QString trimmed = name_.trimmed();
    // A blank name keeps the old one, and spaces around the text are dropped, so " Work " is
    // stored as "Work". An unedited name is not written, so a name the settings supplied is not
    // stored as the user's own.
    if (!trimmed.isEmpty() && trimmed != originalName_) settings.setName(trimmed, space_.id);
    if (colorChanged_) settings.setColorIndex(colorIndex_, space_.id);
    if (iconChanged_) settings.setIcon(icon_, space_.id);
    // Comes last, once the settings are up to date. The host may take the page away in response,
    // so nothing should use the page's members after this call.
    if (onSaved_) onSaved_(space_.id, section);
}

// ---- drawing ----

void SpaceEditPage::stateChanged() {
    if (iconGrid_ && iconScroll_) {
        // Rounds up to whole rows: 15 cells give (15 + 6) / 7 = 3 rows and a height of 3 * 40 =
        // 120. No cells give height 0.
        const int rows = (iconCellCount() + iconColumns - 1) / iconColumns;
        iconGrid_->setFixedHeight(int(std::ceil(std::max(0, rows) * (cellHeight + cellGap))));
    }
    if (noMatch_) noMatch_->setVisible(noIconsMatchShown());
    // Asking for a repaint is enough, since the painters read the current members. A part added to
    // the page that shows editing state must join painted_ or it will go stale.
    for (const QPointer<QWidget>& w : painted_)
        if (w) w->update();
}

void SpaceEditPage::scrollIconGrid(bool centre) {
    if (!iconScroll_ || !iconGrid_) return;
    const double y = (iconCursor_ / iconColumns) * (cellHeight + cellGap);
    QScrollBar* bar = iconScroll_->verticalScrollBar();
    const int viewport = iconScroll_->viewport()->height();
    if (centre) {
        // Puts the middle of the cursor's row in the middle of the view: row 5 starts at 200, so a
        // view 120 high scrolls to 200 + 17 - 60 = 157. The scroll bar clamps values outside its
        // range.
        bar->setValue(int(y + cellHeight / 2 - viewport / 2.0));
        return;
    }
    // Scrolls just far enough to show the row and not at all when it is already in view. From 0,
    // with the same view, row 5 ends at 234 and the bar moves to 234 - 120 = 114.
    if (y < bar->value()) bar->setValue(int(y));
    else if (y + cellHeight > bar->value() + viewport) bar->setValue(int(y + cellHeight - viewport));
}

void SpaceEditPage::paintEvent(QPaintEvent*) { paintPageBackground(*this, theme_); }

}  // namespace wendlow

#include "moc_SpaceEditPage.cpp"
