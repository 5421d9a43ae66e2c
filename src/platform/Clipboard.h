#pragma once

#include <QObject>
#include <QString>

namespace wendlow::platform {

// The desktop's clipboard for plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Clears the clipboard and puts `text` on it as plain text.
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

// The clipboard of the display Qt runs on. Needs a QGuiApplication.
class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};

}  // namespace wendlow::platform
