/*
 * Folds a column of rows in and out under a header. Clicks, keys and the accessibility press all
 * lead to SettingsMoreOptions::toggle(), which flips the state, shows or hides the content and
 * repaints the header. The header holds no state of its own: it asks its owner for the title and
 * for whether it is open.
 */
#include "views/settingskit/SettingsMoreOptions.h"

#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// The clickable header: a chevron (down while open) and the title in the current tone. An
// expandable button to assistive tools.
class MoreOptionsHeader : public QWidget, public AccessibleControl {
public:
    // Runs from the owner's initializer list while the owner is still being built. It reads the
    // title, so title_ has to stay declared before header_.
    MoreOptionsHeader(SettingsMoreOptions* owner) : QWidget(owner), owner_(owner) {
        setMinimumHeight(38);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(owner->title());
        setFont(settingsFont(12));
    }
    // The chevron takes 12 and the gap after it 6, so the 30 leaves 12 spare beyond the title.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(owner_->title()) + 30, 38}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = qColor(toneAccent(currentSettingsTone()));
        const QRectF chevron(0, (height() - 12) / 2.0, 12, 12);
        p.save();
        // With the origin at the chevron's centre the symbol turns in place, drawn from -6 to 6
        // around it; 90 degrees clockwise points it down.
        p.translate(chevron.center());
        p.rotate(owner_->isOpen() ? 90 : 0);
        SymbolImages::draw(p, QRectF(-6, -6, 12, 12), QStringLiteral("chevron.right"), 9, 700, color);
        // The title and hairline below need the widget's own coordinates back.
        p.restore();
        p.setPen(color);
        p.drawText(QRectF(chevron.right() + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, owner_->title());
        paintHairline(this, p, qColor(settingsRowDivider()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) owner_->toggle();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) owner_->toggle();
        else QWidget::keyPressEvent(event);
    }

public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QAccessible::State accessibleState() const override {
        QAccessible::State s;
        // Set in both states; only expanded follows the owner.
        s.expandable = true;
        s.expanded = owner_->isOpen();
        return s;
    }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { owner_->toggle(); }

private:
    SettingsMoreOptions* owner_;
};

}  // namespace

SettingsMoreOptions::SettingsMoreOptions(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title), header_(new MoreOptionsHeader(this)), content_(new QWidget) {
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(content_);
    // Matches open_ starting as false; otherwise the rows would show under a closed chevron.
    content_->setVisible(false);
}

void SettingsMoreOptions::addRow(QWidget* row) { rows_->addWidget(row); }

void SettingsMoreOptions::toggle() {
    // Flipped first, because the header's repaint reads it. The signal goes out last, so listeners
    // find the content already shown or hidden.
    open_ = !open_;
    content_->setVisible(open_);
    header_->update();
    emit openChanged(open_);
}

}  // namespace wendlow

#include "moc_SettingsMoreOptions.cpp"
