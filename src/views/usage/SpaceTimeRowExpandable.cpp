#include "views/usage/SpaceTimeRowExpandable.h"

#include "platform/ShapeRegion.h"
#include "services/core/AppColors.h"
#include "services/usage/UsageTracker.h"
#include "views/automations/TrashIcon.h"
#include "views/common/HatchPattern.h"
#include "views/common/QtColor.h"
#include "views/usage/AppIconView.h"
#include "views/usage/UsageViewParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace wendlow {

namespace {

class ColorDot : public QWidget {
public:
    ColorDot(QColor color, bool current, QWidget* parent) : QWidget(parent), color_(color), current_(current) {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(2, 2, 8, 8));
        if (current_) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(qColor(AppColors::textPrimary()), 1.5));
            p.drawEllipse(QRectF(0.75, 0.75, 10.5, 10.5));
        }
    }

private:
    QColor color_;
    bool current_;
};

}  // namespace

SpaceTimeBar::SpaceTimeBar(QColor color, double active, double total, bool showIdle, QWidget* parent)
    : QWidget(parent), color_(color), active_(std::max(0.0, active)), total_(std::max(0.0, total)), showIdle_(showIdle) {
    setFixedHeight(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (showIdle_) {
        // The idle part's hatching; clipped to the idle bar's rounded shape below.
        auto* hatch = new HatchPattern(this);
        QColor c = color_;
        c.setAlphaF(0.4);
        hatch->setColor(c);
        hatch->setLineWidth(1);
        hatch->setSpacing(4);
        hatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        hatch->setObjectName(QStringLiteral("idleHatch"));
    }
}

void SpaceTimeBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor track = qColor(AppColors::textPrimary());
    track.setAlphaF(0.06);
    p.setBrush(track);
    p.drawRoundedRect(rect(), 3, 3);
    const double w = width();
    if (auto* hatch = findChild<HatchPattern*>(QStringLiteral("idleHatch"))) {
        const QRect idle(0, 0, int(w * total_), height());
        QColor fill = color_;
        fill.setAlphaF(0.25);
        p.setBrush(fill);
        p.drawRoundedRect(idle, 3, 3);
        hatch->setGeometry(idle);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, idle.width(), idle.height()), 3, 3);
        hatch->setMask(platform::shapeRegion(shape));
    }
    QColor active = color_;
    active.setAlphaF(0.7);
    p.setBrush(active);
    p.drawRoundedRect(QRectF(0, 0, w * active_, height()), 3, 3);
}

SpaceTimeRowExpandable::SpaceTimeRowExpandable(Values values, QWidget* parent)
    : QWidget(parent), values_(std::move(values)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    if (!values_.isDeleted) {
        auto* chevron = usageLabel(QStringLiteral("›"), 10, AppColors::textTertiary());
        chevron->setFixedWidth(8);
        chevron->setObjectName(QStringLiteral("chevron"));
        line->addWidget(chevron);
    }
    line->addWidget(new ColorDot(values_.spaceColor, values_.isCurrent, this));
    auto* name = usageLabel(values_.spaceName, 12, values_.isDeleted ? AppColors::textTertiary() : AppColors::textPrimary(),
                       this, values_.isCurrent);
    name->setFixedWidth(80);
    line->addWidget(name);
    const bool idleShown = values_.showIdle && values_.entry.inactiveSeconds > 0;
    line->addWidget(new SpaceTimeBar(values_.spaceColor, values_.activePercentage, values_.totalPercentage, idleShown, this), 1);
    auto* time = usageLabel(UsageTracker::durationText(values_.displayTime), 11, AppColors::textSecondary());
    time->setFont(QFont(QStringLiteral("monospace"), 9));
    time->setFixedWidth(55);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(time);
    if (values_.onDelete) {
        auto* del = new QToolButton(this);
        del->setAutoRaise(true);
        del->setIcon(QIcon(QPixmap::fromImage(trashIconImage(10, devicePixelRatioF()))));
        del->setToolTip(QStringLiteral("Delete data"));
        connect(del, &QToolButton::clicked, this, [this] { values_.onDelete(); });
        line->addWidget(del);
    }
    column->addLayout(line);
    appList_ = new QWidget(this);
    appLayout_ = new QVBoxLayout(appList_);
    appLayout_->setContentsMargins(20, 6, 0, 0);
    appLayout_->setSpacing(4);
    appList_->hide();
    column->addWidget(appList_);
}

void SpaceTimeRowExpandable::rebuildApps() {
    while (QLayoutItem* item = appLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (values_.appEntries.isEmpty()) {
        appLayout_->addWidget(usageLabel(QStringLiteral("No app data yet"), 10, AppColors::textTertiary()));
        return;
    }
    for (const AppTimeEntry& app : values_.appEntries) {
        auto* row = new QWidget(appList_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new AppIconView(app.bundleID, row));
        h->addWidget(usageLabel(app.appName, 11, AppColors::textSecondary()), 1);
        h->addWidget(usageLabel(UsageTracker::durationText(app.activeSeconds), 10, AppColors::textTertiary()));
        appLayout_->addWidget(row);
    }
}

void SpaceTimeRowExpandable::mouseReleaseEvent(QMouseEvent* event) {
    if (values_.isDeleted || event->button() != Qt::LeftButton) return;
    showApps_ = !showApps_;
    if (showApps_) rebuildApps();
    appList_->setVisible(showApps_);
    if (auto* chevron = findChild<QLabel*>(QStringLiteral("chevron"))) chevron->setText(showApps_ ? QStringLiteral("⌄") : QStringLiteral("›"));
}

}  // namespace wendlow

#include "moc_SpaceTimeRowExpandable.cpp"
