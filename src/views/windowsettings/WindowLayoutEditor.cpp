/*
 * Shows the dialog in which a window layout is created or changed: its name, its grid, the apps of
 * its cells and the Spaces that use it. The model holds the edited layout; the canvas, the
 * buttons, the popovers and the switches write to it, and its changed signal leads to refresh(),
 * which brings the widgets back in line with it. Cell buttons and the Spaces section are thrown
 * away and rebuilt at a refresh, so pointers to them go stale after one. The small painted widgets
 * at the top take their data when built and have no way to update it. Saving closes the dialog
 * only when the model reports success.
 */
#include "views/windowsettings/WindowLayoutEditor.h"
#include "views/common/KeyText.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/Motion.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/common/FlowLayout.h"
#include "views/windowsettings/SetupAppInfo.h"
#include "views/windowsettings/SetupCellAppsEditor.h"
#include "views/windowsettings/LayoutSpaceBadge.h"
#include "views/windowsettings/WindowGridDrawingCanvas.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

// The animated label and countText() share this wording, so the two can't drift apart.
static QString cellCountText(qint64 count) { return QStringLiteral("%1 / 16 cells").arg(count); }

// The header's cell count: a new count is counted up (or down) to in a moment.
class LayoutEditorCellCount : public QObject {
    Q_OBJECT
    Q_PROPERTY(double shown READ shown WRITE setShown)
public:
    // The label is also the parent, so this object is deleted with it and label_ can't dangle.
    explicit LayoutEditorCellCount(QLabel* label) : QObject(label), label_(label) {}
    double shown() const { return shown_; }
    // The animation passes through fractions, which are rounded for the label but kept in shown_:
    // on the way from 4 to 6, 4.4 reads as 4 and 4.5 as 5.
    void setShown(double value) {
        shown_ = value;
        label_->setText(cellCountText(std::lround(value)));
    }
    // Goes straight to the first count and animates later ones.
    void setCount(int count) {
        // refresh() calls this after changes that leave the count alone, such as a new title;
        // returning here lets a running animation finish undisturbed.
        if (count == target_) return;
        const bool first = target_ < 0;
        target_ = count;
        // Stopped before a new animation starts, as otherwise both would write `shown` at the same
        // time.
        if (counting_) counting_->stop();
        if (first) setShown(count);
        else counting_ = Motion::animate(this, "shown", double(count),
                                         MotionCurve::timed(CubicBezier::easeOut(), Motion::reduceMotion() ? 0.05 : 0.12));
    }

private:
    QLabel* label_;
    double shown_ = 0;
    // -1 stands for "no count yet". A real count is zero or more, so even a first count of 0
    // differs from it and sets the label.
    int target_ = -1;
    // Turns null once the animation object is deleted, so setCount() can test it before calling
    // stop().
    QPointer<QAbstractAnimation> counting_;
};

namespace {

using tilingmenu::uiFont;

// What a window manager's title bar and frame take above and below the dialog.
constexpr int kFrameRoom = 40;
// Below this the body's scrolling leaves too little of the grid in view.
constexpr int kShortestHeight = 360;

// The dialog's height: its own, or what the work area of its display leaves beside the frame
// (a laptop's 768 lines with a panel); the body scrolls.
int fittedHeight(const std::optional<LayoutDisplay>& display, int wanted) {
    // With no known display there is nothing to fit to, and the wanted height stands.
    if (!display) return wanted;
    const int room = int(std::floor(display->visibleFrame.rect().height())) - kFrameRoom;
    // With a visible frame 728 high, room is 688: a wanted 700 becomes 688 and a wanted 600 stays
    // 600. A frame 300 high leaves 260, which is raised to 360. The inner min keeps the lower
    // bound from passing the upper one when wanted is itself below 360, as std::clamp requires.
    return std::clamp(room, std::min(wanted, kShortestHeight), wanted);
}

// The width of the hint and of the missing-apps block. The canvas doesn't use it: its size comes
// from layoutEditorCanvasSize().
constexpr int kCanvasWidth = 460;

// Makes a wrapping label; callers that need a single line turn wrapping off again. The secondary
// colour is read once here, so a later change of the app's colours doesn't reach an existing
// label.
QLabel* text(const QString& value, double points, int weight, bool secondary, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    // Space names pass through here, and as plain text a name with markup characters is shown as
    // typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(points, weight));
    label->setWordWrap(true);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        label->setPalette(palette);
    }
    return label;
}

// Takes the colour of the current settings tone, or the app's accent when there is none. The
// painting code asks for it at each paint, so a new tone shows at the next repaint.
QColor accent() {
    const std::optional<Tone> tone = currentSettingsTone();
    return tone ? qColor(toneColor(*tone)) : qColor(AppColors::accent());
}

// A capsule inside `bounds`, inset half a point so a 1 pt outline stays sharp.
QPainterPath capsuleIn(const QRect& bounds) {
    // A 36 by 36 button gives a 35 by 35 frame starting at 0.5, and with the radius of 17.5 the
    // capsule becomes a circle.
    const QRectF frame = QRectF(bounds).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    return capsule;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The round button over a cell: the icons of its first three apps, or a plus.
class CellAppsButton : public QAbstractButton {
public:
    // `cell` counts from zero while the texts count from one. The list is moved into apps_, so the
    // body has to read apps_ and not the emptied parameter.
    CellAppsButton(int cell, QStringList apps, bool highlighted, QWidget* parent)
        : QAbstractButton(parent), apps_(std::move(apps)), highlighted_(highlighted) {
        QStringList names;
        for (const QString& app : apps_) names << SetupAppInfo::displayName(app);
        setToolTip(apps_.isEmpty() ? QStringLiteral("Any app. Click to choose apps for cell %1").arg(cell + 1)
                                   : names.join(QStringLiteral(", ")));
        setAccessibleName(QStringLiteral("Cell %1, %2")
                              .arg(cell + 1)
                              .arg(apps_.isEmpty() ? QStringLiteral("Any app") : names.join(QStringLiteral(", "))));
        setCursor(Qt::PointingHandCursor);
        // No layout manages these buttons, so the size is set here; rebuildCellButtons() needs it
        // to centre the button on its cell.
        resize(sizeHint());
    }

    // Icons are 26 wide and overlap by 6, with 6 of margin at both ends: two apps give 12 + 52 - 6
    // = 58, three give 78. One app gives 38, raised to 40 so that the capsule isn't narrower than
    // it is high. Past three apps, 8 and the width of the "+n" text are added. The steps in
    // paintEvent() must match these numbers.
    QSize sizeHint() const override {
        if (apps_.isEmpty()) return {36, 36};
        const int icons = int(std::min<qsizetype>(apps_.size(), 3));
        int width = 12 + 26 * icons - 6 * (icons - 1);
        if (apps_.size() > 3) width += 8 + QFontMetrics(uiFont(11, QFont::DemiBold)).horizontalAdvance(more());
        return {std::max(width, 40), 40};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = capsuleIn(rect());
        QColor fill = highlighted_ ? accent() : palette().color(QPalette::Window);
        if (!highlighted_) fill.setAlphaF(0.9);
        p.fillPath(capsule, fill);
        QColor stroke = highlighted_ ? accent() : qColor(AppColors::textSecondary());
        if (!highlighted_) stroke.setAlphaF(0.4);
        QPen pen(stroke, 1);
        // The dashes mark a cell open to any app; a highlighted button gets a solid outline
        // instead. The pattern is in units of the pen width, so here 3 points on and 3 off.
        if (apps_.isEmpty() && !highlighted_) pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.drawPath(capsule);
        if (apps_.isEmpty()) {
            const QColor ink = highlighted_ ? QColor(Qt::white) : qColor(AppColors::textSecondary());
            const QImage plus = SymbolImages::image(QStringLiteral("plus"), 14, QFont::DemiBold, ink, devicePixelRatioF());
            // The image is rendered in device pixels; dividing by its ratio gives the size in the
            // painter's units, so 28 pixels at a ratio of 2 take up 14.
            const QSizeF size = plus.size() / plus.devicePixelRatio();
            p.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), plus);
            return;
        }
        double x = 6;
        for (int i = 0; i < std::min<qsizetype>(apps_.size(), 3); ++i) {
            SetupAppInfo::icon(apps_[i]).paint(&p, QRect(int(x), 7, 26, 26));
            // 26 less the overlap of 6, so a later icon covers the right edge of the one before.
            // After three icons x is 66.
            x += 20;
        }
        if (apps_.size() > 3) {
            p.setPen(qColor(AppColors::textSecondary()));
            p.setFont(uiFont(11, QFont::DemiBold));
            // x + 6 is where the last icon ends, 72 after three icons, and 8 more is the gap
            // counted in sizeHint().
            p.drawText(QRectF(x + 6 + 8, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, more());
        }
    }

private:
    // Makes sense only with more than three apps, which both callers check first: five apps give
    // "+2".
    QString more() const { return QStringLiteral("+%1").arg(apps_.size() - 3); }
    QStringList apps_;
    bool highlighted_;
};

// A capsule with a Space's badge and name, and a button that removes it.
class SpaceChip : public QWidget {
public:
    // The chip doesn't take itself away. Its button just calls `remove`, and the chip goes when
    // the Spaces section is next rebuilt.
    SpaceChip(const SpaceTracker::SpaceInfo& space, std::function<void()> remove, QWidget* parent) : QWidget(parent) {
        fill_ = LayoutSpaceBadge::spaceColor(space);
        fill_.setAlphaF(0.22);
        const QString name = LayoutSpaceBadge::spaceName(space);
        setToolTip(name);
        setMaximumWidth(260);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(5, 5, 6, 5);
        row->setSpacing(6);
        row->addWidget(new LayoutSpaceBadge(space, 18, 5, 10, this));
        auto* label = text(name, 12, QFont::Normal, false, this);
        label->setWordWrap(false);
        // The name is cut to 190 points to keep the chip short; the tooltip set above still holds
        // it in full.
        label->setText(QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, 190));
        row->addWidget(label);
        auto* close = new QToolButton(this);
        close->setAutoRaise(true);
        close->setFixedSize(16, 16);
        close->setIcon(QIcon(QPixmap::fromImage(
            SymbolImages::image(QStringLiteral("xmark"), 9, QFont::Bold, qColor(AppColors::textSecondary()), 2))));
        close->setToolTip(QStringLiteral("Remove"));
        close->setAccessibleName(QStringLiteral("Remove"));
        QObject::connect(close, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
        row->addWidget(close);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // No half-point inset as in capsuleIn(), because the chip has a fill but no outline.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(capsule, fill_);
    }

private:
    QColor fill_;
};

// "Add Space…" on an outlined capsule.
class AddSpaceButton : public QAbstractButton {
public:
    explicit AddSpaceButton(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral("Add Space…"));
        setFont(uiFont(12));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        // Left margin, plus sign, gap, text and right margin, in the order paintEvent() draws
        // them. The painter places the text after the real width of the image, so an image wider
        // than 14 would eat into the right margin.
        return {10 + 14 + 4 + fontMetrics().horizontalAdvance(text()) + 10, fontMetrics().height() + 10};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = capsuleIn(rect());
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06);
        p.fillPath(capsule, fill);
        QColor stroke = qColor(AppColors::textSecondary());
        stroke.setAlphaF(0.3);
        p.setPen(QPen(stroke, 1));
        p.drawPath(capsule);
        const QColor ink = palette().color(QPalette::WindowText);
        const QImage plus = SymbolImages::image(QStringLiteral("plus"), 12, QFont::Normal, ink, devicePixelRatioF());
        const QSizeF size = plus.size() / plus.devicePixelRatio();
        p.drawImage(QRectF(QPointF(10, (height() - size.height()) / 2), size), plus);
        p.setPen(ink);
        p.drawText(QRectF(10 + size.width() + 4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// A row of the Space picker: badge, name and a check mark while chosen.
class SpacePickerRow : public QAbstractButton {
public:
    // The check mark is drawn from chosen_, not from isChecked(), so the click's own toggling
    // doesn't move it; the picker replaces the row with a new one instead. The checked state is
    // still set, for accessibility tools.
    SpacePickerRow(const SpaceTracker::SpaceInfo& space, bool chosen, QWidget* parent)
        : QAbstractButton(parent), space_(space), chosen_(chosen) {
        setText(LayoutSpaceBadge::spaceName(space));
        setCheckable(true);
        setChecked(chosen);
        setAccessibleName(text());
        // Makes Qt repaint the row when the pointer enters or leaves, without which the hover fill
        // below could appear late or linger.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(28);
    }
    // 284 is the picker's width of 300 less the margin of 8 on both sides.
    QSize sizeHint() const override { return {284, 28}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            QColor fill = palette().color(QPalette::WindowText);
            fill.setAlphaF(isDown() ? 0.12 : 0.07);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(shape, fill);
        }
        const QRectF badge(8, (height() - 18) / 2.0, 18, 18);
        QPainterPath square;
        square.addRoundedRect(badge, 5, 5);
        p.fillPath(square, LayoutSpaceBadge::spaceColor(space_));
        p.setPen(Qt::white);
        p.setFont(uiFont(10, QFont::Bold));
        p.drawText(badge, Qt::AlignCenter, QString::number(space_.indexOnDisplay));
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(uiFont(12));
        // The name starts at 34: margin 8, badge 18, gap 8. On the right, 8 of gap, 14 for the
        // check mark and 8 of margin are held back even when the row isn't chosen, so a name is
        // cut at the same place in both states. A row 284 wide leaves 220.
        const QRectF name(34, 0, width() - 34 - 8 - 8 - 14, height());
        p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, int(name.width())));
        if (chosen_) {
            const QImage check = SymbolImages::image(QStringLiteral("checkmark"), 11, QFont::DemiBold, accent(),
                                                     devicePixelRatioF());
            const QSizeF size = check.size() / check.devicePixelRatio();
            p.drawImage(QRectF(QPointF(width() - 8 - size.width(), (height() - size.height()) / 2), size), check);
        }
    }

private:
    SpaceTracker::SpaceInfo space_;
    bool chosen_;
};

}  // namespace

// Builds the widgets from top to bottom, then connects the outside signals, then calls refresh().
// That order matters, as refresh() touches nearly all the members set up here and in
// buildGridArea().
WindowLayoutEditor::WindowLayoutEditor(const LayoutEditorRequest& request, QWidget* parent)
    : QDialog(parent), model_(new WindowLayoutEditorModel(request, this)) {
    setWindowModality(Qt::WindowModal);
    // `width` and `height` are plain values here, hiding QWidget's functions of the same names
    // inside this class.
    setFixedSize(width, fittedHeight(model_->editorDisplay(), height));
    setWindowTitle(request.isNew ? QStringLiteral("New layout") : QStringLiteral("Edit layout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 20, 20, 20);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(text(request.isNew ? QStringLiteral("New layout") : QStringLiteral("Edit layout"), 15,
                           QFont::Bold, false, header));
    titles->addWidget(text(QStringLiteral("A grid, optional apps for its cells, and the Spaces that use it"), 11,
                           QFont::Normal, true, header));
    headerRow->addLayout(titles, 1);
    count_ = text(QString(), 11, QFont::Normal, true, header);
    count_->setWordWrap(false);
    cellCount_ = new LayoutEditorCellCount(count_);
    headerRow->addWidget(count_, 0, Qt::AlignTop);
    column->addWidget(header);
    column->addWidget(divider(this));

    // Only the body scrolls. The header with the count and the footer with the buttons lie outside
    // it and stay in view when fittedHeight() has cut the dialog down.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    name_ = new QLineEdit(body);
    name_->setPlaceholderText(QStringLiteral("Name (optional)"));
    name_->setText(model_->layout().title);
    // textEdited is sent for the user's typing but not for setText(), so the title that refresh()
    // writes into the field doesn't come back to the model as an edit.
    connect(name_, &QLineEdit::textEdited, model_, &WindowLayoutEditorModel::setTitle);
    stack->addWidget(name_);
    stack->addWidget(buildGridArea(), 0, Qt::AlignHCenter);
    auto* spaces = new QWidget(body);
    // This column stays for the dialog's life; rebuildSpaces() swaps the one widget inside it.
    spacesColumn_ = new QVBoxLayout(spaces);
    spacesColumn_->setContentsMargins(0, 0, 0, 0);
    spacesColumn_->setSpacing(8);
    stack->addWidget(spaces);
    error_ = text(QString(), 11, QFont::Normal, false, body);
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, QColor(0xEF, 0x44, 0x44));
    error_->setPalette(red);
    stack->addWidget(error_);
    stack->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 16, 16, 16);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), footer);
    // In a dialog, a push button is auto-default unless told otherwise and would take Enter while
    // it has the focus. It is turned off here and on the grid's buttons, so that Enter goes to the
    // save button.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    footerRow->addWidget(cancel_);
    footerRow->addStretch(1);
    save_ = new QPushButton(request.isNew ? QStringLiteral("Create layout") : QStringLiteral("Save layout"), footer);
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &WindowLayoutEditor::saveLayout);
    footerRow->addWidget(save_);
    column->addWidget(footer);

    WindowTilingManager& manager = WindowTilingManager::shared();
    // Both signals have the same signature, which is what allows one loop over their member
    // pointers. With `this` as receiver, the connections end when the dialog is destroyed, though
    // the shared manager lives on.
    for (auto signal : {&WindowTilingManager::layoutListChanged, &WindowTilingManager::spaceWindowDefaultsChanged})
        connect(&manager, signal, this, &WindowLayoutEditor::refresh);
    // Changes of Spaces or their automations rebuild just that section, leaving the canvas and the
    // cell buttons as they are.
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &WindowLayoutEditor::rebuildSpaces);
    connect(&SettingsManager::shared(), &SettingsManager::spaceAutomationsChanged, this,
            &WindowLayoutEditor::rebuildSpaces);
    connect(model_, &WindowLayoutEditorModel::changed, this, &WindowLayoutEditor::refresh);
    refresh();
}

void WindowLayoutEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Autofill begins with showing, so merely constructing the dialog doesn't start it. The call
    // is made at each show event.
    model_->startAutofill();
}

// Reads the model and not the label, so it gives the new count at once while the label is still
// counting towards it.
QString WindowLayoutEditor::countText() const { return cellCountText(model_->layout().cells.size()); }
// isHidden() looks at the label's own flag, which refresh() sets, whereas isVisible() is false as
// long as the dialog is off screen. The text is therefore available before the dialog is shown
// too.
QString WindowLayoutEditor::errorText() const { return error_->isVisible() || !error_->isHidden() ? error_->text() : QString(); }
QString WindowLayoutEditor::fillNoteText() const { return fillNote_->isHidden() ? QString() : fillNote_->text(); }
QStringList WindowLayoutEditor::chipNames() const { return chipNames_; }

// Checks canSave() itself, so a call that doesn't come through the enabled button is held to the
// same rule. When save() returns false the dialog stays open with its edits.
void WindowLayoutEditor::saveLayout() {
    if (!model_->canSave()) return;
    if (model_->save()) accept();
}

// Creates the canvas, its buttons, the fill note and the missing-apps block, and stores those that
// refresh() updates. It reads the model, so model_ has to exist first. The canvas size is worked
// out once here and doesn't follow a later change of display.
QWidget* WindowLayoutEditor::buildGridArea() {
    auto* area = new QWidget(this);
    auto* stack = new QVBoxLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    const std::optional<LayoutDisplay> display = model_->editorDisplay();
    const QSizeF size =
        layoutEditorCanvasSize(display ? std::optional<QRectF>(display->visibleFrame.rect()) : std::nullopt);
    canvasHolder_ = new QWidget(area);
    canvasHolder_->setFixedSize(size.toSize());
    // The canvas reads and writes the cells through these two functions, so the model's list is
    // the one that counts. Steps for undo come by a separate callback, recordHistory().
    WindowGridDrawingCanvas::Binding binding{[this] { return model_->layout().cells; },
                                             [this](const QList<QRectF>& cells) { model_->setCells(cells); }};
    canvas_ = new WindowGridDrawingCanvas(binding, model_->minimumCell(),
                                          [this](const QList<QRectF>& cells) { model_->recordHistory(cells); }, true,
                                          canvasHolder_);
    // Placed by hand because the holder has no layout. The cell buttons become later children of
    // the same holder, and Qt stacks those above the canvas.
    canvas_->setGeometry(canvasHolder_->rect());
    stack->addWidget(canvasHolder_, 0, Qt::AlignHCenter);

    auto* hint = text(keyText(QStringLiteral("Click a cell to split it · ⇧ for the other direction · drag a divider to resize "
                                     "· × removes a cell. The round button picks the cell's apps; with several "
                                     "windows, Smart arrange favors the frontmost.")),
                      11, QFont::Normal, true, area);
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setFixedWidth(kCanvasWidth);
    // As tall as its wrapped lines: laid out by its one-line size it would spill over the grid.
    hint->setMinimumHeight(hint->heightForWidth(kCanvasWidth));
    stack->addWidget(hint, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* fill = new QPushButton(QStringLiteral("Use what's on screen"), area);
    fill->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("rectangle.on.rectangle"), 12,
                                                               QFont::Normal, qColor(AppColors::textPrimary()), 2))));
    fill->setToolTip(QStringLiteral("Fill each cell with the app whose window covers most of it right now"));
    fill->setAutoDefault(false);
    connect(fill, &QPushButton::clicked, model_, &WindowLayoutEditorModel::fillFromScreen);
    fill_ = fill;
    auto* undo = new QPushButton(QStringLiteral("Undo"), area);
    undo->setAutoDefault(false);
    connect(undo, &QPushButton::clicked, model_, &WindowLayoutEditorModel::undo);
    undo_ = undo;
    auto* reset = new QPushButton(QStringLiteral("Reset grid"), area);
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, model_, &WindowLayoutEditorModel::resetGrid);
    reset_ = reset;
    buttons->addStretch(1);
    buttons->addWidget(fill);
    buttons->addWidget(undo);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    fillNote_ = text(QString(), 11, QFont::Normal, true, area);
    fillNote_->setAlignment(Qt::AlignHCenter);
    stack->addWidget(fillNote_);

    missingApps_ = new QWidget(area);
    missingApps_->setFixedWidth(kCanvasWidth);
    auto* missing = new QVBoxLayout(missingApps_);
    missing->setContentsMargins(0, 0, 0, 0);
    missing->setSpacing(3);
    opensMissing_ = new VisibleSwitchToggleStyle(QStringLiteral("Open missing apps"), missingApps_);
    connect(opensMissing_, &VisibleSwitchToggleStyle::toggled, model_, &WindowLayoutEditorModel::setOpensMissingApps);
    missing->addWidget(opensMissing_);
    missing->addWidget(text(QStringLiteral("Smart arrange starts the apps above that aren't open and puts them in their "
                                           "cell. An app that is open on another Space gets a new window here when it "
                                           "can (browsers, editors, the file manager, a terminal)."),
                            11, QFont::Normal, true, missingApps_));
    stack->addWidget(missingApps_, 0, Qt::AlignHCenter);
    return area;
}

// Brings the widgets in line with the model. It can run at any time after construction, and
// calling it twice in a row gives the same display.
void WindowLayoutEditor::refresh() {
    const WindowGridLayout& layout = model_->layout();
    cellCount_->setCount(int(layout.cells.size()));
    // setText() moves the cursor to the end, so writing back an equal title would make it jump
    // while the user types in the middle of the name.
    if (name_->text() != layout.title) name_->setText(layout.title);
    canvas_->refresh();
    rebuildCellButtons();
    fill_->setEnabled(!model_->filling());
    undo_->setEnabled(model_->canUndo());
    reset_->setEnabled(model_->canReset());
    fillNote_->setText(model_->fillNote().value_or(QString()));
    fillNote_->setVisible(model_->fillNote().has_value());
    const bool hasApps = !layout.validApps().isEmpty();
    missingApps_->setVisible(hasApps);
    // A layout without a stored choice counts as on. rebuildSpaces() uses the same default for its
    // note, and the two must agree.
    opensMissing_->setOn(layout.opensMissingApps.value_or(true));
    error_->setText(model_->error().value_or(QString()));
    error_->setVisible(model_->error().has_value());
    save_->setEnabled(model_->canSave());
    rebuildSpaces();
}

// Replaces the buttons instead of updating them, so their apps, highlight and index match the
// current cells.
void WindowLayoutEditor::rebuildCellButtons() {
    for (QAbstractButton* button : cellButtons_) {
        // deleteLater() acts only once control is back in the event loop, so without hide() the
        // old buttons would still be seen beside the new. Deleting at once isn't possible: a click
        // on a button reaches this point through openCellApps() and refresh() while that button is
        // still sending its signal.
        button->hide();
        button->deleteLater();
    }
    cellButtons_.clear();
    const WindowGridLayout& layout = model_->layout();
    const QSizeF size = canvasHolder_->size();
    for (int i = 0; i < layout.cells.size(); ++i) {
        // An empty popoverCell_ equals no index, not even 0, so without an open popover just the
        // model's flashing cells are highlighted.
        const bool highlighted = popoverCell_ == i || model_->flashCells().contains(i);
        // value() gives an empty list when `apps` is shorter than `cells`, and the button then
        // reads "Any app".
        auto* button = new CellAppsButton(i, layout.apps.value(i), highlighted, canvasHolder_);
        const QRectF cell = layout.cells[i];
        // Cells are fractions of the grid. On a holder of 460 by 300, a cell at (0.5, 0) sized 0.5
        // by 0.5 has its centre at (345, 75), which puts a button of 36 by 36 at (327, 57).
        const QPointF centre(cell.center().x() * size.width(), cell.center().y() * size.height());
        button->move((centre - QPointF(button->width() / 2.0, button->height() / 2.0)).toPoint());
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        button->show();
        connect(button, &QAbstractButton::clicked, this, [this, i] { openCellApps(i); });
        cellButtons_.append(button);
    }
}

// Opens the app chooser for one cell, closing an earlier one first, and marks the cell through
// popoverCell_ so that the rebuilt button is highlighted.
void WindowLayoutEditor::openCellApps(int cell) {
    if (cell < 0 || cell >= cellButtons_.size()) return;
    if (cellPopover_) {
        cellPopover_->orderOut();
        cellPopover_->deleteLater();
    }
    popoverCell_ = cell;
    // The popover is created without the dialog as its parent, so the callbacks check that the
    // dialog still exists before using it.
    QPointer<WindowLayoutEditor> self(this);
    auto* editor = new SetupCellAppsEditor(
        model_->layout().apps.value(cell), [self, cell](const QStringList& apps) {
            if (self) self->model_->setCellApps(cell, apps);
        },
        [self] {
            if (self && self->cellPopover_) self->cellPopover_->orderOut();
        });
    auto* popover = new Popover(editor);
    cellPopover_ = popover;
    connect(popover, &Popover::closed, this, [this, popover, cell] {
        // Cleared only if the mark still belongs to this popover. Should the one for cell 0 report
        // closed after cell 2 has been opened, the mark stays on 2.
        if (popoverCell_ == cell) popoverCell_.reset();
        popover->deleteLater();
        refresh();
    });
    // Fetched as late as this because closing the earlier popover can run refresh() and replace
    // the buttons. For the same reason the position is taken before the refresh() below, which
    // retires this anchor.
    QWidget* anchor = cellButtons_[cell];
    popover->showFor(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
    refresh();
}

// Builds the whole section anew from the known Spaces and the model's chosen keys. chipNames_,
// switches_ and addSpace_ are reset along with it, since they describe the old content.
void WindowLayoutEditor::rebuildSpaces() {
    if (spacesContent_) {
        // Hidden now and deleted later, as a chip or switch inside the old content may be the one
        // whose click led here.
        spacesContent_->hide();
        spacesColumn_->removeWidget(spacesContent_);
        spacesContent_->deleteLater();
    }
    chipNames_.clear();
    switches_.clear();
    // Stays null when no Space can be assigned yet; openSpacePicker() then falls back to the
    // dialog as anchor.
    addSpace_ = nullptr;
    auto* content = new QWidget(spacesColumn_->parentWidget());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(text(QStringLiteral("Used on these Spaces"), 13, QFont::DemiBold, false, content));
    column->addWidget(text(QStringLiteral("On these Spaces, the grid opens with this layout and Smart arrange uses it. "
                                          "Windows only move when you arrange them. Picking another layout on that "
                                          "Space later replaces it there."),
                           11, QFont::Normal, true, content));
    const QList<SpaceTracker::SpaceInfo> assignable = WindowLayoutEditorModel::assignableSpaces();
    if (assignable.isEmpty()) {
        column->addWidget(text(QStringLiteral("Space identities are still loading. You can save the layout and assign "
                                              "Spaces later."),
                               11, QFont::Normal, true, content));
    } else {
        const QList<SpaceTracker::SpaceInfo>& all = SpaceTracker::shared().allSpaces();
        QList<SpaceTracker::SpaceInfo> chosen;
        // Goes through the assignable Spaces rather than the keys, so chips and switches follow
        // that list's order, and a chosen key without a matching Space gets no chip. The key is
        // dereferenced unchecked, so assignableSpaces() must list only Spaces that have one.
        for (const SpaceTracker::SpaceInfo& space : assignable)
            if (model_->spaceKeys().contains(*WindowTilingManager::spaceKey(space, all))) chosen.append(space);
        auto* chips = new QWidget(content);
        auto* flow = new FlowLayout(6, chips);
        if (chosen.isEmpty()) {
            auto* none = text(QStringLiteral("Not used on any Space yet"), 12, QFont::Normal, true, chips);
            none->setWordWrap(false);
            none->setContentsMargins(0, 5, 4, 5);
            flow->addWidget(none);
        }
        for (const SpaceTracker::SpaceInfo& space : chosen) {
            const QString key = *WindowTilingManager::spaceKey(space, all);
            chipNames_ << LayoutSpaceBadge::spaceName(space);
            flow->addWidget(new SpaceChip(space, [this, key] {
                // Works on a copy of the set and hands it back whole, so the model learns of the
                // removal through setSpaceKeys().
                QSet<QString> keys = model_->spaceKeys();
                keys.remove(key);
                model_->setSpaceKeys(keys);
            }, chips));
        }
        auto* add = new AddSpaceButton(chips);
        connect(add, &QAbstractButton::clicked, this, &WindowLayoutEditor::openSpacePicker);
        addSpace_ = add;
        flow->addWidget(add);
        column->addWidget(chips);
        if (!chosen.isEmpty()) {
            auto* switches = new QWidget(content);
            auto* list = new QVBoxLayout(switches);
            list->setContentsMargins(0, 4, 0, 0);
            list->setSpacing(4);
            for (const SpaceTracker::SpaceInfo& space : chosen) {
                auto* toggle = new VisibleSwitchToggleStyle(
                    QStringLiteral("Arrange when I enter ") + LayoutSpaceBadge::spaceName(space), switches);
                toggle->setFont(uiFont(12));
                // Set before the signal is connected, so showing the stored state can't write to
                // the model.
                toggle->setOn(model_->arrangesOnEnter(space));
                connect(toggle, &VisibleSwitchToggleStyle::toggled, model_,
                        [this, space](bool on) { model_->setArrangeOnEnter(on, space); });
                switches_.append(toggle);
                list->addWidget(toggle);
            }
            const WindowGridLayout& layout = model_->layout();
            // Shown under the same two conditions that make the starting of apps possible: the
            // option is on and a cell has a valid app.
            if (layout.opensMissingApps.value_or(true) && !layout.validApps().isEmpty())
                list->addWidget(text(QStringLiteral("Also starts missing apps when you enter."), 11, QFont::Normal, true,
                                     switches));
            column->addWidget(switches);
        }
    }
    spacesContent_ = content;
    spacesColumn_->addWidget(content);
}

void WindowLayoutEditor::openSpacePicker() {
    // Keeps to one picker: a further click while it exists does nothing.
    if (spacePicker_) return;
    auto* popover = new Popover(buildSpacePickerContent());
    spacePicker_ = popover;
    connect(popover, &Popover::closed, this, [popover] { popover->deleteLater(); });
    // The cast gives both branches the type QWidget*, which the conditional needs. The popover
    // gets a screen rectangle and not the button, so it doesn't matter that ticking a Space can
    // replace the button.
    QWidget* anchor = addSpace_ ? static_cast<QWidget*>(addSpace_) : this;
    popover->showFor(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

// Builds the scrolling list of Spaces, grouped by display. The lambda that fills it runs once here
// and again after each tick.
QWidget* WindowLayoutEditor::buildSpacePickerContent() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(300);
    auto* list = new QWidget(scroll);
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(2);
    // The rows are rebuilt as Spaces are ticked, so the popover stays open.
    auto fill = [this, stack, list](auto& self) -> void {
        // Empties the layout first. The trailing stretch has no widget, hence the check; the item
        // itself is ours to delete after takeAt(). Widgets are deleted later because the clicked
        // row is among them.
        while (QLayoutItem* item = stack->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        const QList<SpaceTracker::SpaceInfo> assignable = WindowLayoutEditorModel::assignableSpaces();
        const QList<SpaceTracker::SpaceInfo>& all = SpaceTracker::shared().allSpaces();
        // Collects each display once and sorts them: Spaces on displays 2, 1, 2 give [2, 1] and
        // then [1, 2]. With a single display the headers are left out.
        QList<int> displays;
        for (const SpaceTracker::SpaceInfo& space : assignable)
            if (!displays.contains(space.displayIndex)) displays.append(space.displayIndex);
        std::sort(displays.begin(), displays.end());
        for (int d = 0; d < displays.size(); ++d) {
            if (displays.size() >= 2) {
                auto* header = text(QStringLiteral("DISPLAY %1").arg(displays[d]), 10, QFont::DemiBold, true, list);
                header->setContentsMargins(8, d == 0 ? 0 : 8, 8, 2);
                stack->addWidget(header);
            }
            for (const SpaceTracker::SpaceInfo& space : assignable) {
                if (space.displayIndex != displays[d]) continue;
                const QString key = *WindowTilingManager::spaceKey(space, all);
                auto* row = new SpacePickerRow(space, model_->spaceKeys().contains(key), list);
                // A lambda can't name itself, so it is passed in as `self`. The handler keeps its
                // own copy, since the local `fill` is gone by the time a row is clicked; the copy
                // holds the same pointers and so refills the same list. The key is toggled first,
                // because the refill reads the check marks from the model.
                connect(row, &QAbstractButton::clicked, this, [this, key, self, stack] {
                    model_->toggleSpaceKey(key);
                    self(self);
                });
                stack->addWidget(row);
            }
        }
        // Keeps the rows together at the top when the list is shorter than the view. It is added
        // at each fill, as emptying the layout takes it out.
        stack->addStretch(1);
    };
    fill(fill);
    scroll->setWidget(list);
    // Measured after the first fill and then fixed: a list 150 high gives 152, one of 500 gives
    // 360 and scrolls. Ticking a Space doesn't change the popover's height.
    scroll->setFixedHeight(std::min(360, list->sizeHint().height() + 2));
    return scroll;
}

}  // namespace wendlow

#include "WindowLayoutEditor.moc"

#include "moc_WindowLayoutEditor.cpp"
