#include "views/windowsettings/WindowSpaceDefaultsView.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settings/kit/SettingsSegmentedControl.h"
#include "views/windowsettings/WindowGridChoicePicker.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

using tilingmenu::uiFont;

QLabel* text(const QString& value, double points, int weight, bool secondary, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setFont(uiFont(points, weight));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        label->setPalette(palette);
    }
    return label;
}

// The summary of the defaults the Space follows, on a rounded card.
class SummaryCard : public QLabel {
public:
    SummaryCard(const QString& value, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(value);
        setFont(uiFont(12));
        setContentsMargins(12 + 20, 12, 12, 12);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(card, qColor(DynamicColor::dynamic(u"FFFFFF", u"2C2C2E")));
        const QImage symbol = SymbolImages::image(QStringLiteral("arrow.triangle.branch"), 13, QFont::Normal,
                                                  qColor(AppColors::textSecondary()));
        p.drawImage(QPointF(12, (height() - symbol.height() / symbol.devicePixelRatio()) / 2), symbol);
        p.end();
        QLabel::paintEvent(event);
    }
};

}  // namespace

WindowSpaceDefaultsView::WindowSpaceDefaultsView(const SpaceTracker::SpaceInfo& space, QWidget* parent)
    : QWidget(parent), space_(space), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    WindowTilingManager& manager = WindowTilingManager::shared();
    for (auto signal : {&WindowTilingManager::spaceWindowDefaultsChanged, &WindowTilingManager::layoutListChanged,
                        &WindowTilingManager::busyChanged, &WindowTilingManager::preferredLayoutIDChanged,
                        &WindowTilingManager::gridMirroredChanged, &WindowTilingManager::arrangementModeChanged})
        connect(&manager, signal, this, &WindowSpaceDefaultsView::rebuild);
    SpaceTracker& tracker = SpaceTracker::shared();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, &WindowSpaceDefaultsView::rebuild);
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, &WindowSpaceDefaultsView::rebuild);
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, &WindowSpaceDefaultsView::rebuild);
    rebuild();
}

WindowSpaceDefaultsView::State WindowSpaceDefaultsView::state() const {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const SpaceTracker& tracker = SpaceTracker::shared();
    State state;
    state.key = WindowTilingManager::spaceKey(space_, tracker.allSpaces());
    state.error = manager.spaceDefaultsError();
    state.editable = state.key.has_value() && !state.error;
    state.stored = state.key && manager.spaceWindowDefaults().contains(*state.key);
    state.effective = state.stored ? manager.spaceWindowDefaults().value(*state.key)
                                   : SpaceWindowDefaults{manager.currentLayout().id, manager.arrangementMode()};
    state.effectiveLayout = manager.layout(state.effective.layoutID);
    state.isCurrent = tracker.currentSpaceID(space_.displayUUID) == space_.id;
    return state;
}

QString WindowSpaceDefaultsView::caption() const { return caption_ ? caption_->text() : QString(); }
QString WindowSpaceDefaultsView::summary() const { return summary_ ? summary_->text() : QString(); }
QString WindowSpaceDefaultsView::hint() const { return hint_ ? hint_->text() : QString(); }

void WindowSpaceDefaultsView::setSpecific(bool) {}
void WindowSpaceDefaultsView::chooseMode(const QString&) {}
void WindowSpaceDefaultsView::chooseLayout(const WindowGridLayout&) {}
void WindowSpaceDefaultsView::activate() {}

void WindowSpaceDefaultsView::rebuild() {
    // The old controls may be the sender of the change that led here: let them go later.
    if (content_) {
        content_->hide();
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    switch_ = nullptr;
    caption_ = summary_ = hint_ = nullptr;
    mode_ = nullptr;
    picker_ = nullptr;
    activate_ = nullptr;
    content_ = buildContent();
    layout_->addWidget(content_);
}

QWidget* WindowSpaceDefaultsView::buildContent() {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(text(QStringLiteral("Window defaults"), 13, QFont::DemiBold, false, content));
    column->addWidget(text(QStringLiteral("Choose how to arrange windows when you activate this Space’s defaults. "
                                          "Windows move only when you activate them."),
                           12, QFont::Normal, true, content));
    const State now = state();
    switch_ = new VisibleSwitchToggleStyle(QStringLiteral("Use defaults specific to this Space"), content);
    switch_->setOn(now.stored);
    switch_->setEnabled(now.editable);
    connect(switch_, &VisibleSwitchToggleStyle::toggled, this, &WindowSpaceDefaultsView::setSpecific);
    column->addWidget(switch_);
    if (now.error || !now.key) {
        caption_ = text(now.error ? *now.error
                                  : QStringLiteral("Window defaults require a desktop Space with a stable identity."),
                        11, QFont::Normal, true, content);
        column->addWidget(caption_);
    }
    column->addStretch(1);
    return content;
}

}  // namespace wendlow
