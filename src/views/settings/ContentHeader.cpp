/*
 * Lays out the head of a settings page, with title and subtitle on one side and a self-painted
 * Help button on the other. Mouse, keyboard and the accessibility press action all end in
 * setShowHelp(true) on the header. The header only keeps that flag and announces its changes; it
 * opens no sheet itself. Whoever shows the sheet must call setShowHelp(false) when it closes, or
 * later presses will change nothing and emit nothing.
 */
#include "views/settings/ContentHeader.h"

#include "services/core/AppColors.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settings/SidebarNavItem.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {

// The Help button: a question-mark symbol and "Help" on a rounded control fill.
class HelpButton : public QWidget, public AccessibleControl {
public:
    // Runs while the header is still in its initialiser list, so the constructor may store the
    // header pointer but must not use the header's own members. As its parent, the header outlives
    // the button.
    explicit HelpButton(ContentHeader* header) : QWidget(header), header_(header) {
        setCursor(Qt::PointingHandCursor);
        // The button is reached with Tab, and a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Help"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetrics m(settingsFont(12, 500));
        // The width is padding 10, symbol 14, gap 4, the text and padding 10. A text 26 wide gives
        // 64. paintEvent() relies on the same numbers: its text starts at 28, which is 10 + 14 +
        // 4.
        return {10 + 14 + 4 + m.horizontalAdvance(QStringLiteral("Help")) + 10, std::max(14, m.height()) + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, qColor(AppColors::mutedFill()));
        const QColor color = qColor(AppColors::textSecondary());
        SymbolImages::draw(p, QRectF(10, 0, 14, height()), QStringLiteral("questionmark.circle"), 13, 400, color);
        p.setFont(settingsFont(12, 500));
        p.setPen(color);
        p.drawText(QRectF(28, 0, width() - 28, height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Help"));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acting on release lets the user call off a click by dragging out of the button first.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) header_->setShowHelp(true);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Other keys go to the base class, which ignores them so that they can reach the parent.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) header_->setShowHelp(true);
        else QWidget::keyPressEvent(event);
    }

public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    // The action's name needs no check, because press is the only one offered.
    void doAccessibleAction(const QString&) override { header_->setShowHelp(true); }

private:
    ContentHeader* header_;
};

}  // namespace

ContentHeader::ContentHeader(SettingsSection section, QWidget* parent)
    : QWidget(parent), section_(section), help_(new HelpButton(this)) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    const QFont titleFont = settingsFont(22, 700, platform::FontDesign::Rounded);
    if (const std::optional<Tone> tone = sectionTone(section)) {
        auto* word = new ToneWord(title(section), *tone);
        word->setFont(titleFont);
        texts->addWidget(word);
    } else {
        auto* label = new QLabel(title(section));
        label->setFont(titleFont);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, qColor(AppColors::textPrimary()));
        label->setPalette(p);
        texts->addWidget(label);
    }
    auto* subtitleLabel = new QLabel(subtitle(section));
    subtitleLabel->setFont(settingsFont(13));
    QPalette p = subtitleLabel->palette();
    p.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    subtitleLabel->setPalette(p);
    texts->addWidget(subtitleLabel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->addLayout(texts);
    // The stretch takes the spare width and so pushes the Help button to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(help_, 0, Qt::AlignTop);
}

void ContentHeader::setShowHelp(bool show) {
    // Only a real change is announced. The flag is set before the signal, so a listener sees the
    // new value, and one that sets the same value again causes no loop.
    if (showHelp_ == show) return;
    showHelp_ = show;
    emit showHelpChanged(show);
}

}  // namespace wendlow

#include "moc_ContentHeader.cpp"
