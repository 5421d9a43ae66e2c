/*
 * Draws the switcher's header and its row of key hints by hand, with positions worked out from
 * font metrics instead of a layout. In the header the tab group is anchored to the right edge, the
 * clear button sits to its left and the search text takes the rest. Painting, hit testing and the
 * child widgets for assistive tools share the same rectangle functions, so a change of geometry
 * there reaches all three. Clicks and accessible actions only call the callbacks; the text, tabs
 * and selection stay as constructed.
 */
#include "views/switcher/SwitcherHeader.h"
#include "views/common/KeyText.h"

#include "views/common/AccessibleControls.h"
#include "views/common/KeyBadge.h"
#include "views/common/SymbolImages.h"
#include "views/switcher/SwitcherPalette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

namespace {

constexpr double kPadL = 14, kPadR = 10, kHeaderPadV = 10, kHeaderGap = 8;
QFont searchFont() { return SwitcherPalette::font(14); }
QFont headerPillFont() { return SwitcherPalette::font(12, 500); }

// Measured, painted and given to assistive tools as the tab's key binding, so the three cannot
// differ.
QString badgeText(PickerViewMode mode) { return keyText(QStringLiteral("⌘%1").arg(shortcutNumber(mode))); }
QFont badgeFont() { return SwitcherPalette::font(10, 500); }

// Left inset 7, name, gap 5, badge, right inset 7: a name 50 wide with a badge 20 wide makes a
// pill of 89. paintEvent repeats the 7 and the 5 when it places the texts, so they have to change
// together.
double pillWidth(PickerViewMode mode) {
    return 7 + QFontMetricsF(headerPillFont()).horizontalAdvance(rawValue(mode)) + 5 +
           QFontMetricsF(badgeFont()).horizontalAdvance(badgeText(mode)) + 7;
}

double pillHeight() { return QFontMetricsF(headerPillFont()).height() + 8; }

// The parts of the header as assistive tools see them: drawn by the header, over it, taking
// no mouse event (a click is the header's).
class HeaderSearch final : public QWidget, public AccessibleControl {
public:
    explicit HeaderSearch(SwitcherHeader* header) : QWidget(header), header_(header) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("Search"));
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::EditableText; }
    QAccessible::State accessibleState() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
    QString accessibleValue() const override { return header_->searchText(); }

private:
    // Also the Qt parent, which owns this widget. Text is read through it at each query, so no
    // copy is kept here.
    SwitcherHeader* header_;
};

class HeaderClear final : public QWidget, public AccessibleControl {
public:
    explicit HeaderClear(SwitcherHeader* header) : QWidget(header), header_(header) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("Clear search"));
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    // The action name is ignored because press is the only action offered. It ends in the same
    // callback as a click on the button.
    void doAccessibleAction(const QString&) override {
        if (header_->onClear) header_->onClear();
    }

private:
    SwitcherHeader* header_;
};

class HeaderTabs final : public QWidget, public AccessibleItemStrip {
public:
    explicit HeaderTabs(SwitcherHeader* header) : QWidget(header), header_(header) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("Tabs"));
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::PageTab; }
    int accessibleItemCount() const override { return int(header_->tabs().size()); }
    // QList::value answers an index out of range with a default-constructed mode, where operator[]
    // would not allow it.
    QString accessibleItemText(int index) const override { return rawValue(header_->tabs().value(index)); }
    // Pill rectangles are in header coordinates, so the strip's own position is taken off: with
    // the strip at x 200, a pill starting at 202.5 starts at 2.5, rounded outward to 2.
    QRect accessibleItemRect(int index) const override {
        return header_->pillRects().value(index).second.translated(-pos()).toAlignedRect();
    }
    // Gives -1 when the selected tab is not among the tabs.
    int accessibleCurrentItem() const override { return int(header_->tabs().indexOf(header_->selectedTab())); }
    void chooseAccessibleItem(int index) override {
        if (header_->onSelectTab && index >= 0 && index < header_->tabs().size())
            header_->onSelectTab(header_->tabs()[index]);
    }
    QStringList accessibleItemKeyBindings(int index) const override { return {badgeText(header_->tabs().value(index))}; }

private:
    SwitcherHeader* header_;
};

}  // namespace

SwitcherHeader::SwitcherHeader(const QString& searchText, const QList<PickerViewMode>& tabs, PickerViewMode selected,
                               bool dark, QWidget* parent)
    : QWidget(parent), searchText_(searchText), tabs_(tabs), selected_(selected), dark_(dark) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    // The order is fixed: 0 search, 1 clear, 2 tabs. The visibility lines below and placeParts()
    // address the parts by these indexes.
    parts_ = {new HeaderSearch(this), new HeaderClear(this), new HeaderTabs(this)};
    parts_[1]->setVisible(!searchText_.isEmpty());
    parts_[2]->setVisible(!tabs_.isEmpty());
    placeParts();
}

// The tab group hangs on the right edge, so a new width moves the group and the clear button and
// changes the room for the search.
void SwitcherHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

// Starts at the left padding, so it takes in the magnifying glass too. In a header 370 wide with a
// group 200 wide, the group starts at 160: the search ends at 152 without text, and at 130 with
// text, as the clear button then starts at 138. A header too narrow gives width 0, not a negative
// one.
QRectF SwitcherHeader::searchRect() const {
    const double x = kPadL;
    const double right = (searchText_.isEmpty() ? groupRect().left() : clearRect().left()) - kHeaderGap;
    return {x, 0, std::max(0.0, right - x), double(height())};
}

// Needs all three parts to exist, so the constructor calls it only after filling the list.
void SwitcherHeader::placeParts() {
    parts_[0]->setGeometry(searchRect().toAlignedRect());
    parts_[1]->setGeometry(clearRect().toAlignedRect());
    parts_[2]->setGeometry(groupRect().toAlignedRect());
}

// The taller of the tab group (pill plus 4, as in groupRect()) and the search line decides the
// height. Rounded up so that a fractional font height is not cut.
QSize SwitcherHeader::sizeHint() const {
    const double content = std::max(pillHeight() + 4, QFontMetricsF(searchFont()).height());
    return {370, int(std::ceil(content + 2 * kHeaderPadV))};
}

// 2 of padding on either side and 2 between pills: three pills of 60 give 4 + 180 + 4 = 188.
// Without tabs the gap count is held at 0, which leaves a group 4 wide for the others to align to.
QRectF SwitcherHeader::groupRect() const {
    double w = 4;
    for (PickerViewMode m : tabs_) w += pillWidth(m);
    w += 2 * std::max<qsizetype>(0, tabs_.size() - 1);
    const double h = pillHeight() + 4;
    return {width() - kPadR - w, (height() - h) / 2, w, h};
}

// Steps through the tabs with the same 2 of padding and gap that groupRect() adds up, so the last
// pill ends 2 before the group's right edge.
QList<std::pair<PickerViewMode, QRectF>> SwitcherHeader::pillRects() const {
    QList<std::pair<PickerViewMode, QRectF>> out;
    const QRectF g = groupRect();
    double x = g.left() + 2;
    for (PickerViewMode m : tabs_) {
        out.append({m, QRectF(x, g.top() + 2, pillWidth(m), pillHeight())});
        x += pillWidth(m) + 2;
    }
    return out;
}

// Computed whether or not there is text; callers check the search text before they use it.
QRectF SwitcherHeader::clearRect() const {
    const double s = 14;
    return {groupRect().left() - kHeaderGap - s, (height() - s) / 2, s, s};
}

void SwitcherHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SwitcherPalette palette{dark_};
    const double mid = height() / 2.0;

    SymbolImages::draw(p, QRectF(kPadL, mid - 6, 12, 12), QStringLiteral("magnifyingglass"), 12, 500,
                       palette.secondary());
    const double x = kPadL + 12 + kHeaderGap;
    // The invisible clear button leaves its place to the placeholder.
    const double w = (searchText_.isEmpty() ? groupRect().left() : clearRect().left()) - kHeaderGap - x;
    p.setFont(searchFont());
    const QFontMetricsF m(searchFont());
    if (searchText_.isEmpty()) {
        p.setPen(palette.secondary());
        p.drawText(QRectF(x, 0, w, height()), Qt::AlignVCenter, QStringLiteral("Search"));
    } else {
        p.setPen(palette.primary());
        // Cut at the head so the end of what was typed stays visible.
        p.drawText(QRectF(x, 0, w, height()), Qt::AlignVCenter, m.elidedText(searchText_, Qt::ElideLeft, w));
        SymbolImages::draw(p, clearRect(), QStringLiteral("xmark.circle.fill"), 14, 400, palette.secondary());
    }

    const QRectF g = groupRect();
    QPainterPath group;
    group.addRoundedRect(g, 8, 8);
    p.fillPath(group, dark_ ? QColor::fromRgbF(1, 1, 1, 0.07) : QColor::fromRgbF(0, 0, 0, 0.05));
    for (const auto& [mode, box] : pillRects()) {
        const bool on = mode == selected_;
        if (on) {
            // Filled before the pill, which covers all but a rim: moved down and grown by half a
            // pixel, the shadow keeps the pill's top edge, stands out 0.5 at the sides and 1 at
            // the bottom.
            if (!dark_) {
                QPainterPath shadow;
                shadow.addRoundedRect(box.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5), 6, 6);
                p.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.12));
            }
            QPainterPath pill;
            pill.addRoundedRect(box, 6, 6);
            p.fillPath(pill, dark_ ? QColor::fromRgbF(0.23, 0.227, 0.32) : QColor(Qt::white));
        }
        p.setFont(headerPillFont());
        p.setPen(on ? palette.primary() : palette.secondary());
        const double tw = QFontMetricsF(headerPillFont()).horizontalAdvance(rawValue(mode));
        p.drawText(QRectF(box.left() + 7, box.top(), tw + 1, box.height()), Qt::AlignVCenter, rawValue(mode));
        KeyBadge badge(badgeText(mode), dark_);
        p.setFont(badgeFont());
        p.setPen(badge.textColor());
        p.drawText(QRectF(box.left() + 7 + tw + 5, box.top(), box.right() - (box.left() + 7 + tw + 5), box.height()),
                   Qt::AlignVCenter, badgeText(mode));
    }
}

void SwitcherHeader::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // The 14-pixel button takes clicks in a 20-pixel square. The 3 extra stay within the gap of 8
    // to the tab group, so the two targets do not overlap.
    if (!searchText_.isEmpty() && clearRect().adjusted(-3, -3, 3, 3).contains(at)) {
        if (onClear) onClear();
        return;
    }
    for (const auto& [mode, box] : pillRects())
        if (box.contains(at) && onSelectTab) {
            // Returning right after the callback means no member is read once it has run.
            onSelectTab(mode);
            return;
        }
}

KeyHintsFooter::KeyHintsFooter(bool windowsTab, bool dark, QWidget* parent)
    : QWidget(parent), windowsTab_(windowsTab), dark_(dark) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    // Drawn, not laid out as labels: the hints are read out as one text.
    QStringList spoken;
    // Built from the same pairs that are painted, as "Esc close", joined by commas.
    for (const auto& [key, label] : hints(windowsTab)) spoken << key + QLatin1Char(' ') + label;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// Only the marks passed through k are rewritten by keyText(); the arrows, digits and Esc are used
// as written.
QList<std::pair<QString, QString>> KeyHintsFooter::hints(bool windowsTab) {
    const auto k = [](const char* marks) { return keyText(QString::fromUtf8(marks)); };
    if (windowsTab) return {{"↑↓", "move"}, {k("↩"), "smart arrange"}, {k("⇧↩"), "manual"}, {k("⌘↩"), "edit"}};
    return {{"↑↓", "move"}, {k("↩"), "open"}, {"1–9", "jump"}, {k("⌘↩"), "edit"}, {"Esc", "close"}};
}

QSize KeyHintsFooter::sizeHint() const {
    return {370, int(std::ceil(QFontMetricsF(SwitcherPalette::font(11)).height() + 16))};
}

void KeyHintsFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const SwitcherPalette palette{dark_};
    p.fillRect(QRectF(14, 0, width() - 28, 1), palette.hairline());
    QFont f = SwitcherPalette::font(11);
    const auto list = hints(windowsTab_);
    // Counts the 4 between a key and its label but not the gaps between hints, which `room` and
    // `spare` account for.
    const auto widthOf = [&list](const QFontMetricsF& m) {
        double w = 0;
        for (const auto& [key, label] : list) w += m.horizontalAdvance(key) + 4 + m.horizontalAdvance(label);
        return w;
    };
    // Keys written as words can outgrow the row: the hints then shrink to fit, all of them.
    const double room = width() - 28 - 6.0 * double(std::max<qsizetype>(0, list.size() - 1));
    // Five hints in a width of 370 have 370 - 28 - 4 * 6 = 318 of room. If they need 400, the
    // ratio is 0.795 and an 11-pixel font goes to 8, rounded down. Without positive room the font
    // is left alone, as the ratio would give no usable size.
    if (const double natural = widthOf(QFontMetricsF(f)); natural > room && room > 0) {
        const double ratio = room / natural;
        // QFont reports a pixel size of -1 when its size was set in points, hence the second
        // branch.
        if (f.pixelSize() > 0) f.setPixelSize(std::max(1, int(std::floor(f.pixelSize() * ratio))));
        else f.setPointSizeF(f.pointSizeF() * ratio);
    }
    const QFontMetricsF m(f);
    const double total = widthOf(m);
    // Spreads the hints over the full row: with 250 of text in 370, five hints get (342 - 250) / 4
    // = 23 between them. The lower bound of 6 matches the gap assumed in `room`.
    const double spare = std::max(6.0, (width() - 28 - total) / std::max<qsizetype>(1, list.size() - 1));
    double x = 14;
    p.setFont(f);
    const QColor keyColor = palette.secondary();
    const QColor labelColor = palette.tertiary();
    for (const auto& [key, label] : list) {
        // The 200-wide boxes only give the text space to draw in; the position moves on by the
        // measured widths.
        p.setPen(keyColor);
        p.drawText(QRectF(x, 0, 200, height()), Qt::AlignVCenter, key);
        x += m.horizontalAdvance(key) + 4;
        p.setPen(labelColor);
        p.drawText(QRectF(x, 0, 200, height()), Qt::AlignVCenter, label);
        x += m.horizontalAdvance(label) + spare;
    }
}

}  // namespace wendlow

#include "moc_SwitcherHeader.cpp"
