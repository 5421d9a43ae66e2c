/*
 * Passes plain text to and from Qt's clipboard; without a clipboard, writing does nothing and
 * reading gives an empty string.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace wendlow::platform {

void QtClipboard::setText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(text);
}

QString QtClipboard::text() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

}  // namespace wendlow::platform
