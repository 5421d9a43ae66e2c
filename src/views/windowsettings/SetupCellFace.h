#pragma once

#include "views/common/Tone.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;

namespace wendlow {

// The face of one layout cell in a thumbnail: a tinted rounded box, the cell's app icons and,
// when there is room, its number.
class SetupCellFace : public QWidget {
    Q_OBJECT
public:
    SetupCellFace(int index, const QStringList& bundleIDs, QWidget* parent = nullptr);

    void setTone(std::optional<Tone> tone);

    // Where everything goes for a face of `size` with `appCount` apps.
    struct Geometry {
        double cornerRadius = 0;
        QList<QRectF> icons;  // one per icon drawn, left to right
        bool badge = false;
        QRectF badgeRect;
        double badgeFontSize = 0;
    };
    static Geometry geometry(const QSizeF& size, int appCount);
    // The accent: the tone's colour, else the app accent.
    static QColor toneColor(std::optional<Tone> tone);
    static void paint(QPainter& painter, const QRectF& frame, int index, const QStringList& bundleIDs,
                      const QColor& tone);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    QStringList bundleIDs_;
    std::optional<Tone> tone_;
};

}  // namespace wendlow
