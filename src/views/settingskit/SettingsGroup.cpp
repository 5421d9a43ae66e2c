/*
 * Lays out a titled group as a header beside or above a body of rows. The constructor builds both
 * parts once; afterwards arrange() only changes direction, spacing, header width and alignment. It
 * runs again on the environment's change event and on a new parent, since either can alter the
 * narrow flag it reads. In a framed group the rows host sits clipped inside a painted card,
 * otherwise the host itself is the body.
 */
#include "views/settingskit/SettingsGroup.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/settingskit/ClippedInset.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {

// The card behind a framed group's rows.
class GroupCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards keeps the outline whole: on a 100 wide card the 1 wide pen runs
        // along 0.5 and 99.5, covering 0 to 1 and 99 to 100.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, 12, 12);
        p.fillPath(path, qColor(AppColors::cardBackground()));
        p.setPen(QPen(qColor(AppColors::border()), 1));
        p.drawPath(path);
    }
};

// The label has no parent yet; the layout it is added to gives it one.
QLabel* wrappingLabel(const QString& text, const QFont& font, const DynamicColor& color) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, qColor(color));
    label->setPalette(p);
    return label;
}

}  // namespace

SettingsGroup::SettingsGroup(const QString& title, const SettingsGroupOptions& options, QWidget* parent)
    : QWidget(parent), title_(title), options_(options), header_(new QWidget) {
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(5);
    const QFont titleFont = settingsFont(14, 600);
    if (options_.titleTone) {
        auto* word = new ToneWord(title_, *options_.titleTone);
        word->setFont(titleFont);
        headerLayout->addWidget(word);
    } else {
        QLabel* label = wrappingLabel(title_, titleFont, AppColors::textPrimary());
        label->setAccessibleName(title_);
        headerLayout->addWidget(label);
    }
    if (options_.summary) {
        summary_ = wrappingLabel(*options_.summary, settingsFont(12), AppColors::textTertiary());
        headerLayout->addWidget(summary_);
    }
    // Takes up spare height, so title and summary stay together at the top.
    headerLayout->addStretch(1);

    auto* rowsHost = new QWidget;
    rows_ = new QVBoxLayout(rowsHost);
    rows_->setContentsMargins(0, 0, 0, 0);
    if (options_.framed) {
        rows_->setSpacing(0);
        body_ = new GroupCard;
        auto* cardLayout = new QVBoxLayout(body_);
        cardLayout->setContentsMargins(16, 4, 16, 4);
        // Cuts nothing off the top and one point off the bottom, which hides the last row's
        // hairline just above the card's edge.
        cardLayout->addWidget(new ClippedInset(rowsHost, 0, 1));
    } else {
        rows_->setSpacing(12);
        body_ = rowsHost;
    }

    arrangement_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    arrangement_->setContentsMargins(0, 20, 0, 20);
    arrangement_->addWidget(header_, 0, Qt::AlignTop);
    arrangement_->addWidget(body_, 1);
    // Comes after both widgets are added, because setAlignment() looks the header up among the
    // layout's items.
    arrange();
}

// The layout makes the row a child of the rows host, which then owns it.
void SettingsGroup::addRow(QWidget* row) { rows_->addWidget(row); }

bool SettingsGroup::isStackedNow() const { return options_.stacked || SettingsEnvironment::narrow(this); }

void SettingsGroup::arrange() {
    if (isStackedNow()) {
        arrangement_->setDirection(QBoxLayout::TopToBottom);
        arrangement_->setSpacing(12);
        // setFixedWidth() sets both bounds: this lifts the maximum of 230 but raises the minimum
        // as well, which the next line returns to 0. In the other order the minimum would stay
        // huge.
        header_->setFixedWidth(QWIDGETSIZE_MAX);
        header_->setMinimumWidth(0);
        // Without an alignment the header fills the whole width, so its summary wraps as late as
        // possible.
        arrangement_->setAlignment(header_, Qt::Alignment());
    } else {
        arrangement_->setDirection(QBoxLayout::LeftToRight);
        arrangement_->setSpacing(28);
        header_->setFixedWidth(headerWidth);
        arrangement_->setAlignment(header_, Qt::AlignTop);
    }
}

bool SettingsGroup::event(QEvent* event) {
    // A group built without a parent finds no narrow flag in its constructor; ParentChange makes
    // it look again once it is placed.
    if (event->type() == SettingsEnvironment::changedEventType() || event->type() == QEvent::ParentChange) arrange();
    return QWidget::event(event);
}

void SettingsGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHairline(this, p, qColor(AppColors::border()));
}

void SettingsGroup::setSummary(const QString& summary) {
    // A group made without a summary has no label to fill, so the call does nothing there.
    if (!summary_ || options_.summary == summary) return;
    options_.summary = summary;
    summary_->setText(summary);
}

SettingsGroup* SettingsGroup::framed(const QString& title, const QString& summary, QWidget* parent) {
    return new SettingsGroup(title, framedGroup(summary), parent);
}

}  // namespace wendlow

#include "moc_SettingsGroup.cpp"
