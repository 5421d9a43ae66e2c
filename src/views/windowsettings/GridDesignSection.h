#pragma once

#include "services/windowlayout/GridStyle.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace wendlow {

class SettingsSegmentedControl;
class SettingsSliderRow;
class SettingsSwitchRow;

// One selectable look: its miniature and name.
class GridDesignCard : public QAbstractButton {
    Q_OBJECT
public:
    GridDesignCard(const QString& name, const GridStyle& style, bool selected, QWidget* parent = nullptr);
    void show(const GridStyle& style, bool selected);
    bool isSelectedLook() const { return selected_; }
    QSize sizeHint() const override { return {104, 66 + 5 + 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridStyle style_;
    bool selected_;
};

// The "Grid design" group's content: a strip of the built-in looks and "Custom", and while
// custom an editor of every property with a live preview. It stores nothing itself: it
// reads and writes the tiling manager's grid style and template.
class GridDesignSection : public QWidget {
    Q_OBJECT
public:
    explicit GridDesignSection(QWidget* parent = nullptr);

    // The value texts of the slider rows.
    static QString thicknessText(double value);
    static QString percentText(double value);
    static QString radiusText(double value);
    static QString highlightText(double value);

    // The actions of the controls.
    void chooseLook(const QString& id);
    void chooseCustom();
    void startFrom(const QString& id);
    void resetToDefault();
    // Every edit: the template becomes "custom", then the clamped copy is stored.
    void edit(const std::function<void(GridStyle&)>& change);
    // A colour from the colour dialog, taken in sRGB (white when it cannot be).
    void pickColor(const QColor& color);

    bool lightBackdrop() const { return lightBackdrop_; }
    QList<GridDesignCard*> cards() const { return cards_; }
    QString blurb() const;
    bool editorShown() const;
    SettingsSliderRow* thicknessRow() const { return thickness_; }
    SettingsSliderRow* fillRow() const { return fill_; }
    SettingsSliderRow* radiusRow() const { return radius_; }
    SettingsSliderRow* glowRow() const { return glow_; }
    SettingsSliderRow* highlightRow() const { return highlight_; }
    QColor wellColor() const;
    // The strip of cards, as wide as the whole cards that fit beside each other.
    QScrollArea* cardStrip() const { return strip_; }
    // The width of the most whole cards (at least one) that fit in `available`.
    static int wholeCardsWidth(int available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    bool lightBackdrop_ = false;
    QScrollArea* strip_ = nullptr;
    QList<GridDesignCard*> cards_;
    QLabel* blurb_;
    QWidget* editor_;
    class GridStylePreview* preview_;
    SettingsSegmentedControl* backdrop_;
    SettingsSliderRow* thickness_;
    QToolButton* well_;
    SettingsSegmentedControl* lineStyle_;
    SettingsSwitchRow* halo_;
    SettingsSliderRow* fill_;
    SettingsSliderRow* radius_;
    SettingsSliderRow* glow_;
    SettingsSliderRow* highlight_;
    SettingsSegmentedControl* badgeShape_;
    SettingsSegmentedControl* badgeSize_;
};

}  // namespace wendlow
