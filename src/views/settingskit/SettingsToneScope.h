#pragma once

#include "views/common/Tone.h"

#include <QWidget>

#include <optional>

namespace wendlow {

// Gives everything inside it the page's tone: kit widgets read it through
// SettingsEnvironment, and Qt's own controls inside take the tone colour as their
// highlight and accent.
class SettingsToneScope : public QWidget {
    Q_OBJECT
public:
    SettingsToneScope(std::optional<Tone> tone, QWidget* content, QWidget* parent = nullptr);

    std::optional<Tone> tone() const { return tone_; }
    QWidget* content() const { return content_; }
    // Resolves the tone colour again (after an appearance change).
    void refreshColors();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::optional<Tone> tone_;
    QWidget* content_;
};

}  // namespace wendlow
