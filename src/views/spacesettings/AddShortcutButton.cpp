/*
 * Shows an "Add shortcut" link that turns into a recorder when clicked and comes back when a chord
 * is accepted or the recording is cancelled. A refused chord brings neither callback, so the
 * recorder then stays with its reason on show.
 */
#include "views/spacesettings/AddShortcutButton.h"

#include "views/common/SymbolImages.h"
#include "views/settingskit/ShortcutRecorder.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace wendlow {

using tilingmenu::PaintedButton;

AddShortcutButton::AddShortcutButton(std::function<std::optional<QString>(const KeyboardShortcut&)> validate,
                                     std::function<void(const KeyboardShortcut&)> onAdd, QWidget* parent)
    : QWidget(parent), validate_(std::move(validate)), onAdd_(std::move(onAdd)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* link = new PaintedButton;
    link->setText(QStringLiteral("Add shortcut"));
    link->setFixedSize(104, 22);
    link->setCursor(Qt::PointingHandCursor);
    link->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        const QColor tint = tilingmenu::controlTint();
        // In the 104 wide link this starts at the left edge; the symbol takes 14 and the text
        // begins at 18, leaving a gap of 4.
        SymbolImages::draw(p, QRectF(r.right() - 104, r.top(), 14, r.height()), QStringLiteral("plus.circle.fill"), 12,
                           400, tint);
        p.setFont(tilingmenu::uiFont(12));
        p.setPen(tint);
        p.drawText(r.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, b.text());
    };
    connect(link, &QAbstractButton::clicked, this, &AddShortcutButton::startAdding);
    link_ = link;
    layout->addWidget(link, 0, Qt::AlignRight);
}

void AddShortcutButton::startAdding() {
    if (recorder_) return;
    QPointer<AddShortcutButton> self(this);
    ShortcutRecorderSetup setup;
    setup.placeholder = QStringLiteral("Record");
    setup.validate = validate_;
    setup.onSet = [self](const KeyboardShortcut& chord) {
        if (!self) return;
        // The link is back before the page hears of the chord.
        self->stopAdding();
        if (self->onAdd_) self->onAdd_(chord);
    };
    setup.startsRecording = true;
    setup.onCancel = [self] {
        if (self) self->stopAdding();
    };
    // Created without a parent; adding it to the layout below gives it this widget as parent.
    recorder_ = new ShortcutRecorder(setup);
    link_->hide();
    layout()->addWidget(recorder_);
    layout()->setAlignment(recorder_, Qt::AlignRight);
    // Shown now, so recording begins as soon as the link turns into the recorder.
    if (isVisible()) recorder_->show();
}

void AddShortcutButton::stopAdding() {
    if (!recorder_) return;
    ShortcutRecorder* recorder = recorder_;
    recorder_ = nullptr;
    // Hiding runs the recorder's hideEvent(), which stops a recording still under way and resumes
    // the hotkeys.
    recorder->hide();
    // This is reached from the recorder's own onSet or onCancel, so deleting it at once would
    // destroy an object whose method is still running.
    recorder->deleteLater();
    link_->show();
}

}  // namespace wendlow

#include "moc_AddShortcutButton.cpp"
