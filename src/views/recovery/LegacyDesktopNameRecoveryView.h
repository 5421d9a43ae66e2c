#pragma once

#include "services/settings/SettingsManager.h"

#include <QMap>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace wendlow {

// The review of desktop names: a header, one row per desktop with its suggested name in an
// editable field, and the buttons "Not now" (Escape) and "Save stable mappings" (Return).
class LegacyDesktopNameRecoveryView : public QWidget {
    Q_OBJECT
public:
    using Item = SettingsManager::LegacyDesktopNameRecoveryItem;

    explicit LegacyDesktopNameRecoveryView(const QList<Item>& items, QWidget* parent = nullptr);

    // Called with every row's name, edited or not, keyed by the desktop's UUID.
    std::function<void(const QMap<QString, QString>&)> onSave;
    std::function<void()> onNotNow;

    const QList<Item>& items() const { return items_; }
    const QMap<QString, QString>& namesByUUID() const { return namesByUUID_; }

    // "Desktop 2" on the first display, "Display 2 · Desktop 1" elsewhere.
    static QString rowTitle(const Item& item);
    static QString sourceHint(Item::Source source);

    // The row's text field (tests type into it); null for an unknown UUID.
    QLineEdit* nameField(const QString& uuid) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save();
    void notNow();

    QList<Item> items_;
    QMap<QString, QString> namesByUUID_;
    QMap<QString, QLineEdit*> fields_;
};

}  // namespace wendlow
