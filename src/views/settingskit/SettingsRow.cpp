#include "views/settingskit/SettingsRow.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsInfoButton.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {
// A wrapping label asks for a width of its own choosing, narrower than its text, so a short
// label broke into two lines with room to spare beside it. This one asks for its text on one
// line and wraps only when the row cannot give it that.
class RowLabel : public QLabel {
public:
    explicit RowLabel(const QString& text) : QLabel(text) { setWordWrap(true); }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        // Measured as the label breaks its lines (whole pixels per glyph), which some faces
        // make wider than the exact advance: the width it needs to keep to one line.
        const int broken = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                      Qt::AlignLeft | Qt::TextWordWrap, text()).width();
        const int exact = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
        const int oneLine = std::max(broken, exact) + m.left() + m.right() + 2 * margin() + 1;
        return {oneLine, heightForWidth(oneLine)};
    }
};

void setTextColor(QLabel* label, const DynamicColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, qColor(color));
    label->setPalette(p);
}
}  // namespace

SettingsRow::SettingsRow(const QString& label, QWidget* control, const SettingsRowOptions& options, QWidget* parent)
    : QWidget(parent), options_(options), control_(control), label_(new RowLabel(label)), detail_(new QLabel),
      column_(new QVBoxLayout) {
    label_->setFont(settingsFont(13));
    setTextColor(label_, options_.dependent ? AppColors::textSecondary() : AppColors::textPrimary());

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    line->addWidget(label_);
    if (options_.info) {
        info_ = new SettingsInfoButton(*options_.info);
        line->addWidget(info_, 0, Qt::AlignVCenter);
    }
    line->addStretch(1);

    detail_->setFont(settingsFont(11.5));
    detail_->setWordWrap(true);
    setTextColor(detail_, AppColors::textTertiary());
    // The detail line describes the control, unless it has a description of its own: it also
    // tells apart two controls of one text ("Show tour") in two rows.
    describesControl_ = control_ && control_->accessibleDescription().isEmpty();
    setDetail(options_.detail);

    column_->setContentsMargins(options_.dependent ? dependentIndent : 0, 0, 0, 0);
    column_->setSpacing(2);
    column_->addLayout(line);
    column_->addWidget(detail_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(16);
    if (options_.leading) row->addWidget(options_.leading, 0, Qt::AlignVCenter);
    row->addLayout(column_, 1);
    row->setAlignment(column_, Qt::AlignVCenter);
    row->addSpacing(8);  // the least room between the label column and the control
    if (control_) row->addWidget(control_, 0, Qt::AlignVCenter | Qt::AlignRight);
    setMinimumHeight(minimumRowHeight);
    // The label is its control's label, as in a form: the control keeps its own name (a
    // button its text, a value its value) and assistive tools read the label through the
    // label relation, which Qt gives a widget whose sibling label has it as buddy. The label
    // is therefore the row's own child, beside the control, not inside a column widget.
    if (control_) label_->setBuddy(control_);
}

QString SettingsRow::label() const { return label_->text(); }

void SettingsRow::setLabel(const QString& label) { label_->setText(label); }

void SettingsRow::setDetail(const std::optional<QString>& detail) {
    options_.detail = detail;
    detail_->setText(detail.value_or(QString()));
    detail_->setVisible(detail.has_value());
    if (describesControl_) control_->setAccessibleDescription(detail.value_or(QString()));
}

int SettingsRow::labelColumnIndent() const { return column_->geometry().left() + (options_.dependent ? dependentIndent : 0); }

void SettingsRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHairline(this, p, qColor(settingsRowDivider()));
}

}  // namespace wendlow

#include "moc_SettingsRow.cpp"
