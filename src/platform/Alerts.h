#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow::platform {

enum class AlertStyle { informational, warning, critical };

// One modal question to the user.
struct Alert {
    AlertStyle style = AlertStyle::informational;
    QString message;          // the bold first line
    QString informativeText;  // the text below it
    // In order; the first is the default (Return). None given: a single "OK".
    QStringList buttons;
    // With a value the alert shows a one-line text field holding it at first.
    std::optional<QString> textField;
    QString textFieldPlaceholder;
    // A second field under the first (a name and its description); only with `textField`.
    std::optional<QString> secondTextField;
    QString secondTextFieldPlaceholder;
};

struct AlertAnswer {
    AlertAnswer() = default;
    AlertAnswer(int button, QString text = {}, QString secondText = {})
        : button(button), text(std::move(text)), secondText(std::move(secondText)) {}

    // Index into the alert's buttons (0 for the single "OK"); -1 when it was closed without
    // a choice (Escape, the window's close button).
    int button = -1;
    QString text;  // what the text field held when the alert closed; empty without one
    QString secondText;  // the same for the second field

    bool operator==(const AlertAnswer&) const = default;
};

// Modal alerts. `run` returns when the user has answered; call it on the main queue only.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual AlertAnswer run(const Alert& alert) = 0;
};

}  // namespace wendlow::platform
