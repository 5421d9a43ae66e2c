/*
 * Lays out one mark per Space in a row and paints that row into an image. The constructor does the
 * whole layout once: it builds the items, measures them, picks the run from start_ to end_ that is
 * shown and sums the width. draw() then walks the same run with the same gaps, so a change to
 * spacing in one must be made in the other. Settings and tracker are read in gather() alone; the
 * rest works from the Inputs it is given.
 */
#include "views/menubar/AllSpacesStrip.h"

#include "platform/SystemFont.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wendlow {

using platform::FontDesign;
using platform::FontSpec;

const FontSpec AllSpacesStrip::labelFont{11, 500, FontDesign::MonospacedDigits};
const FontSpec AllSpacesStrip::markerFont{10, 500, FontDesign::MonospacedDigits};
const FontSpec AllSpacesStrip::numberFont{9, 600, FontDesign::MonospacedDigits};

namespace {

QColor qcolor(const RGBColor& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 1.0f); }

}  // namespace

// Keeps its own copy of the inputs but only a reference to the metrics, which must outlive the
// strip because draw() measures with them again.
AllSpacesStrip::AllSpacesStrip(const Inputs& inputs, const platform::TextMetrics& metrics)
    : in_(inputs), metrics_(metrics) {
    // Groups: one per display in order, or one of every Space when no display is known.
    auto add = [this](const Source& s, int group, bool current) {
        Item item;
        item.spaceID = s.space.id;
        item.group = group;
        // Numbers run on across displays: after three Spaces on the first display, the second
        // display starts at 4.
        item.number = int(items_.size()) + 1;
        item.color = s.color;
        item.current = current;
        if (in_.nameLetters > 0) {
            // Lengths 1 to 5 cut the name and larger ones keep it whole: "Marketing" gives "MAR"
            // at 3 and "MARKETING" at 6.
            const QString letters = in_.nameLetters <= 5 && s.name.size() > in_.nameLetters
                                        ? s.name.left(in_.nameLetters)
                                        : s.name;
            item.letters = letters.toUpper();
        }
        items_ << item;
    };
    if (in_.displays.isEmpty()) {
        for (const Source& s : in_.spaces) add(s, 0, s.space.id == in_.currentSpaceID);
    } else {
        int group = 0;
        for (const SpaceTracker::DisplayInfo& d : in_.displays) {
            bool any = false;
            for (const Source& s : in_.spaces) {
                // Display ids are compared without regard to case. A Space whose display is not in
                // the list gets no item.
                if (s.space.displayUUID.toLower() != d.id.toLower()) continue;
                add(s, group, s.space.id == d.currentSpaceID);
                any = true;
            }
            // A display without Spaces uses up no group number.
            if (any) ++group;
        }
    }

    const bool shapes = in_.shape != AllSpacesShape::none;
    // From ten Spaces on, numbers can have two digits, so numbered marks grow from 12 to 16.
    markSize_ = in_.spaces.size() >= 10 && in_.showNumbers && shapes ? 16 : 12;
    spacing_ = shapes ? 3 : (in_.nameLetters > 0 ? 12 : 5);
    markerReserve_ = metrics_.width(QStringLiteral("+99"), labelFont) + 8;
    // An empty strip keeps its default width of 16; the code below reads items_[0] and needs at
    // least one item.
    if (items_.isEmpty()) return;

    for (Item& item : items_) {
        if (shapes) {
            item.width = markSize_;
        } else {
            item.label = QString::number(item.number);
            if (!item.letters.isEmpty()) item.label += QStringLiteral(": ") + item.letters;
            item.width = metrics_.width(item.label, labelFont);
        }
    }

    const int n = int(items_.size());
    // Several items can be current, one for each display; the first of them places the visible
    // run. It stays -1 when none is current.
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (items_[i].current) first = i;
    start_ = 0;
    end_ = n;
    // A maximum of 0 or less means no limit. Room for a "+N" marker on both sides is set aside
    // even if one side ends up hiding nothing. With marks of 12, gaps of 3 and a marker reserve of
    // 30, the reserve is 66; at a maximum of 120 three marks fit (66 + 42 = 108) and a fourth does
    // not (66 + 57 = 123).
    if (in_.maxWidth > 0) {
        const double reserve = 2 * (spacing_ + markerReserve_);
        int fit = 1;
        double used = items_[0].width;
        for (int k = 1; k < n; ++k) {
            used += gapBefore(k) + items_[k].width;
            if (reserve + used > double(in_.maxWidth)) break;
            fit = k + 1;
        }
        if (fit < n) {
            // The run starts one item before the current one and is pulled back at the end of the
            // list. With 8 items and room for 3, current index 4 shows 3 to 5, and current index 7
            // shows 5 to 7.
            start_ = std::max(0, first - 1);
            if (start_ + fit > n) start_ = n - fit;
            end_ = start_ + fit;
        }
    }
    double w = 0;
    // The first visible item has no gap before it: three marks of 12 in one group take 12 + 3 + 12
    // + 3 + 12 = 42.
    for (int i = start_; i < end_; ++i) w += (i > start_ ? gapBefore(i) : 0) + items_[i].width;
    if (hiddenBefore() > 0) w += spacing_ + markerReserve_;
    if (hiddenAfter() > 0) w += markerReserve_ + spacing_;
    width_ = std::max(16.0, w);
}

double AllSpacesStrip::imageHeight() const { return in_.shape == AllSpacesShape::none ? 18 : markSize_ + 2; }

// Needs i of at least 1, since it looks at the item before.
double AllSpacesStrip::gapBefore(int i) const {
    return items_[i].group != items_[i - 1].group ? separatorWidth : spacing_;
}

AllSpacesStrip::Inputs AllSpacesStrip::gather() {
    SettingsManager& settings = SettingsManager::shared();
    const SpaceTracker& tracker = SpaceTracker::shared();
    Inputs in;
    for (const SpaceTracker::SpaceInfo& s : tracker.allSpaces())
        in.spaces << Source{s, settings.name(s.id, s.indexOnDisplay), settings.color(s.id, s.indexOnDisplay).color()};
    in.displays = tracker.allDisplays();
    in.currentSpaceID = tracker.currentSpaceID();
    in.shape = settings.allSpacesMenuBarShape();
    in.showNumbers = settings.allSpacesShowNumbers();
    in.nameLetters = settings.allSpacesNameLetters();
    in.maxWidth = settings.allSpacesMaxWidth();
    return in;
}

QImage AllSpacesStrip::draw(double scale) const {
    if (items_.isEmpty()) {
        QImage empty(int(16 * scale), int(16 * scale), QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        empty.setDevicePixelRatio(scale);
        empty.setText(QStringLiteral("template"), QStringLiteral("true"));
        return empty;
    }
    const double h = imageHeight();
    // Rounded up so that a fractional width loses no pixels. The pixel ratio is set before the
    // painter starts, so all drawing below is in points.
    QImage image(int(std::ceil(width_ * scale)), int(std::ceil(h * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Centres the text in its box and in the image height, and returns the text's width so that
    // the leading marker can advance x.
    auto drawText = [&](const QString& text, const FontSpec& font, const QColor& color, double x, double boxWidth) {
        const double w = metrics_.width(text, font);
        const double th = metrics_.lineHeight(font);
        p.setFont(platform::systemFont(font));
        p.setPen(color);
        p.drawText(QRectF(x + (boxWidth - w) / 2, (h - th) / 2, w, th), Qt::AlignCenter, text);
        return w;
    };
    const QColor marker = QColor::fromRgbF(1, 1, 1, 0.6f);
    double x = 0;
    if (hiddenBefore() > 0) {
        const QString text = QStringLiteral("+%1").arg(hiddenBefore());
        x = drawText(text, markerFont, marker, 0, metrics_.width(text, markerFont)) + spacing_;
    }
    for (int i = start_; i < end_; ++i) {
        const Item& item = items_[i];
        if (i > start_) {
            if (item.group != items_[i - 1].group) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                // The 19-point separator is 10 of space, a dot of 4 and 5 more of space.
                p.drawEllipse(QRectF(x + 10, (h - 4) / 2, 4, 4));
                x += separatorWidth;
            } else {
                x += spacing_;
            }
        }
        const QColor fill = qcolor(item.color);
        switch (in_.shape) {
        case AllSpacesShape::circles: {
            const QRectF mark(x, (rowHeight() - markSize_) / 2, markSize_, markSize_);
            p.setPen(Qt::NoPen);
            p.setBrush(item.current ? fill : QColor(Qt::white));
            p.drawEllipse(mark);
            if (item.current) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::white, 1.5));
                // Inset by half the pen width, which keeps the ring inside the filled circle.
                p.drawEllipse(mark.adjusted(0.75, 0.75, -0.75, -0.75));
            }
            break;
        }
        case AllSpacesShape::rectangles: {
            const QRectF mark = QRectF(x, 0, item.width, rowHeight()).adjusted(1, 1, -1, -1);
            p.setPen(Qt::NoPen);
            p.setBrush(item.current ? fill : QColor(Qt::white));
            p.drawRoundedRect(mark, 3, 3);
            if (item.current) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::white, 1));
                p.drawRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            }
            break;
        }
        case AllSpacesShape::none: {
            // Without letters only the current Space gets a background; with letters every label
            // does, and the current one is nearly opaque.
            if (in_.nameLetters > 0 || item.current) {
                // Between neighbours in a group, 4 on each side leaves 4 of the 12-point gap free.
                // The first label and one after a separator reach only 2 to the left.
                const double pad = i == start_ ? 2 : (item.group == items_[i - 1].group ? 4 : 2);
                const double opacity = item.current && in_.nameLetters > 0 ? 0.9 : 0.25;
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgbF(1, 1, 1, float(opacity)));
                p.drawRoundedRect(QRectF(x - pad, 1.5, item.width + pad + 4, 15), 4, 4);
            }
            break;
        }
        }
        if (in_.shape == AllSpacesShape::none) {
            // Dark text is for the nearly opaque white background; on the faint one the text stays
            // white.
            const QColor color = item.current && in_.nameLetters > 0 ? QColor::fromRgbF(0.2f, 0.2f, 0.2f) : Qt::white;
            drawText(item.label, labelFont, color, x, item.width);
        } else if (in_.showNumbers) {
            drawText(QString::number(item.number), numberFont, item.current ? Qt::white : Qt::black, x, item.width);
        }
        x += item.width;
    }
    if (hiddenAfter() > 0) {
        x += spacing_;
        const QString text = QStringLiteral("+%1").arg(hiddenAfter());
        drawText(text, markerFont, marker, x, metrics_.width(text, markerFont));
    }
    return image;
}

}  // namespace wendlow
