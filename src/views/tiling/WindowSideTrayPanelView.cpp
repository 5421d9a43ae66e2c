/*
 * Lays out the tray panel from top to bottom at fixed positions: title, optional sort and review
 * controls, optional introduction, the scrolling list and the finish button. The constructor does
 * nearly all the work and takes the ready measurements (frame, list and document heights, card
 * heights, scroll offset) from the layout, so those numbers must agree with the spacing used here.
 * The controls hold no state of their own to act on; they call the shared WindowSideTray.
 * Afterwards the view only paints its plate, reports its scroll offset and finds the card under a
 * point.
 */
#include "views/tiling/WindowSideTrayPanelView.h"

#include "services/core/AppColors.h"
#include "services/sidetray/WindowSideTray.h"
#include "views/common/AccessibleControls.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/tiling/WindowSideTrayCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace wendlow {

namespace {

// The size is in pixels, not points, so the text keeps its proportion to the fixed rectangles it
// is placed in. The parent owns the label.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Rounds to whole pixels at the moment of placing. The running tops below stay fractional, so
// rounding errors do not add up down the list.
QRect r(double x, double y, double w, double h) { return QRectF(x, y, w, h).toRect(); }

}  // namespace

// Children are placed from the layout's frame, not from the widget's current size, so resizing the
// view later moves none of them.
WindowSideTrayPanelView::WindowSideTrayPanelView(platform::Platform& platform, const WindowSideTrayPanelLayout& layout,
                                                 QWidget* parent)
    : QWidget(parent), platform_(platform) {
    const double W = layout.frame.width(), H = layout.frame.height();
    resize(int(W), int(H));
    setAccessibleName(QStringLiteral("Windows"));
    // Without an appearance service the accent resolves as for a light appearance.
    const bool dark = platform_.appearance && platform_.appearance->effectiveAppearanceIsDark();
    const QColor accent = qColor(AppColors::accent().resolved(dark));
    const QColor secondary(255, 255, 255, 150);
    WindowSideTray& tray = WindowSideTray::shared();

    label(QStringLiteral("Windows"), 19, QFont::Bold, Qt::white, this)->setGeometry(r(16, 9, 196, 26));
    label(QStringLiteral("Hover + number · Drag to place"), 11, QFont::Normal, secondary, this)
        ->setGeometry(r(16, 38, 196, 16));

    if (layout.tracking) {
        auto* sort = new QComboBox(this);
        sort->addItems({QStringLiteral("Group by app"), QStringLiteral("Recently used")});
        sort->setCurrentIndex(layout.sortIndex);
        sort->setAccessibleName(QStringLiteral("Sort windows"));
        sort->setGeometry(r(14, 62, 200, 26));
        // The tray is the connection's context object, so the lambda's reference is not used after
        // the tray is destroyed. QComboBox::activated reports a user's choice only, so setting the
        // index above does not call back.
        connect(sort, &QComboBox::activated, &tray, [&tray](int index) { tray.usageSortChanged(index); });
        auto* review = new QCheckBox(QStringLiteral("Review unused windows"), this);
        QFont f = review->font();
        f.setPixelSize(11);
        review->setFont(f);
        QPalette pal = review->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        review->setPalette(pal);
        review->setChecked(layout.reviewUnused);
        review->setToolTip(QStringLiteral("Windows not used for at least %1 hours. Nothing closes automatically.")
                               .arg(qint64(layout.unusedHours)));
        review->setGeometry(r(16, 92, 196, 22));
        // Connected after setChecked on purpose: toggled also fires for changes made in code, so
        // an earlier connection would report a filter change while the view is still being built.
        connect(review, &QCheckBox::toggled, &tray, [&tray](bool on) { tray.unusedFilterChanged(on); });
    }

    if (layout.introduction) {
        // Starts below whatever stands above it: the review box ends at 114 and the subtitle at
        // 54. With the 4 added below, the card's top is 136 with the usage controls and 72
        // without.
        const double t = layout.tracking ? 132 : 68;
        auto* intro = new QWidget(this);
        intro->setObjectName(QStringLiteral("introduction"));
        intro->setGeometry(r(14, t + 4, 200, 176));
        QColor fill = accent;
        fill.setAlphaF(0.18);
        // The object name confines the rule to this widget; a bare background rule would also
        // reach the labels and the button inside. HexArgb keeps the 0.18 alpha, which a plain
        // colour name would drop.
        intro->setStyleSheet(QStringLiteral("#introduction { background: %1; border-radius: 12px; }")
                                 .arg(fill.name(QColor::HexArgb)));
        label(QStringLiteral("Make room for your work"), 12, QFont::DemiBold, Qt::white, intro)
            ->setGeometry(r(12, 11, 176, 18));
        QLabel* body = label(QStringLiteral("Hover a window, then press a number to place it. Or drag it near a numbered "
                                            "center.\n\nChoose a grid below, or use ← →. Finish with Esc; windows you "
                                            "placed expand to fill the screen."),
                             11, QFont::Normal, QColor(255, 255, 255, 217), intro);
        // Wrapping has to be on before the loop below, which relies on the height of the wrapped
        // text.
        body->setWordWrap(true);
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The card keeps its height; a font with taller or wider glyphs than the one it was
        // drawn for is set a pixel at a time smaller until every line clears the button.
        const QRect bodyRect = r(12, 34, 176, 104);
        // Tries 11, 10 and 9 pixels and stops at the first that fits the 104 pixel height. If 9 is
        // still too tall the loop ends before setting 8, so the text stays at 9. The font is set
        // before measuring because heightForWidth uses the label's own.
        for (QFont f = body->font(); f.pixelSize() > 8; f.setPixelSize(f.pixelSize() - 1)) {
            body->setFont(f);
            if (body->heightForWidth(bodyRect.width()) <= bodyRect.height()) break;
        }
        body->setGeometry(bodyRect);
        auto* gotIt = new QPushButton(QStringLiteral("Got it"), intro);
        gotIt->setGeometry(r(10, 141, 180, 26));
        connect(gotIt, &QPushButton::clicked, &tray, [&tray] { tray.dismissIntroduction(); });
    }

    // The list.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the document, two levels below the scroll area, so the plate
    // painted by this view shows through behind the cards.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    PanelScrollBars::apply(scroll_, [] { return QColor(Qt::white); });
    // Measured from the bottom: the list ends 50 above the panel's lower edge, which leaves room
    // for the finish button at 42.
    scroll_->setGeometry(r(0, H - 50 - layout.listHeight, 228, layout.listHeight));
    auto* document = new QWidget;
    // A scroll area does not resize its widget by default, so this height stands. It must cover
    // what the loop below adds up: 8, then for a group 52, its card heights with 12 after each,
    // and 10. Cards past it would be cut off.
    document->resize(228, int(std::ceil(layout.documentHeight)));
    // Assistive tools read the cards as one list, the group headers as headings within it.
    setAccessibleRole(document, QAccessible::List);
    document->setAccessibleName(QStringLiteral("Windows"));
    double t = 8;
    for (const WindowSideTrayGroupLayout& group : layout.groups) {
        auto* icon = new QLabel(document);
        icon->setGeometry(r(18, t + 9, 28, 28));
        if (group.recent) {
            icon->setPixmap(QPixmap::fromImage(SymbolImages::image(QStringLiteral("clock"), 20, 500, Qt::white, 2)));
            icon->setAccessibleName(QStringLiteral("Recently used"));
        } else if (group.iconPid && platform_.workspace && platform_.appCatalog) {
            // Only the pid is known here, so the bundle ID for the icon comes from the running
            // applications. If the app has quit in the meantime, the icon stays blank and the
            // label still carries the group's name.
            for (const platform::RunningApp& a : platform_.workspace->runningApplications())
                if (a.pid == group.iconPid) icon->setPixmap(platform_.appCatalog->icon(a.bundleID).pixmap(28, 28));
            icon->setAccessibleName(group.title);
        }
        QLabel* count = label(QString::number(group.cards.size()), 13, QFont::Medium, secondary, document);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setGeometry(r(180, t + 13, 28, 20));
        // The title takes the row up to the count's digits, a pixel or two smaller before it is cut.
        const int room = 208 - count->fontMetrics().horizontalAdvance(count->text()) - 8 - 56;
        QLabel* title = label(group.title, 17, QFont::DemiBold, Qt::white, document);
        QFont titleFont = title->font();
        // Goes from 17 down to 15 at the smallest; a title still too wide then is elided below,
        // measured with the font that was settled on.
        while (titleFont.pixelSize() > 15 && QFontMetrics(titleFont).horizontalAdvance(group.title) > room)
            titleFont.setPixelSize(titleFont.pixelSize() - 1);
        title->setFont(titleFont);
        title->setGeometry(r(56, t + 11, room, 25));
        title->setText(title->fontMetrics().elidedText(group.title, Qt::ElideRight, room));
        setAccessibleRole(title, QAccessible::Heading);
        title->setAccessibleName(group.title);  // whole, as the row may cut it
        title->setAccessibleDescription(group.cards.size() == 1 ? QStringLiteral("1 window")
                                                                : QStringLiteral("%1 windows").arg(group.cards.size()));
        t += 52;
        // Remembers where the cards begin, for the guide line drawn after them.
        const double firstTop = t;
        for (int index : group.cards) {
            // The index addresses entries and cardHeights alike, so the two lists must run in
            // parallel.
            const WindowSideTrayCardEntry& entry = layout.entries[index];
            const double h = layout.cardHeights[index];
            auto* card = new WindowSideTrayCard(platform_, entry.window, entry.picture, group.recent, document);
            card->setGeometry(r(56, t, 160, h));
            cards_.append(card);
            t += h + 12;
        }
        auto* guide = new QWidget(document);
        guide->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 31);"));
        // Runs under the icon's centre (18 + 14 = 32) from the first card's top to the last one's
        // bottom. Cards of 100 and 80 advance t by 204; less the trailing gap of 12 the line is
        // 192 long. A group without cards would give -12, hence the floor at zero.
        guide->setGeometry(r(32, firstTop, 1, std::max(0.0, t - 12 - firstTop)));
        t += 10;
    }
    if (layout.entries.isEmpty()) {
        QLabel* empty = label(QStringLiteral("No unused windows to review.\nNewly observed windows need more time before "
                                             "they appear here."),
                              12, QFont::Normal, secondary, document);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The text needs 80 of height, so it sits 30 down only when the document has at least 110.
        // In one of 100 it moves up to 20 and still ends at the document's edge.
        empty->setGeometry(r(20, layout.documentHeight >= 110 ? 30 : layout.documentHeight - 80, 188, 80));
    }
    // The scroll area takes ownership of the document here, and with it of the cards and labels.
    scroll_->setWidget(document);
    // Up, Down (and Left, Right) step from card to card; Tab also reaches each close button.
    stepWithArrows(QList<QWidget*>(cards_.begin(), cards_.end()),
                   [this](int index) { scroll_->ensureWidgetVisible(cards_[index], 0, 8); });
    // Must follow setWidget: the bar's range comes from the document, and a value set earlier
    // would be clamped to an empty range.
    scroll_->verticalScrollBar()->setValue(int(std::lround(layout.scrollOffsetFromTop)));

    auto* finish = new QPushButton(QStringLiteral("Finish · Esc"), this);
    finish->setGeometry(r(16, H - 42, 196, 30));
    finish->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                         "font-weight: 600; } QPushButton:pressed { background: %2; }")
                              .arg(accent.name(), accent.darker(120).name()));
    connect(finish, &QPushButton::clicked, &tray, [&tray] { tray.finishClicked(); });
}

// The same measure the constructor restores from the layout, in whole pixels, so an offset read
// here can be handed to the next view.
double WindowSideTrayPanelView::scrollOffsetFromTop() const { return scroll_->verticalScrollBar()->value(); }

// Checks the viewport as well as the card, because a partly scrolled card keeps its full
// rectangle. With 60 pixels scrolled off the top, that hidden strip lies under the header, and a
// point there must not count as a hit. Cards do not overlap, so the first match is the answer.
WindowSideTrayCard* WindowSideTrayPanelView::cardAt(const QPoint& local) const {
    for (WindowSideTrayCard* card : cards_) {
        if (card->visibleRegion().isEmpty()) continue;
        const QPoint inCard = card->mapFrom(this, local);
        if (card->rect().contains(inCard) && scroll_->viewport()->rect().contains(scroll_->viewport()->mapFrom(this, local)))
            return card;
    }
    return nullptr;
}

void WindowSideTrayPanelView::paintEvent(QPaintEvent*) {
    // A dark HUD plate with rounded corners and a faint border.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset centres the one pixel border on whole pixels; on the bare rectangle
    // half of it would fall outside the view.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, QColor(30, 30, 34, 242));
    p.setPen(QPen(QColor(255, 255, 255, 31), 1));
    p.drawPath(shape);
}

}  // namespace wendlow

#include "moc_WindowSideTrayPanelView.cpp"
