/*
 * Keeps one Shortcut name in step between a menu button and a text field, and reports each change
 * through a callback. name_ is the value that counts: typing and menu choices both write it first
 * and then call refresh(), which redraws the button title, the error line and the menu. The shared
 * catalogue's signals lead to the same refresh(), so a listing started from another place shows up
 * here as well.
 */
#include "views/automations/ShortcutSelectionField.h"

#include "services/automations/LocalShortcutsCatalog.h"
#include "services/core/AppColors.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace wendlow {

ShortcutSelectionField::ShortcutSelectionField(const QString& name, std::function<void(const QString&)> changed,
                                               QWidget* parent)
    : QWidget(parent), name_(name), changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    button_ = new QToolButton;
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("square.stack.3d.up"), 12, 400,
                                                                  qColor(AppColors::textPrimary()), 2.0))));
    button_->setFont(settingsFont(12));
    button_->setFixedHeight(32);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_->setAutoRaise(true);
    menu_ = new QMenu(button_);
    button_->setMenu(menu_);
    column->addWidget(button_);

    field_ = new QLineEdit(name_);
    field_->setPlaceholderText(QStringLiteral("Or enter a Shortcut name"));
    field_->setAccessibleName(QStringLiteral("Shortcut Name"));
    field_->setFont(settingsFont(12));
    // textEdited fires for typing but not for setText(), so setName() does not come back through
    // here and report the same change twice.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        name_ = text;
        refresh();
        if (changed_) changed_(name_);
    });
    column->addWidget(field_);

    error_ = automationLabel(QString(), 10, 400, qColor(AppColors::textTertiary()));
    column->addWidget(error_);

    LocalShortcutsCatalog& catalog = LocalShortcutsCatalog::shared();
    connect(&catalog, &LocalShortcutsCatalog::namesChanged, this, &ShortcutSelectionField::refresh);
    connect(&catalog, &LocalShortcutsCatalog::isLoadingChanged, this, &ShortcutSelectionField::refresh);
    connect(&catalog, &LocalShortcutsCatalog::errorChanged, this, &ShortcutSelectionField::refresh);
    // Gives the button, error line and menu a first state before any listing starts, from whatever
    // the catalogue already holds.
    refresh();
    // Lists again on each showing until one listing has succeeded.
    if (!catalog.hasLoaded()) catalog.load();
}

// Used by the menu's entries and open to callers. It runs the callback even when the name is the
// same as before, so a callback must not call setName() again unconditionally.
void ShortcutSelectionField::setName(const QString& name) {
    name_ = name;
    field_->setText(name);
    refresh();
    if (changed_) changed_(name_);
}

QString ShortcutSelectionField::menuTitle() const { return button_->text(); }

void ShortcutSelectionField::refresh() {
    button_->setText(name_.isEmpty() ? QStringLiteral("Choose a Shortcut") : name_);
    const std::optional<QString>& error = LocalShortcutsCatalog::shared().error();
    // The label is hidden when there is no error, so it takes up no room in the column.
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    rebuildMenu();
}

// Starts from an empty menu on each call, so entries never pile up. Loading takes precedence over
// names, which means a refresh replaces the earlier list with the loading line until it ends.
void ShortcutSelectionField::rebuildMenu() {
    menu_->clear();
    LocalShortcutsCatalog& catalog = LocalShortcutsCatalog::shared();
    if (catalog.isLoading()) {
        menu_->addAction(QStringLiteral("Loading Shortcuts\u2026"))->setEnabled(false);
    } else if (!catalog.names().isEmpty()) {
        // The name is copied into the handler, because the catalogue's list may be replaced before
        // the entry is chosen.
        for (const QString& name : catalog.names())
            connect(menu_->addAction(name), &QAction::triggered, this, [this, name] { setName(name); });
    } else {
        menu_->addAction(QStringLiteral("No Shortcuts found"))->setEnabled(false);
    }
    menu_->addSeparator();
    // Added in all three states, so a failed or empty listing can be tried again.
    connect(menu_->addAction(QStringLiteral("Refresh List")), &QAction::triggered, this,
            [] { LocalShortcutsCatalog::shared().load(); });
}

// An idle catalogue without names gives "No Shortcuts found (disabled)", an empty string for the
// separator, and "Refresh List".
QStringList ShortcutSelectionField::menuItems() const {
    QStringList items;
    for (QAction* action : menu_->actions())
        items.append(action->isSeparator() ? QString() : action->text() + (action->isEnabled() ? "" : " (disabled)"));
    return items;
}

}  // namespace wendlow

#include "moc_ShortcutSelectionField.cpp"
