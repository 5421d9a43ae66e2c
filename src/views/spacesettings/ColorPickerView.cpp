/*
 * Lays out a grid of palette swatches, with a reset button above and the colour's name below, and
 * writes the choice for one Space to the shared SettingsManager. The view keeps no copy of the
 * chosen colour: markedIndex and caption ask the store each time. A click stores the index, then
 * refresh brings the checked states, the caption and the painted marks into line with it. The same
 * refresh is bound to spaceColorsChanged, so a change announced by the store takes the same path.
 */
#include "views/spacesettings/ColorPickerView.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/spacesettings/PickerGrid.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

ColorPickerView::ColorPickerView(qint64 spaceID, qint64 spaceIndex, bool embedded, std::function<void()> dismiss,
                                 QWidget* parent)
    : QWidget(parent), spaceID_(spaceID), spaceIndex_(spaceIndex), embedded_(embedded), dismiss_(std::move(dismiss)) {
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    stack->setContentsMargins(embedded ? QMargins() : QMargins(16, 16, 16, 16));
    if (!embedded) setFixedWidth(popoverWidth);

    auto* reset = addPickerHeader(stack, QStringLiteral("Choose Color"), QStringLiteral("Reset"), 40,
                                  qColor(AppColors::textSecondary()));
    connect(reset, &QAbstractButton::clicked, this, [this] { resetColor(); });
    reset_ = reset;

    grid_ = embedded ? new PickerGrid(0, 34, 40, 6) : new PickerGrid(6, 34, 34, 6);
    for (int index = 0; index < int(spaceColorPalette.size()); ++index) {
        const SpaceColor& entry = spaceColorPalette[size_t(index)];
        auto* swatch = new PaintedButton;
        swatch->setFixedSize(32, 32);
        swatch->setToolTip(QString::fromLatin1(entry.name));
        swatch->setAccessibleName(QString::fromLatin1(entry.name));
        // One of a set: checked while it is the Space's colour.
        swatch->setCheckable(true);
        setAccessibleRole(swatch, QAccessible::RadioButton);
        clickOnReturn(swatch);
        // Runs at each repaint, long after the loop has ended, so index and entry are captured by
        // value. It asks markedIndex itself, so update() is enough to move the checkmark. In a 32
        // by 32 swatch the centre is (16, 16) and the tile runs from 3 to 29 both ways.
        swatch->painter = [this, index, entry](QPainter& p, const QRectF& r, const PaintedButton&) {
            const QRectF tile(r.center() - QPointF(13, 13), QSizeF(26, 26));
            QPainterPath path;
            path.addRoundedRect(tile, 6, 6);
            p.fillPath(path, qColor(entry.color()));
            if (markedIndex() == index)
                SymbolImages::draw(p, tile, QStringLiteral("checkmark"), 11, 700, Qt::white);
        };
        connect(swatch, &QAbstractButton::clicked, this, [this, index] { selectColor(index); });
        grid_->addTile(swatch);
    }
    stack->addWidget(grid_);

    caption_ = new QLabel;
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFont(uiFont(11));
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    caption_->setPalette(palette);
    stack->addWidget(caption_);

    SettingsManager& settings = SettingsManager::shared();
    connect(&settings, &SettingsManager::spaceColorsChanged, this, &ColorPickerView::refresh);
    refresh();
}

std::optional<int> ColorPickerView::markedIndex() const {
    SettingsManager& settings = SettingsManager::shared();
    const std::optional<qint64> chosen = settings.colorIndex(spaceID_);
    if (chosen) {
        // The bounds are checked as qint64 before the cast, so a large stored value cannot wrap
        // into a valid int index. With 18 entries, 17 still gets a mark and 18 does not.
        if (*chosen < 0 || *chosen >= qint64(spaceColorPalette.size())) return std::nullopt;
        return int(*chosen);
    }
    return settings.colorPaletteIndex(spaceID_, spaceIndex_);
}

QString ColorPickerView::caption() const {
    return QString::fromLatin1(SettingsManager::shared().color(spaceID_, spaceIndex_).name);
}

QList<QWidget*> ColorPickerView::swatches() const { return grid_->tiles(); }

void ColorPickerView::selectColor(int index) {
    SettingsManager::shared().setColorIndex(index, spaceID_);
    // The click toggled the swatch; the colour chosen decides which one is checked.
    refresh();
    if (!embedded_ && dismiss_) dismiss_();
}

void ColorPickerView::resetColor() {
    // With no index stored, markedIndex falls back to the colour of the position. No swatch was
    // toggled by this click, so the redraw is left to spaceColorsChanged.
    SettingsManager::shared().setColorIndex(std::nullopt, spaceID_);
    if (!embedded_ && dismiss_) dismiss_();
}

void ColorPickerView::refresh() {
    caption_->setText(caption());
    const std::optional<int> marked = markedIndex();
    const QList<QWidget*> tiles = grid_->tiles();
    for (int i = 0; i < tiles.size(); ++i) {
        // An empty optional equals no int, so without a marked colour every swatch is unchecked.
        // setChecked does not emit clicked, so this never leads back into selectColor.
        if (auto* swatch = qobject_cast<QAbstractButton*>(tiles[i])) swatch->setChecked(marked == i);
        tiles[i]->update();
    }
}

}  // namespace wendlow

#include "moc_ColorPickerView.cpp"
