/*
 * Offers the arrangement choices in a combo box whose items carry their layout id as data. The
 * list is filled at construction and again on every layoutListChanged, and each fill selects from
 * layoutID_, so the choice outlives a changed list. After construction only pick() writes
 * layoutID_ and reports it through the callback.
 */
#include "views/automations/ArrangeWindowsLayoutPicker.h"

#include "services/automations/SpaceAutomationLayouts.h"
#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace wendlow {

ArrangeWindowsLayoutPicker::ArrangeWindowsLayoutPicker(const QString& layoutID,
                                                       std::function<void(const QString&)> changed, QWidget* parent)
    : QWidget(parent), layoutID_(layoutID), changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(automationLabel(QStringLiteral("Layout"), 12, 500, qColor(AppColors::textSecondary())));
    combo_ = new QComboBox;
    combo_->setAccessibleName(QStringLiteral("Layout"));
    combo_->setFont(settingsFont(12));
    column->addWidget(combo_);
    auto* explanation = automationLabel(QStringLiteral("Opens the layout's apps that aren't open yet and puts every "
                                                       "window in its place with Smart arrange. If they are already in "
                                                       "place, nothing moves."),
                                        10, 400, qColor(AppColors::textTertiary()));
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex(), so the selection
    // made in rebuild() is never reported as a pick.
    connect(combo_, &QComboBox::activated, this, &ArrangeWindowsLayoutPicker::pick);
    connect(&WindowTilingManager::shared(), &WindowTilingManager::layoutListChanged, this,
            &ArrangeWindowsLayoutPicker::rebuild);
    rebuild();
}

void ArrangeWindowsLayoutPicker::rebuild() {
    // While this is set, pick() returns at once, so clearing and refilling the combo can't
    // overwrite layoutID_.
    rebuilding_ = true;
    combo_->clear();
    combo_->addItem(QStringLiteral("This Space's layout"), QString());
    // The separator takes index 1, so the first layout sits at index 2.
    combo_->insertSeparator(1);
    for (const WindowGridLayout& layout : layoutsUserFirst(WindowTilingManager::shared()))
        combo_->addItem(layout.title, layout.id);
    // An id that no option carries (a deleted layout) selects nothing and stays as it is.
    combo_->setCurrentIndex(combo_->findData(layoutID_));
    rebuilding_ = false;
}

void ArrangeWindowsLayoutPicker::pick(int index) {
    if (rebuilding_ || index < 0 || index >= combo_->count()) return;
    const QVariant data = combo_->itemData(index);
    // The first option passes this check: a QVariant holding an empty string is valid, while a
    // separator has no data at all.
    if (!data.isValid()) return;  // the separator
    // Needed when pick() is called directly, since the combo has not moved by itself then.
    combo_->setCurrentIndex(index);
    layoutID_ = data.toString();
    if (changed_) changed_(layoutID_);
}

QStringList ArrangeWindowsLayoutPicker::optionTitles() const {
    QStringList titles;
    for (int i = 0; i < combo_->count(); ++i) titles.append(combo_->itemText(i));
    return titles;
}

}  // namespace wendlow

#include "moc_ArrangeWindowsLayoutPicker.cpp"
