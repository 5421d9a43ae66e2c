#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace wendlow {

// The Shortcut name of a "Run Shortcut" action: a menu of the user's Shortcuts (the shared
// catalogue, listed on first showing until one listing succeeds) and a field for typing any
// name. A failed listing shows its text under the field.
class ShortcutSelectionField : public QWidget {
    Q_OBJECT
public:
    ShortcutSelectionField(const QString& name, std::function<void(const QString&)> changed,
                           QWidget* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    // The menu's items as shown now ("" for a separator), and whether each is enabled.
    QStringList menuItems() const;
    QMenu* menu() const { return menu_; }
    QLineEdit* textField() const { return field_; }
    QLabel* errorLabel() const { return error_; }
    QString menuTitle() const;

private:
    void refresh();
    void rebuildMenu();

    QString name_;
    std::function<void(const QString&)> changed_;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace wendlow
