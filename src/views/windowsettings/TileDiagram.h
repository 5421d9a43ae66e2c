#pragma once

#include "views/common/Tone.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace wendlow {

// A small drawing of a grid layout's cells: the first cell strong, the others light.
class TileDiagram : public QWidget {
    Q_OBJECT
public:
    explicit TileDiagram(QWidget* parent = nullptr);

    void setFractions(const QList<QRectF>& fractions);
    const QList<QRectF>& fractions() const { return fractions_; }
    void setShowsNumbers(bool shows);
    // The tone of the page it is on; none outside the settings pages.
    void setTone(std::optional<Tone> tone);

    // Where cell `fraction` is drawn in a frame of `size`: inset 2 pt, never negative.
    static QRectF cellRect(const QRectF& fraction, const QSizeF& size);
    // The fill opacity of the cell at `index`.
    static double cellOpacity(int index) { return index == 0 ? 0.85 : 0.4; }
    // The tint: the tone's colour, else the app accent.
    static QColor tint(std::optional<Tone> tone);
    static void paint(QPainter& painter, const QRectF& frame, const QList<QRectF>& fractions, bool showsNumbers,
                      const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRectF> fractions_;
    bool showsNumbers_ = false;
    std::optional<Tone> tone_;
};

}  // namespace wendlow
