/*
 * Lays out one Space's settings sheet once (header, tab bar, scroll area, footer) and afterwards
 * replaces only the page inside the scroll area. A click or arrow key on a tab goes to setTab,
 * which records the index, syncs the checked buttons and has showTab build a new page. Change
 * signals of SettingsManager lead back here: names and colours refresh the header, icons rebuild
 * the Appearance page. The header and the pages read settings afresh when they are updated, so the
 * sheet holds no copy of them.
 */
#include "views/spacesettings/SpaceConfigEditor.h"

#include "platform/KeyCodes.h"
#include "platform/KeyFormatter.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/spacesettings/ColorPickerView.h"
#include "views/spacesettings/IconPickerView.h"
#include "views/spacesettings/SpaceShortcutRow.h"
#include "views/spacesettings/SpaceSettingsLabel.h"
#include "views/windowsettings/WindowSpaceDefaultsView.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

namespace {

// The painter draws the key cap when tabKeyCap gives a text and the symbol otherwise, so each
// entry needs either a symbol or a non-zero keyCap.
struct TabSpec {
    const char* title;
    const char* symbol;   // null: the picture is a key cap
    quint32 keyCap = 0;   // the modifier the key cap names
};
// The position in this array is the tab index. The button loop stops at 3 and showTab picks pages
// by 0, 1 and the rest, so a new or moved entry needs both changed too.
constexpr TabSpec tabSpecs[] = {
    {"Appearance", "paintpalette"},
    {"Windows", "rectangle.split.2x2"},
    {"Shortcut", nullptr, platform::Modifier::Command},
};

QWidget* hairline() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qColor(AppColors::border()));
    line->setPalette(palette);
    return line;
}

// The palette gets the plain colour that the dynamic one converts to at this moment; autofill
// makes the widget paint it.
void fill(QWidget* widget, const DynamicColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, qColor(color));
    widget->setPalette(palette);
}

}  // namespace

// Returns a reference to the one shared factory, so assigning to it changes what later Windows
// pages show. A page already built stays as it is. The factory must hand over a new widget each
// time, because showTab gives it to a page that is later deleted.
std::function<QWidget*(const SpaceTracker::SpaceInfo&)>& SpaceConfigEditor::windowDefaultsFactory() {
    static std::function<QWidget*(const SpaceTracker::SpaceInfo&)> factory = [](const SpaceTracker::SpaceInfo& space) {
        return static_cast<QWidget*>(new WindowSpaceDefaultsView(space));
    };
    return factory;
}

// The Space is copied, so id, number and display stay those of the moment the sheet opened.
SpaceConfigEditor::SpaceConfigEditor(const SpaceTracker::SpaceInfo& space, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), space_(space), dismiss_(std::move(dismiss)) {
    setFixedSize(sheetWidth, sheetHeight);
    fill(this, AppColors::background());
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Header.
    auto* header = new QWidget;
    fill(header, AppColors::cardBackground());
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(20, 20, 20, 20);
    headerLine->setSpacing(12);
    auto* badge = new PaintedButton;
    badge->setFixedSize(42, 42);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture of the Space's number: passed by the keyboard, read by assistive tools.
    badge->setFocusPolicy(Qt::NoFocus);
    setAccessibleRole(badge, QAccessible::Graphic);
    badge->setAccessibleName(QString::number(space_.indexOnDisplay));
    // The colour is looked up on each paint, which is why refreshHeader only has to call update()
    // on the badge.
    badge->painter = [this](QPainter& p, const QRectF& r, const PaintedButton&) {
        QPainterPath path;
        path.addRoundedRect(r, 13, 13);
        p.fillPath(path, qColor(SettingsManager::shared().color(space_.id, space_.indexOnDisplay).color()));
        p.setPen(Qt::white);
        p.setFont(uiFont(18, QFont::DemiBold));
        p.drawText(r, Qt::AlignCenter, QString::number(space_.indexOnDisplay));
    };
    badge_ = badge;
    headerLine->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new SpaceSettingsLabel(QStringLiteral("Space settings"), 19, QFont::Bold, AppColors::textPrimary()));
    name_ = new SpaceSettingsLabel(QString(), 13, QFont::Normal, AppColors::textSecondary());
    titles->addWidget(name_);
    headerLine->addLayout(titles);
    headerLine->addStretch(1);
    done_ = new QPushButton(QStringLiteral("Done"));
    done_->setDefault(true);
    fillWithTone(done_, currentSettingsTone());
    connect(done_, &QPushButton::clicked, this, [this] {
        // An empty callback is allowed; calling an empty std::function would throw.
        if (dismiss_) dismiss_();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works only while the focus is in the sheet or one of its children. It clicks "Done"
    // rather than calling dismiss_, so both ways of closing share one path.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, done_, &QPushButton::click);
    headerLine->addWidget(done_);
    stack->addWidget(header);

    // Tab bar.
    auto* bar = new QWidget;
    setAccessibleRole(bar, QAccessible::PageTabList);
    bar->setAccessibleName(QStringLiteral("Tabs"));
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(12, 12, 12, 12);
    barLine->setSpacing(6);
    for (int index = 0; index < 3; ++index) {
        auto* button = new PaintedButton;
        const QString title = QString::fromLatin1(tabSpecs[index].title);
        button->setText(title);
        button->setAccessibleName(title);
        // A page tab to assistive tools, checked while its page shows.
        setAccessibleRole(button, QAccessible::PageTab);
        button->setCheckable(true);
        button->setChecked(index == tab_);
        button->setMinimumHeight(38);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->painter = [this, index](QPainter& p, const QRectF& r, const PaintedButton& b) {
            const bool selected = tab_ == index;
            const QColor tone = tilingmenu::controlTint();
            // The half-point inset puts the centre of the one-point outline inside the button, so
            // the stroke is not cut at the edges.
            const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
            if (selected) {
                QColor fill = tone;
                fill.setAlphaF(0.13);
                QColor stroke = tone;
                stroke.setAlphaF(0.3);
                p.setBrush(fill);
                p.setPen(QPen(stroke, 1));
                p.drawRoundedRect(box, 10, 10);
            }
            const QColor ink = selected ? tone : qColor(AppColors::textSecondary());
            const QFont font = uiFont(12, selected ? QFont::DemiBold : QFont::Medium);
            const double textWidth = QFontMetricsF(font).horizontalAdvance(b.text());
            const QString cap = tabKeyCap(index);
            const QFont capFont = uiFont(9, QFont::Medium);
            const double pictureWidth = cap.isEmpty() ? 12 : QFontMetricsF(capFont).horizontalAdvance(cap) + 8;
            // Picture, a gap of 6 and the text are centred as one block. With a 12 point symbol
            // and a text 60 wide the block is 78, so it starts 39 left of the centre and the text
            // begins 18 further on.
            const double x = r.center().x() - (textWidth + pictureWidth + 6) / 2;
            if (cap.isEmpty()) {
                SymbolImages::draw(p, QRectF(x, r.top(), 12, r.height()), QString::fromLatin1(tabSpecs[index].symbol),
                                   12, 500, ink);
            } else {
                const QRectF capBox(x + 0.5, r.center().y() - 7.5, pictureWidth - 1, 15);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ink, 1));
                p.drawRoundedRect(capBox, 3.5, 3.5);
                p.setFont(capFont);
                p.drawText(capBox, Qt::AlignCenter, cap);
            }
            p.setFont(font);
            p.setPen(ink);
            p.drawText(QRectF(x + pictureWidth + 6, r.top(), textWidth + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       b.text());
        };
        // A checkable button toggles itself before clicked is sent, so a click on the current tab
        // unchecks it. setTab then sets the checked state of all buttons again and restores it.
        connect(button, &QAbstractButton::clicked, this, [this, index] { setTab(index); });
        tabButtons_.append(button);
        barLine->addWidget(button, 1);
    }
    // Needs the complete list, in tab order, since the index it reports is passed straight to
    // setTab.
    stepWithArrows(tabButtons_, [this](int index) { setTab(index); });
    stack->addWidget(bar);
    stack->addWidget(hairline());

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // The page takes the width of the viewport, so with the horizontal bar off it scrolls only
    // vertically.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fill(scroll_->viewport(), AppColors::background());
    stack->addWidget(scroll_, 1);
    stack->addWidget(hairline());

    // Footer.
    auto* footer = new QWidget;
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(20, 12, 20, 12);
    auto* check = new QLabel;
    check->setPixmap(QPixmap::fromImage(
        SymbolImages::image(QStringLiteral("checkmark.circle.fill"), 12, 400, qColor(AppColors::success()))));
    footerLine->addWidget(check);
    footerLine->addWidget(new SpaceSettingsLabel(QStringLiteral("Changes save automatically"), 11, QFont::Normal,
                                    AppColors::textSecondary()));
    footerLine->addStretch(1);
    display_ = new SpaceSettingsLabel(QStringLiteral("Display %1").arg(space.displayIndex), 11, QFont::Normal,
                         AppColors::textSecondary());
    footerLine->addWidget(display_);
    stack->addWidget(footer);

    SettingsManager& settings = SettingsManager::shared();
    connect(&settings, &SettingsManager::namesVersionChanged, this, &SpaceConfigEditor::refreshHeader);
    connect(&settings, &SettingsManager::spaceColorsChanged, this, &SpaceConfigEditor::refreshHeader);
    // The icon picker is built with the icon of the moment, so it is rebuilt after a change.
    connect(&settings, &SettingsManager::spaceIconsChanged, this, [this] {
        // On another tab nothing is rebuilt: going back to Appearance runs showTab, which reads
        // the icon then.
        if (tab_ == 0) showTab();
    });
    // Both calls use name_, badge_ and scroll_ without a check, so they must come after the whole
    // layout is built.
    refreshHeader();
    showTab();
}

// The index is not checked and must be 0 to 2. A mask of 0 gives the empty string that tells the
// painter to draw the symbol.
QString SpaceConfigEditor::tabKeyCap(int index) {
    const quint32 mask = tabSpecs[index].keyCap;
    return mask ? platform::KeyFormatter::current().modifier(mask) : QString();
}

QStringList SpaceConfigEditor::tabTitles() const {
    QStringList titles;
    for (const TabSpec& spec : tabSpecs) titles.append(QString::fromLatin1(spec.title));
    return titles;
}

// Expects 0 to 2. tab_ is set first because showTab and the button painters read it. setChecked
// does not send clicked, so the loop cannot call back into setTab. Choosing the current tab again
// still rebuilds its page.
void SpaceConfigEditor::setTab(int tab) {
    tab_ = tab;
    for (int i = 0; i < tabButtons_.size(); ++i) static_cast<QAbstractButton*>(tabButtons_[i])->setChecked(i == tab_);
    showTab();
}

void SpaceConfigEditor::refreshHeader() {
    name_->setText(SettingsManager::shared().name(space_.id, space_.indexOnDisplay));
    badge_->update();
}

void SpaceConfigEditor::showTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setAlignment(Qt::AlignTop);
    if (tab_ == 0) {
        column->setSpacing(22);
        column->addWidget(new ColorPickerView(space_.id, space_.indexOnDisplay, true));
        column->addWidget(hairline());
        column->addWidget(new IconPickerView(space_.id, SettingsManager::shared().icon(space_.id),
                                             space_.indexOnDisplay, true));
    } else if (tab_ == 1) {
        column->addWidget(windowDefaultsFactory()(space_));
    } else {
        column->addWidget(new SpaceShortcutRow(space_.id, space_.indexOnDisplay));
    }
    column->addStretch(1);
    // Keep the scroll position when the same tab is rebuilt after a change.
    const int scrolled = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    // takeWidget hands the old page back to us; setWidget would otherwise delete it on the spot.
    // deleteLater keeps it alive until control returns to the event loop, which matters when the
    // rebuild was set off by a control on that very page.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(content);
    content_ = content;
    if (old) old->deleteLater();
    // The bar clamps the value to its current range, so an offset beyond the end is cut to the
    // maximum.
    if (scroll_->verticalScrollBar()) scroll_->verticalScrollBar()->setValue(scrolled);
}

}  // namespace wendlow

#include "moc_SpaceConfigEditor.cpp"
