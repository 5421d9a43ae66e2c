#pragma once

#include <QObject>
#include <QString>

namespace wendlow::platform {

// The current keyboard layout, for naming keys.
class KeyboardLayout : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The text that the key with this virtual key code types without modifiers on the
    // current layout; empty when it types nothing or the layout cannot be read.
    virtual QString translate(quint16 keyCode) const = 0;
    // An identifier of the current layout (changes when the user switches layouts).
    virtual QString currentLayoutID() const = 0;
    // The current layout's XKB code ("us", "de", …) without its variant; empty when unknown.
    virtual QString currentLayoutCode() const { return {}; }
signals:
    void layoutChanged();
};

}  // namespace wendlow::platform
