#pragma once

#include "platform/TextMetrics.h"
#include "services/core/RGBColor.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsCatalogue.h"

#include <QImage>
#include <QList>
#include <QString>

namespace wendlow {

// The strip of all Spaces the status item can show: one mark per Space, grouped by display,
// within a maximum width. The layout is widget-free; drawing it makes the image.
class AllSpacesStrip {
public:
    struct Source {
        SpaceTracker::SpaceInfo space;
        QString name;
        RGBColor color;
    };
    struct Inputs {
        QList<Source> spaces;  // allSpaces, in order
        QList<SpaceTracker::DisplayInfo> displays;
        qint64 currentSpaceID = 0;
        AllSpacesShape shape = AllSpacesShape::circles;
        bool showNumbers = false;
        qint64 nameLetters = 0;
        qint64 maxWidth = 0;
    };
    struct Item {
        qint64 spaceID = 0;
        int group = 0;
        int number = 1;
        RGBColor color;
        bool current = false;
        QString letters;
        QString label;  // the text of a label mark
        double width = 0;
    };

    static constexpr double separatorWidth = 19;
    static const platform::FontSpec labelFont;
    static const platform::FontSpec markerFont;
    static const platform::FontSpec numberFont;

    AllSpacesStrip(const Inputs& inputs, const platform::TextMetrics& metrics);
    // From the space tracker and the settings store.
    static Inputs gather();

    bool isEmpty() const { return items_.isEmpty(); }
    const QList<Item>& items() const { return items_; }
    double markSize() const { return markSize_; }
    double rowHeight() const { return markSize_ + 2; }
    double imageHeight() const;
    double spacing() const { return spacing_; }
    double markerReserve() const { return markerReserve_; }
    int start() const { return start_; }
    int end() const { return end_; }
    int hiddenBefore() const { return start_; }
    int hiddenAfter() const { return int(items_.size()) - end_; }
    double width() const { return width_; }

    // The image at `scale` device pixels per point; not a template, except the empty strip.
    QImage draw(double scale = 2.0) const;

private:
    double gapBefore(int i) const;

    Inputs in_;
    const platform::TextMetrics& metrics_;
    QList<Item> items_;
    double markSize_ = 12;
    double spacing_ = 3;
    double markerReserve_ = 0;
    int start_ = 0;
    int end_ = 0;
    double width_ = 16;
};

}  // namespace wendlow
