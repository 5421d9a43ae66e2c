#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace wendlow {

class PickerGrid;

// Chooses one Space's colour from the 18 palette colours, or resets it to the colour of its
// position. In a popover (not embedded) every choice closes it through `dismiss`; embedded
// in the Space sheet it stays and the mark moves. Reads the store on every change.
class ColorPickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 260;

    ColorPickerView(qint64 spaceID, qint64 spaceIndex, bool embedded, std::function<void()> dismiss = {},
                    QWidget* parent = nullptr);

    void selectColor(int index);
    void resetColor();

    // The swatch marked now (the chosen index, else the automatic one); none for a chosen
    // index outside the palette.
    std::optional<int> markedIndex() const;
    // The name of the palette entry the Space's colour resolves to.
    QString caption() const;
    QLabel* captionLabel() const { return caption_; }
    QList<QWidget*> swatches() const;
    QWidget* resetButton() const { return reset_; }

private:
    void refresh();

    qint64 spaceID_;
    qint64 spaceIndex_;
    bool embedded_;
    std::function<void()> dismiss_;
    PickerGrid* grid_;
    QLabel* caption_;
    QWidget* reset_;
};

}  // namespace wendlow
