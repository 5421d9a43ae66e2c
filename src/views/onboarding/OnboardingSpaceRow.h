#pragma once

#include "services/core/SpaceTracker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace wendlow {

// One Space on the Spaces page: its number on a tile in its colour (a click opens the
// palette), a field that names it, and "you are here" on the current one. A typed name is
// stored on Return or when the field is left (Tab, a click anywhere else, the row going away),
// unless it is still the name shown when the row appeared.
class OnboardingSpaceRow : public QWidget {
    Q_OBJECT
public:
    OnboardingSpaceRow(const SpaceTracker::SpaceInfo& space, int myIndex, QWidget* parent = nullptr);
    ~OnboardingSpaceRow() override;

    const SpaceTracker::SpaceInfo& space() const { return space_; }
    int myIndex() const { return myIndex_; }
    // The page's focus index changed: the row whose index it is takes the focus.
    void focusIndexChanged(std::optional<int> index);

    QLineEdit* nameField() const { return field_; }
    QAbstractButton* tile() const { return tile_; }
    QLabel* hereLabel() const { return here_; }
    QWidget* palette() const { return palette_; }
    bool isPaletteShown() const;
    void togglePalette();
    // Picks palette entry `index` for the Space; the palette stays open.
    void pickColor(int index);
    // The palette entry with the ring, none when no colour was chosen.
    std::optional<int> ringedSwatch() const;
    QColor spaceColor() const;

    // Stores the typed name unless it is still the name loaded when the row appeared.
    void saveName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sees the app's mouse presses while the field has the focus.
    class ClickWatcher : public QObject {
    public:
        ClickWatcher(QLineEdit* field, QObject* parent) : QObject(parent), field(field) {}
        bool eventFilter(QObject* watched, QEvent* event) override;
        QLineEdit* field;
    };

    void refreshHere();

    SpaceTracker::SpaceInfo space_;
    int myIndex_;
    QString loadedName_;
    QAbstractButton* tile_;
    QLineEdit* field_;
    ClickWatcher* clicks_ = nullptr;
    QLabel* here_;
    QPointer<QWidget> palette_;
};

}  // namespace wendlow
