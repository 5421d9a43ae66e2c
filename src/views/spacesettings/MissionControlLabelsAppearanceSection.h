#pragma once

#include "services/settings/SettingsCatalogue.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;

namespace wendlow {

class MissionControlLabelPreview;
class SettingsRow;
class SettingsSliderRow;
class SettingsSwitchRow;

// How the Space labels over the desktop overview look. Where the desktop has an overview
// of its own (`Capabilities::hasDesktopOverview`) it offers preset cards, a preview and the
// options behind "Customize", borders and the current-Space marker among them; elsewhere it
// shows the options and the preview only.
class MissionControlLabelsAppearanceSection : public QWidget {
    Q_OBJECT
public:
    explicit MissionControlLabelsAppearanceSection(QWidget* parent = nullptr);

    // The layout in use: the overview's own (presets, borders, "Below preview") or the older one.
    static bool hasDesktopOverview();
    // The three-way label style: 0 inside, 1 below (overview only), 2 filling the preview.
    static int labelStyle();
    static void setLabelStyle(int style);
    // "Custom look" or "All options".
    static QString presetRowLabel();
    // The value texts of the sliders.
    static QString opacityText(double value);
    static QString borderWidthText(double value);
    static QString fontScaleText(double value);

    bool showsAllOptions() const { return showAllOptions_; }
    void toggleAllOptions();
    QList<QWidget*> presetCards() const { return presetCards_; }
    SettingsRow* row(const QString& label) const;
    SettingsSliderRow* slider(const QString& label) const;
    QComboBox* labelStyleMenu() const { return labelStyleMenu_; }
    QPushButton* customizeButton() const { return customize_; }
    MissionControlLabelPreview* preview() const { return preview_; }

private:
    void refresh();
    void animateOptions(int fromHeight);

    bool overview_;
    bool showAllOptions_ = false;
    QList<QWidget*> presetCards_;
    QList<SettingsRow*> rows_;
    QWidget* options_ = nullptr;
    QWidget* optionsCollapse_ = nullptr;
    QPointer<QAbstractAnimation> optionsAnimation_;
    SettingsRow* presetRow_ = nullptr;
    QPushButton* customize_ = nullptr;
    QComboBox* labelStyleMenu_ = nullptr;
    MissionControlLabelPreview* preview_ = nullptr;
};

}  // namespace wendlow
