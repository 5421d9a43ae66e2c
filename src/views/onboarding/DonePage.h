#pragma once

#include "views/onboarding/OnboardingView.h"
#include "views/settingskit/SettingsSection.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class QLabel;

namespace wendlow {

class KeyCaps;
class OBButton;

// The further features the last page offers, in chip order.
enum class MoreFeature { Notes, MissionControl, Automations, Setups };

namespace MoreFeatures {
QList<MoreFeature> all();
QString rawValue(MoreFeature feature);
std::optional<MoreFeature> fromRawValue(const QString& raw);
QString title(MoreFeature feature);
QString description(MoreFeature feature);
SettingsSection section(MoreFeature feature);
std::optional<WindowSettingsPage> windowPage(MoreFeature feature);
// Opens the settings window where the feature is set up.
void openInSettings(MoreFeature feature);
}  // namespace MoreFeatures

// A capsule chip naming one feature.
class FeatureChip : public QAbstractButton {
    Q_OBJECT
public:
    FeatureChip(const QString& title, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isHovering() const { return hovering_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool selected_ = false;
    bool hovering_ = false;
};

// The last page: setup is done, the two keys to remember, further features as chips.
class DonePage : public OnboardingPage {
    Q_OBJECT
public:
    explicit DonePage(std::function<void()> onComplete, QWidget* parent = nullptr);

    std::optional<MoreFeature> selected() const { return selected_; }
    void toggle(MoreFeature feature);

    // The keys each card shows (empty: "Not set").
    static QStringList switcherKeys();
    static QStringList gridKeys();
    KeyCaps* switcherCaps() const { return switcherCaps_; }
    KeyCaps* gridCaps() const { return gridCaps_; }
    QLabel* switcherNotSet() const { return switcherNotSet_; }
    QLabel* gridNotSet() const { return gridNotSet_; }
    QList<FeatureChip*> chips() const { return chips_; }
    QWidget* descriptionCard() const { return card_; }
    QLabel* descriptionTitle() const { return cardTitle_; }
    OBButton* openInSettingsButton() const { return openButton_; }
    OBButton* startButton() const { return start_; }

private:
    void refreshKeys();
    void refreshSelection();

    std::function<void()> onComplete_;
    std::optional<MoreFeature> selected_;
    KeyCaps* switcherCaps_;
    KeyCaps* gridCaps_;
    QLabel* switcherNotSet_;
    QLabel* gridNotSet_;
    QList<FeatureChip*> chips_;
    QWidget* card_;
    QLabel* cardTitle_;
    QLabel* cardText_;
    OBButton* openButton_;
    OBButton* start_;
};

}  // namespace wendlow
