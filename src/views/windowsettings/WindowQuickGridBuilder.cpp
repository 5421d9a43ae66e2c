/*
 * Edits one grid layout held in layout_ and hands it to the tiling manager when the user saves.
 * The constructor starts from a single full cell, builds the widgets and gives the canvas
 * callbacks that read and replace layout_.cells and push undo steps. Edits from the buttons, the
 * name field and the canvas change layout_ or history_ and then call refresh(), which derives the
 * widgets' state from those members. A successful save, like Cancel, ends in the close_ callback
 * supplied by the owner; a failed one keeps the drawing on screen with an error text.
 */
#include "views/windowsettings/WindowQuickGridBuilder.h"
#include "views/common/KeyText.h"

#include "platform/ShapeRegion.h"
#include "services/core/AppColors.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/windowsettings/WindowGridDrawingCanvas.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

// Fills both the name field and layout_.title at the start, so a user who never types still saves
// under this name.
const QString WindowQuickGridBuilder::startTitle = QStringLiteral("My grid");

using tilingmenu::controlTint;
using tilingmenu::uiFont;

namespace {

// Windows are tiled edge to edge: the tiling manager offers no gap between them.
constexpr double kGridGap = 0;

// The parent owns the returned label. Only secondary labels get their own text colour; the others
// keep the inherited palette.
QLabel* label(const QString& text, double points, int weight, bool secondary, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(uiFont(points, weight));
    if (secondary) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        l->setPalette(palette);
    }
    return l;
}

// The header's symbol in a tinted rounded square.
class HeaderBadge : public QWidget {
public:
    explicit HeaderBadge(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = controlTint();
        fill.setAlphaF(0.12);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, fill);
        SymbolImages::draw(p, QRectF(rect()), QStringLiteral("square.split.2x2"), 23, 400, controlTint());
    }
};

// The canvas's rounded clip and outline.
class CanvasFrame : public QFrame {
public:
    explicit CanvasFrame(QWidget* parent) : QFrame(parent) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        // A mask does not scale with its widget, so it is rebuilt on every resize. It also clips
        // child widgets, which is what rounds the canvas corners.
        setMask(platform::shapeRegion(shape));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.1);
        p.setPen(QPen(line, 1));
        // A 1-wide pen is centred on its path. Insetting by 0.5 puts the left stroke between x = 0
        // and 1; without the inset, half of it would fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

}  // namespace

WindowQuickGridBuilder::WindowQuickGridBuilder(const QSizeF& workArea, std::function<void()> close, QWidget* parent)
    : QWidget(parent), workArea_(workArea), close_(std::move(close))
{
    // The id is made once per builder, so repeated save attempts after a failure all carry the
    // same id.
    layout_.id = WindowGridLayout::newID();
    layout_.title = startTitle;
    layout_.cells = {QRectF(0, 0, 1, 1)};
    setFixedSize(width, height);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new HeaderBadge(this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(QStringLiteral("Draw your layout"), 21, QFont::Bold, false, this));
    titles->addWidget(label(QStringLiteral("Click to split. Drag divider lines to resize."), 12, QFont::Normal, true, this));
    header->addLayout(titles);
    header->addStretch();
    countLabel_ = label(QString(), 11, QFont::Normal, true, this);
    header->addWidget(countLabel_);
    column->addLayout(header);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label(QStringLiteral("Name"), 12, QFont::Normal, true, this));
    titleField_ = new QLineEdit(layout_.title, this);
    titleField_->setPlaceholderText(QStringLiteral("Layout name"));
    // textEdited fires for typing only, not for setText(), so the trimmed title written back by
    // saveAndUse() does not come round through setTitle().
    connect(titleField_, &QLineEdit::textEdited, this, &WindowQuickGridBuilder::setTitle);
    nameRow->addWidget(titleField_, 1);
    column->addLayout(nameRow);

    auto* tools = new QHBoxLayout;
    tools->addWidget(label(keyText(QStringLiteral("Horizontal cut · Hold ⇧ for vertical")), 11, QFont::Normal, true, this));
    tools->addStretch();
    auto* undo = new QToolButton(this);
    undo->setText(QStringLiteral("Undo"));
    undo->setAutoRaise(true);
    undo->setFont(uiFont(11));
    undo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QImage undoImage = SymbolImages::image(QStringLiteral("arrow.uturn.backward"), 12, 400,
                                                 palette().color(QPalette::ButtonText), devicePixelRatioF());
    // Without an image the button shows its text alone.
    if (!undoImage.isNull())
        undo->setIcon(QIcon(QPixmap::fromImage(undoImage)));
    connect(undo, &QToolButton::clicked, this, &WindowQuickGridBuilder::undo);
    tools->addWidget(undo);
    undoButton_ = undo;
    auto* startOver = new QToolButton(this);
    startOver->setText(QStringLiteral("Start over"));
    startOver->setAutoRaise(true);
    startOver->setFont(uiFont(11));
    connect(startOver, &QToolButton::clicked, this, &WindowQuickGridBuilder::startOver);
    tools->addWidget(startOver);
    startOverButton_ = startOver;
    column->addLayout(tools);

    auto* frame = new CanvasFrame(this);
    frame->setFixedHeight(350);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    const double gap = kGridGap;
    // The canvas reads and writes the cells through the first two callbacks, so layout_ here is
    // what gets saved. The minimum cell size is a fraction of the work area, so it depends on the
    // screen the builder opened on.
    canvas_ = new WindowGridDrawingCanvas(
        {[this] { return layout_.cells; }, [this](const QList<QRectF>& cells) { setCells(cells); }},
        minimumEditorCellFraction(workArea.width(), workArea.height(), gap),
        [this](const QList<QRectF>& cells) { recordHistory(cells); }, false, frame);
    frameLayout->addWidget(canvas_);
    column->addWidget(frame);

    errorLabel_ = label(QString(), 11, QFont::Normal, false, this);
    QPalette errorPalette = errorLabel_->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xFF, 0x3B, 0x30));
    errorLabel_->setPalette(errorPalette);
    errorLabel_->setWordWrap(true);
    column->addWidget(errorLabel_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* footer = new QHBoxLayout;
    footer->addWidget(label(QStringLiteral("Minimum 320 × 200 pt · App limits vary"), 11, QFont::Normal, true, this));
    footer->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // The Escape shortcut clicks this button, so both take the same path. Calling an empty
    // std::function would throw, hence the check.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (close_)
            close_();
    });
    footer->addWidget(cancel);
    auto* save = new QPushButton(QStringLiteral("Save & use"), this);
    save->setDefault(true);
    save->setAutoDefault(true);
    connect(save, &QPushButton::clicked, this, &WindowQuickGridBuilder::saveAndUse);
    footer->addWidget(save);
    saveButton_ = save;
    column->addLayout(footer);
    // Takes up the height left over in the fixed-size window, so the rows above stay together at
    // the top.
    column->addStretch();

    // Must come last, as refresh() uses the labels, buttons and canvas without null checks. With
    // the one starting cell it shows "1 / 16" and disables Undo and Start over.
    refresh();
}

QString WindowQuickGridBuilder::cellCountText() const
{
    return QStringLiteral("%1 / 16").arg(layout_.cells.size());
}

// Stores the text untrimmed, so a space typed between two words survives; saveAndUse() trims it.
// The refresh updates the Save button, which follows layout_.isValid().
void WindowQuickGridBuilder::setTitle(const QString& title)
{
    layout_.title = title;
    refresh();
}

// Leaves history_ alone. A change made here can be undone only if the earlier cells were passed to
// recordHistory().
void WindowQuickGridBuilder::setCells(const QList<QRectF>& cells)
{
    layout_.cells = cells;
    refresh();
}

// Expects the cells as they were before a change, because undo() restores exactly what was
// appended. Passing the new cells would make that undo step change nothing.
void WindowQuickGridBuilder::recordHistory(const QList<QRectF>& cells)
{
    history_.append(cells);
    refresh();
}

void WindowQuickGridBuilder::undo()
{
    if (history_.isEmpty())
        return;
    // takeLast() removes the step as it restores it, so there is no redo. The title is not part of
    // the history and stays as it is.
    layout_.cells = history_.takeLast();
    refresh();
}

void WindowQuickGridBuilder::startOver()
{
    // Saved before the cells are replaced, so starting over can itself be undone: four cells
    // become one, and Undo brings back the four.
    history_.append(layout_.cells);
    layout_.cells = {QRectF(0, 0, 1, 1)};
    refresh();
}

// Trims the title, stores the layout, puts it to use and closes, in that order. A failed store
// returns early, so the layout is neither applied nor the window closed.
void WindowQuickGridBuilder::saveAndUse()
{
    layout_.title = layout_.title.trimmed();
    if (titleField_->text() != layout_.title)
        titleField_->setText(layout_.title);
    WindowTilingManager& manager = WindowTilingManager::shared();
    WindowLayoutStoreError failure;
    if (!manager.saveLayout(layout_, &failure)) {
        error_ = failure.message;
        refresh();
        return;
    }
    // When the manager has a drop layout, the open grid changes to the new layout; otherwise the
    // layout is selected in the ordinary way.
    if (manager.dropLayout())
        manager.changeOpenGridLayout(layout_);
    else
        manager.selectLayout(layout_, std::nullopt);
    // Kept last because it closes the window around this widget, after the layout has been stored
    // and applied.
    if (close_)
        close_();
}

// Call after any change to layout_, history_ or error_, since the widgets do not follow them by
// themselves. It also runs inside the canvas's own callbacks, through setCells() and
// recordHistory(), so canvas_->refresh() must cope with being called from there.
void WindowQuickGridBuilder::refresh()
{
    countLabel_->setText(cellCountText());
    undoButton_->setEnabled(canUndo());
    startOverButton_->setEnabled(canStartOver());
    saveButton_->setEnabled(canSave());
    errorLabel_->setVisible(error_.has_value());
    errorLabel_->setText(error_.value_or(QString()));
    canvas_->refresh();
}

}  // namespace wendlow

#include "moc_WindowQuickGridBuilder.cpp"
