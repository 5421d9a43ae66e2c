/*
 * Lays out a symbol and a wrapping label in one row and paints the dark card behind them.
 * fittedHeight() repeats the arithmetic of that row for a width the widget need not have yet, so a
 * toast can be measured before it is placed. It reads the margins and the spacing from the layout,
 * but the symbol's box is written as kIconPoints + 4 both there and in SymbolLabel, and these must
 * change together.
 */
#include "views/automations/ToastContentView.h"

#include "platform/SystemFont.h"

#include "views/common/SymbolImages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {

constexpr int kIconPoints = 14;
const QString kDefaultIcon = QStringLiteral("bolt.fill");

QFont mediumFont(double points) { return platform::systemFont({points, QFont::Medium}); }

// Draws the symbol in a box as wide as it is high, centred on the text's first line.
class SymbolLabel : public QWidget {
public:
    SymbolLabel(QString name, QColor tint, QWidget* parent) : QWidget(parent), name_(std::move(name)), tint_(tint) {
        setFixedSize(kIconPoints + 4, kIconPoints + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImages::draw(painter, rect(), name_, kIconPoints, 500, tint_);
    }

private:
    QString name_;
    QColor tint_;
};

}  // namespace

ToastContentView::ToastContentView(const QString& message, const std::optional<QString>& icon, QWidget* parent)
    : QWidget(parent), message_(message), icon_(icon) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    // The tint depends on whether an icon was passed, not on its name: "bolt.fill" passed in is
    // white, while the default bolt is violet.
    const QColor tint = icon ? QColor::fromRgbF(1, 1, 1, 0.9f) : QColor::fromRgbF(0.6f, 0.4f, 0.9f, 1);
    // No stretch here, so the symbol keeps its 18 by 18 box and the label takes the remaining
    // width.
    layout->addWidget(new SymbolLabel(icon.value_or(kDefaultIcon), tint, this), 0, Qt::AlignVCenter);
    text_ = new QLabel(this);
    // Messages carry window titles, app and layout names: never read as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setText(message);
    text_->setWordWrap(true);
    text_->setFont(mediumFont(13));
    text_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text_->setPalette(palette);
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(text_, 1);
}

int ToastContentView::fittedHeight(int width) const {
    const QMargins m = layout()->contentsMargins();
    // At a width of 300 the text gets 300 - 14 - 14 - 18 - 10 = 244. The floor of 1 keeps a very
    // narrow width from turning negative.
    const int textWidth = std::max(1, width - m.left() - m.right() - (kIconPoints + 4) - layout()->spacing());
    const int textHeight = text_->heightForWidth(textWidth);
    // The symbol sets the least height: a text 16 high gives 18 + 12 + 12 = 42.
    return std::max(textHeight, kIconPoints + 4) + m.top() + m.bottom();
}

void ToastContentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(path, QColor::fromRgbF(0.15f, 0.15f, 0.17f, 1));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    painter.drawPath(path);
}

}  // namespace wendlow

#include "moc_ToastContentView.cpp"
