/*
 * Draws and edits one Space's colour and name, keeping both in SettingsManager. Colours are read
 * from there at each paint, so a pick only writes the index, and the spaceColorsChanged handler
 * repaints the row, tile and swatches. The name is read once into the field; Return, a focus-out
 * and the row's destruction all lead to saveName, which compares with that first reading. Focus
 * drives the rest: while the field has it, an application-wide filter watches for clicks
 * elsewhere, and the row paints itself in the Space's colour.
 */
#include "views/onboarding/OnboardingSpaceRow.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/onboarding/OnboardingControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace wendlow {

namespace {

// The number tile: the Space's position on its display on its colour.
class NumberTile : public QAbstractButton {
public:
    NumberTile(OnboardingSpaceRow* row) : QAbstractButton(row), row_(row) {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        trackKeyboardFocus(this);
        clickOnReturn(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(row_->spaceColor());
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setPen(Qt::white);
        p.setFont(obFont(12, 700, true));
        p.drawText(rect(), Qt::AlignCenter, QString::number(row_->space().indexOnDisplay));
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 6);
    }

private:
    // Not owned: the row is the tile's parent, so it outlives the tile.
    OnboardingSpaceRow* row_;
};

// One palette colour: a radio button named for its colour to the keyboard and to assistive
// tools, checked while it is the Space's colour.
class Swatch : public QAbstractButton, public AccessibleControl {
public:
    Swatch(int index, OnboardingSpaceRow* row, QWidget* parent) : QAbstractButton(parent), index_(index), row_(row) {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QString::fromLatin1(spaceColorPalette[size_t(index)].name));
        setToolTip(accessibleName());
        trackKeyboardFocus(this);
        clickOnReturn(this);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QAccessible::State accessibleState() const override {
        QAccessible::State s;
        s.checkable = true;
        // The comparison is with an optional: when no colour was chosen it equals no index, so no
        // swatch is checked, even though spaceColor still returns a colour for the tile.
        s.checked = row_->ringedSwatch() == index_;
        return s;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(spaceColorPalette[size_t(index_)].color()));
        // One pixel is left free on each side of the 24-pixel button. The ring's outline is 20
        // across and its pen 2 wide, so the ring covers diameters 18 to 22 and ends flush with the
        // circle's edge.
        const QRectF circle(1, 1, 22, 22);
        p.drawEllipse(circle);
        if (row_->ringedSwatch() == index_) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2));
            p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 12);
    }

private:
    int index_;
    OnboardingSpaceRow* row_;
};

}  // namespace

// Builds the tile, field and label from left to right. The field is the only one with a stretch
// factor, so it takes the width the others leave.
OnboardingSpaceRow::OnboardingSpaceRow(const SpaceTracker::SpaceInfo& space, int myIndex, QWidget* parent)
    : QWidget(parent), space_(space), myIndex_(myIndex) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    tile_ = new NumberTile(this);
    tile_->setAccessibleName(QStringLiteral("Color of ") + spaceOnItsDisplay(space_));
    connect(tile_, &QAbstractButton::clicked, this, [this] { togglePalette(); });
    row->addWidget(tile_);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Enter name..."));
    field_->setAccessibleName(QStringLiteral("Name of ") + spaceOnItsDisplay(space_));
    field_->setFrame(false);
    field_->setFont(obFont(14, 500));
    field_->setTextMargins(10, 6, 10, 6);
    // The row filters the field's events to learn of focus changes, which start and stop the click
    // watcher and trigger the save.
    field_->installEventFilter(this);
    clicks_ = new ClickWatcher(field_, this);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fp = field_->palette();
    // The field paints no background of its own, so the backing that the row's paintEvent draws
    // behind it shows through.
    fp.setColor(QPalette::Base, Qt::transparent);
    fp.setColor(QPalette::Text, qColor(AppColors::textPrimary()));
    field_->setPalette(fp);
    connect(field_, &QLineEdit::returnPressed, this, [this] { saveName(); });
    row->addWidget(field_, 1);
    here_ = obLabel(QStringLiteral("you are here"), 11, 400, AppColors::textSecondary(), false, this);
    row->addWidget(here_);
    // Loaded once, when the row appears; later store changes do not overwrite typing.
    loadedName_ = SettingsManager::shared().name(space_.id, space_.indexOnDisplay);
    field_->setText(loadedName_);
    connect(&SpaceTracker::shared(), &SpaceTracker::currentSpaceIDChanged, this, [this] { refreshHere(); });
    // The handler is not told which Space changed, so it refreshes on every change. The palette
    // may not exist yet, as it is built on first use; the swatches are all announced because a
    // pick unchecks one and checks another.
    connect(&SettingsManager::shared(), &SettingsManager::spaceColorsChanged, this, [this] {
        update();
        tile_->update();
        if (!palette_) return;
        palette_->update();
        QAccessible::State checked;
        checked.checked = true;
        for (QAbstractButton* swatch : palette_->findChildren<QAbstractButton*>()) announceStateChange(swatch, checked);
    });
    refreshHere();
}

// This has to happen in the destructor's body, where the field, a child widget, still exists and
// the row is still whole; the base class deletes the children afterwards.
OnboardingSpaceRow::~OnboardingSpaceRow() {
    // The page can go while the field still has the focus; its focus-out would come too late.
    if (field_->hasFocus()) saveName();
}

void OnboardingSpaceRow::refreshHere() { here_->setVisible(space_.id == SpaceTracker::shared().currentSpaceID()); }

void OnboardingSpaceRow::focusIndexChanged(std::optional<int> index) {
    if (index && *index == myIndex_) field_->setFocus(Qt::OtherFocusReason);
}

QColor OnboardingSpaceRow::spaceColor() const {
    return qColor(SettingsManager::shared().color(space_.id, space_.indexOnDisplay).color());
}

// Reads the stored choice afresh on each call, so the swatches' painting and their accessible
// state cannot disagree.
std::optional<int> OnboardingSpaceRow::ringedSwatch() const {
    const std::optional<qint64> chosen = SettingsManager::shared().colorIndex(space_.id);
    if (!chosen) return std::nullopt;
    return int(*chosen);
}

bool OnboardingSpaceRow::isPaletteShown() const { return palette_ && palette_->isVisible(); }

// Opens or closes the palette. It is built on the first opening and then kept, so later openings
// only place and show it again.
void OnboardingSpaceRow::togglePalette() {
    if (isPaletteShown()) {
        palette_->close();
        return;
    }
    if (!palette_) {
        auto* popup = new RoundedPanel(10, [] { return qColor(AppColors::cardBackground()); },
                                       [] { return qColor(AppColors::border()); }, this);
        // The popup flag turns the panel into a window of its own that can reach beyond the row's
        // bounds; the row remains its parent and deletes it.
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleRole(popup, QAccessible::Dialog);
        popup->setAccessibleName(tile_->accessibleName());
        auto* grid = new QGridLayout(popup);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        QList<QWidget*> swatches;
        // Three rows of six: entry 7 lands in row 1, column 1, and entry 17 in row 2, column 5.
        // The index must stay within spaceColorPalette, which Swatch reads unchecked.
        for (int i = 0; i < 18; ++i) {
            auto* swatch = new Swatch(i, this, popup);
            connect(swatch, &QAbstractButton::clicked, this, [this, i] { pickColor(i); });
            grid->addWidget(swatch, i / 6, i % 6);
            swatches.append(swatch);
        }
        // Arrows walk the colours; Space or Return picks one, Escape closes the palette.
        stepWithArrows(swatches, [](int) {});
        palette_ = popup;
    }
    palette_->adjustSize();
    // Places the palette 4 pixels right of the tile and centres it on the tile's height, 14 being
    // half of 28. Three swatch rows of 24, two gaps of 6 and two margins of 12 make 108, so the
    // top lies at -54 + 14 = -40 and the bottom at 68, both relative to the tile.
    palette_->move(tile_->mapToGlobal(QPoint(tile_->width() + 4, -palette_->sizeHint().height() / 2 + 14)));
    palette_->show();
    // The keyboard goes into the palette, on the chosen colour or the first.
    const QList<QAbstractButton*> swatches = palette_->findChildren<QAbstractButton*>();
    // The swatches were created in palette order and are found in that order, so the chosen index
    // is also the list position. An index outside the list falls back to the first swatch.
    if (!swatches.isEmpty()) swatches.value(ringedSwatch().value_or(0), swatches.first())->setFocus(Qt::TabFocusReason);
}

void OnboardingSpaceRow::pickColor(int index) { SettingsManager::shared().setColorIndex(index, space_.id); }

void OnboardingSpaceRow::saveName() {
    // Leaving the field untouched must not turn a shown default into a stored name.
    if (field_->text() == loadedName_) return;
    SettingsManager::shared().setName(field_->text(), space_.id);
}

bool OnboardingSpaceRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        // While the field has the focus, every click in the app is seen.
        if (event->type() == QEvent::FocusIn) qApp->installEventFilter(clicks_);
        if (event->type() == QEvent::FocusOut) {
            qApp->removeEventFilter(clicks_);
            saveName();
        }
        // The row's tint and the field's outline are painted by the row, not the field, so the row
        // must be repainted when the focus changes.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    }
    // The event is only observed; the field still has to handle its focus change itself.
    return QWidget::eventFilter(watched, event);
}

bool OnboardingSpaceRow::ClickWatcher::eventFilter(QObject* watched, QEvent* event) {
    // A click elsewhere leaves the field as Tab does, also on the page's background and its
    // buttons, which take no focus from a click.
    if (event->type() == QEvent::MouseButtonPress && field->hasFocus()) {
        // An application filter also sees events sent to objects that are not widgets, such as the
        // window handle; the cast gives null for these and they are ignored.
        auto* target = qobject_cast<QWidget*>(watched);
        // Clearing the focus sends a focus-out at once, and the row's eventFilter answers it by
        // removing this filter and saving the name.
        if (target && target != field && !field->isAncestorOf(target)) field->clearFocus();
    }
    // The press goes on to its target, so a button clicked while typing still works with that same
    // click.
    return false;
}

void OnboardingSpaceRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = field_->hasFocus();
    QColor colour = spaceColor();
    if (focused) {
        colour.setAlphaF(0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // The field's own backing and outline.
    const QRectF f = QRectF(field_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = focused ? spaceColor() : obLabelColor(0.1);
    if (focused) outline.setAlphaF(0.5);
    p.setBrush(obLabelColor(focused ? 0.06 : 0.03));
    p.setPen(QPen(outline, 1));
    p.drawRoundedRect(f, 6, 6);
}

}  // namespace wendlow

#include "moc_OnboardingSpaceRow.cpp"
