/*
 * Keeps a list of name rows in step with the space tracker, under a header for each display when
 * there are several. A change of Spaces or displays leads to rebuild(), which reuses rows by Space
 * ID so that text being typed is not lost, and then sets the Tab order anew. Return in a row comes
 * back through submitted(), which moves the focus to the next Space. The rows store names
 * themselves; only the reset of all names is written from here.
 */
#include "views/spacesettings/SpaceNamesEditor.h"

#include "platform/Alerts.h"
#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/spacesettings/SpaceNameRow.h"
#include "views/spacesettings/SpaceSettingsLabel.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

namespace {

}  // namespace

// The reset button must exist before the closing rebuild(), which shows or hides it and starts the
// Tab order from it.
SpaceNamesEditor::SpaceNamesEditor(QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(new SpaceSettingsLabel(QStringLiteral("Tab to navigate, Enter to confirm"), 12, QFont::Normal,
                                AppColors::textTertiary()));
    // The rows have a layout of their own, so rebuild() can empty it without touching the hint
    // above or the reset button below.
    auto* listHost = new QWidget;
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    stack->addWidget(listHost);

    auto* reset = new PaintedButton;
    reset->setText(QStringLiteral("Reset Names"));
    reset->setMinimumSize(110, 26);
    reset->setCursor(Qt::PointingHandCursor);
    reset->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        const QColor ink = qColor(AppColors::textSecondary());
        SymbolImages::draw(p, QRectF(r.left(), r.top(), 12, r.height()), QStringLiteral("arrow.counterclockwise"), 11,
                           400, ink);
        p.setFont(uiFont(12, QFont::Medium));
        p.setPen(ink);
        p.drawText(r.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, b.text());
    };
    connect(reset, &QAbstractButton::clicked, this, &SpaceNamesEditor::confirmReset);
    resetButton_ = reset;
    auto* resetLine = new QHBoxLayout;
    resetLine->setContentsMargins(0, 8, 0, 0);
    resetLine->addWidget(reset);
    resetLine->addStretch(1);
    stack->addLayout(resetLine);

    SpaceTracker& tracker = SpaceTracker::shared();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, &SpaceNamesEditor::rebuild);
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, &SpaceNamesEditor::rebuild);
    rebuild();
}

// Say the rows are for Spaces 1, 2 and 3 and the tracker now lists 2, 3 and 4: rows 2 and 3 are
// moved over to `kept`, a row is made for 4, and 1 is left in rows_ to be removed.
void SpaceNamesEditor::rebuild() {
    const SpaceTracker& tracker = SpaceTracker::shared();
    const QList<SpaceTracker::SpaceInfo>& spaces = tracker.allSpaces();
    const QList<SpaceTracker::DisplayInfo>& displays = tracker.allDisplays();

    // Take everything out; rows of Spaces still listed are put back.
    while (QLayoutItem* item = list_->takeAt(0)) delete item;
    // Emptying the layout deleted only its items, not the widgets in them. The headers are deleted
    // here and made afresh; the rows are still held in rows_.
    qDeleteAll(headers_);
    headers_.clear();
    QMap<qint64, SpaceNameRow*> kept;
    auto placeRow = [&](const SpaceTracker::SpaceInfo& space) {
        // take() removes the row from rows_ as it is reused, so whatever remains there after all
        // Spaces are placed belongs to Spaces that are gone.
        SpaceNameRow* row = rows_.take(space.id);
        if (row) row->setSpace(space);
        else row = new SpaceNameRow(space, [this, id = space.id] { submitted(id); });
        kept.insert(space.id, row);
        list_->addWidget(row);
    };
    // With one display, or none reported, the Spaces are listed without headers and their display
    // is not compared.
    if (displays.size() < 2) {
        for (const SpaceTracker::SpaceInfo& space : spaces) placeRow(space);
    } else {
        // Rows follow the order of the displays, and within a display the tracker's order. A Space
        // whose display is not listed gets no row, and a row it had is removed below.
        for (const SpaceTracker::DisplayInfo& display : displays) {
            auto* header = new QWidget;
            auto* line = new QHBoxLayout(header);
            // The first display starts flush with the top; later ones get a gap of 8 above.
            line->setContentsMargins(0, display.displayIndex == 1 ? 0 : 8, 0, 0);
            line->setSpacing(6);
            const QString symbol = display.displayIndex == 1 ? QStringLiteral("display") : QStringLiteral("display.2");
            auto* glyph = new QLabel;
            glyph->setPixmap(QPixmap::fromImage(SymbolImages::image(symbol, 11, 500, qColor(AppColors::textTertiary()))));
            glyph->setObjectName(symbol);
            line->addWidget(glyph);
            auto* title = new SpaceSettingsLabel(QStringLiteral("Display %1").arg(display.displayIndex), 12, QFont::DemiBold,
                                     AppColors::textSecondary());
            // displayHeaders() finds the title by this name, which tells it from the glyph's label
            // in the same header.
            title->setObjectName(QStringLiteral("displayTitle"));
            line->addWidget(title);
            line->addStretch(1);
            headers_.append(header);
            list_->addWidget(header);
            for (const SpaceTracker::SpaceInfo& space : spaces)
                if (space.displayUUID == display.id) placeRow(space);
        }
    }
    // Rows of Spaces that went away go with them; nothing is written for them.
    for (SpaceNameRow* gone : std::as_const(rows_)) {
        // The row lives until the event loop deletes it. With its filter still in place, the
        // field's loss of focus would commit a name for a Space that is gone.
        gone->nameField()->removeEventFilter(gone);
        gone->deleteLater();
    }
    // Only now, as the loop above needs the leftovers in rows_.
    rows_ = kept;
    resetButton_->setVisible(!spaces.isEmpty());
    orderTabStops();
}

void SpaceNamesEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it was put in its window, where the order set then did not hold: set
    // again in the window it shows in.
    orderTabStops();
}

void SpaceNamesEditor::orderTabStops() {
    // The reset button is made before any row and a row made later joins the window's Tab
    // order at its end: Tab is to read the rows as they are drawn, then the reset button. The
    // rows' controls are put after the button, in order, and the button after the last one.
    QWidget* previous = resetButton_;
    // Each control is chained to the one before it. findChildren() gives a row's controls in the
    // order they were added, which is left to right.
    for (SpaceNameRow* row : rows())
        for (QWidget* control : row->findChildren<QWidget*>())
            if (control->focusPolicy() & Qt::TabFocus) {
                QWidget::setTabOrder(previous, control);
                previous = control;
            }
    // Skipped when no control was found, as the button would then be placed after itself.
    if (previous != resetButton_) QWidget::setTabOrder(previous, resetButton_);
}

// Read from the layout because rows_ is sorted by Space ID, not by position. The cast leaves out
// the display headers.
QList<SpaceNameRow*> SpaceNamesEditor::rows() const {
    QList<SpaceNameRow*> ordered;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* row = qobject_cast<SpaceNameRow*>(list_->itemAt(i)->widget())) ordered.append(row);
    return ordered;
}

QStringList SpaceNamesEditor::displayHeaders() const {
    QStringList titles;
    for (QWidget* header : headers_)
        if (auto* title = header->findChild<QLabel*>(QStringLiteral("displayTitle"))) titles.append(title->text());
    return titles;
}

void SpaceNamesEditor::setFocusedSpaceID(std::optional<qint64> spaceID) {
    if (spaceID) {
        // An ID without a row changes nothing. The Tab reason makes the line edit select its text,
        // so typing replaces the name.
        if (SpaceNameRow* row = rows_.value(*spaceID)) row->nameField()->setFocus(Qt::TabFocusReason);
        return;
    }
    // Without an ID the focus is taken from whichever name field has it, which also commits that
    // field's text.
    for (SpaceNameRow* row : std::as_const(rows_))
        if (row->nameField()->hasFocus()) row->nameField()->clearFocus();
}

// Counts only the name fields: with the focus on one of a row's buttons the answer is none.
std::optional<qint64> SpaceNamesEditor::focusedSpaceID() const {
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
        if (it.value()->nameField()->hasFocus()) return it.key();
    return std::nullopt;
}

// With Spaces 5, 8 and 3 in the list, Return in 5 leads to 8, and Return in 3, the last, takes the
// focus away. An ID no longer listed ends the same way.
void SpaceNamesEditor::submitted(qint64 spaceID) {
    const QList<SpaceTracker::SpaceInfo>& spaces = SpaceTracker::shared().allSpaces();
    for (int i = 0; i < spaces.size(); ++i) {
        if (spaces[i].id != spaceID) continue;
        // The tracker lists Spaces display by display, so the last of one display leads to
        // the first of the next.
        if (i + 1 < spaces.size()) return setFocusedSpaceID(spaces[i + 1].id);
        break;
    }
    setFocusedSpaceID(std::nullopt);
}

void SpaceNamesEditor::confirmReset() {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Reset All Names?");
    alert.informativeText = QStringLiteral("This will reset all space names back to their defaults.");
    alert.buttons = {QStringLiteral("Reset"), QStringLiteral("Cancel")};
    const platform::AlertAnswer answer = platform::Platform::current().alerts->run(alert);
    // Button 0 is "Reset", the first label in the list above, so the order of the labels and this
    // test go together.
    if (answer.button == 0) resetAllNames();
}

void SpaceNamesEditor::resetAllNames() {
    SettingsManager& settings = SettingsManager::shared();
    // An empty set drops all custom names at once. The raised version then makes the rows read
    // their names again, as a reset in a single row does.
    settings.setSpaceNames({});
    settings.setNamesVersion(settings.namesVersion() + 1);
}

}  // namespace wendlow

#include "moc_SpaceNamesEditor.cpp"
