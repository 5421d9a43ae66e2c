/*
 * Holds the help texts and builds the sheet that shows them for one settings section. The
 * HelpSheet constructor gets the entries from helpItems and their gap from helpItemSpacing, wraps
 * each entry in a HelpItem and stacks these in a scroll area below a fixed header. Badges ask for
 * their colours at each paint, while labels and palettes take theirs once, when they are built.
 * The section is set at construction and does not change, so another section needs another sheet.
 */
#include "views/settings/HelpSheet.h"
#include "views/common/KeyText.h"

#include "services/core/AppColors.h"
#include "services/core/ProductInfo.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SymbolView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Shown for both the Spaces and the Automations section, in list order. Texts that name keys by
// symbol, such as ⌘ or ⌥, go through keyText, and a new text with such symbols needs the same. The
// Tray entry takes the page name from rawValue, so the text follows the name used for that page.
QList<HelpItemText> spacesItems() {
    return {
        {QStringLiteral("textformat"), QStringLiteral("Names, colors and icons"),
         QStringLiteral("Give each Space a name, a color and an icon under Your Spaces. They show in the system tray, "
                        "the Quick Switcher and the Space views.")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("Quick Switcher"),
         keyText(QStringLiteral("Open it with its shortcut, type a few letters and press Return to jump to a Space. ⌘1 and "
                        "⌘2 switch between the Spaces and Windows tabs. ⌘Return on a Space opens its page, where you "
                        "change name, color, icon and the default layout."))},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("Jump back"),
         QStringLiteral("A shortcut takes you back to the Space you were on before. Set it on the Shortcuts tab.")},
        {QStringLiteral("keyboard"), QStringLiteral("Shortcuts"),
         keyText(QStringLiteral("The Shortcuts tab sets the key that opens the Quick Switcher. You can add more than one. A "
                        "shortcut like ⌥Space or ⌃Tab works well and rarely clashes with system shortcuts."))},
        {QStringLiteral("bolt"), QStringLiteral("Automations"),
         QStringLiteral("Actions Wendlow runs for you when you switch Spaces. Create one under Spaces, Automations, "
                        "then assign it to Spaces. On Enter runs when you arrive, On Exit when you leave, and On "
                        "Click only when you press its play button. Actions can launch an app, open a folder or run "
                        "a shell command. Add the reverse On Exit for anything you switch on when entering, for "
                        "example Do Not Disturb on and off. Some actions may ask the system for permission the first "
                        "time; that is a one-time prompt.")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("Keep Spaces in order"),
         QStringLiteral("Wendlow numbers your Spaces in the order your desktop lists its workspaces. If your desktop "
                        "can reorder workspaces by recent use, turn that off in its settings. Otherwise your Spaces "
                        "move around and the numbers stop matching.")},
        {QStringLiteral("menubar.rectangle"), QStringLiteral("Tray"),
         QStringLiteral("Choose how the current Space shows in the system tray, under ") +
             rawValue(SpaceSettingsPage::MenuBar) + QStringLiteral(".")},
    };
}

// The figures in these texts, such as 30 / 40 / 30 or the 2 recently used layouts, are plain words
// and not read from the settings, so they have to be edited by hand when the behaviour they
// describe changes. As in spacesItems, the entries with key symbols go through keyText.
QList<HelpItemText> windowsItems() {
    return {
        {QStringLiteral("rectangle.split.3x3"), QStringLiteral("Arrange"),
         QStringLiteral("The Window tiling switch pauses everything on this page. Gap sets the space between windows, "
                        "and Three columns picks 30 / 40 / 30 or 25 / 50 / 25. Smart arrange places all windows of the "
                        "current Space. Press it again and the arrangement always changes; if nothing else differs, "
                        "two windows swap places. Movement is Glide (the default, you see the windows slide) or "
                        "Instant. Learn app positions remembers where you put each app. Place new windows moves a new "
                        "window into the cell the layout gives that app.")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("Layouts"),
         QStringLiteral("A layout is a grid, the apps in its cells and the Spaces it is used on. The list shows them "
                        "By Space or as All layouts. The grid toolbar shows the layout of the current Space, up to 2 "
                        "recently used layouts and an All layouts list, plus a pen that opens these settings. The "
                        "Quick Switcher Windows tab shows This space and recent, and one All layouts row. If you save "
                        "the current windows as a layout, it is named after its apps.")},
        {QStringLiteral("hand.draw"), QStringLiteral("Dragging"),
         keyText(QStringLiteral("Drag a window by its title bar and drop targets appear. Choose on the Dragging tab whether "
                        "you tap ⌘ or hold a key to show them, and whether you drop onto screen zones or onto your "
                        "grid. Esc cancels. The same tab can show a bar of Spaces while you drag, so you can move the "
                        "window to another Space."))},
        {QStringLiteral("keyboard"), QStringLiteral("Shortcuts"),
         keyText(QStringLiteral("Window shortcuts need ⌘ or ⌃. Turn them on at the top of the Shortcuts tab, then record one "
                        "per window action or position."))},
        {QStringLiteral("keyboard"), QStringLiteral("The grid"),
         keyText(QStringLiteral("Open it with its shortcut on the Shortcuts tab. Click a cell's number to pick a window by "
                        "name, or drag a window onto the cell. The Pick windows switch turns the number click on or "
                        "off. ⌘ switches between placing windows and editing the grid. Shift swaps two windows. The "
                        "shortcut Send window to a cell sends the front window to its cell, or to the next free cell, "
                        "or swaps it with the window that is there."))},
        {QStringLiteral("hand.raised"), QStringLiteral("Moving windows"),
         QStringLiteral("Moving other apps' windows needs a window manager that lets apps move them (one that follows "
                        "the EWMH conventions); no extra permission is asked for.")},
    };
}

// These entries have no symbol, so HelpItem draws them without a badge. The line feeds in the
// second one survive as line breaks because the labels show plain text.
QList<HelpItemText> timeTrackingItems() {
    return {
        {std::nullopt, QStringLiteral("Time Tracking"),
         QStringLiteral("Tracks how much time you spend in each space. Great for freelancers tracking client work or "
                        "understanding your work patterns.")},
        {std::nullopt, QStringLiteral("Active vs Inactive"),
         QStringLiteral("• Active: You're using keyboard or mouse\n• Inactive: No input for the set threshold\n"
                        "• Screen locked = automatically inactive")},
        {std::nullopt, QStringLiteral("Sessions"),
         QStringLiteral("Create named sessions to track time for specific tasks or projects. Start/stop sessions "
                        "manually.")},
        {std::nullopt, QStringLiteral("Export"),
         QStringLiteral("Export your time data to CSV for billing, invoices, or analysis in spreadsheet apps.")},
    };
}

// Gives only the host, without scheme or path, for use inside a sentence. QUrl finds a host only
// if the constant includes a scheme; without one the result is empty and the About text would name
// no site.
QString websiteDomain() { return QUrl(QString::fromLatin1(product::website)).host(); }

// Looks the tone up at each call. Being a plain function, it can be handed to a Badge as its tint
// and also be used inside the fill function of the header badge.
QColor toneColorNow() { return qColor(toneAccent(currentSettingsTone())); }

// A symbol centred on a rounded square filled with `fill`.
class Badge : public QWidget {
public:
    // Takes functions instead of colours so that a badge stores no colour that could go stale.
    // Both must be callable, as paintEvent calls them without a check.
    Badge(const QString& symbol, int size, double radius, double points, int weight, std::function<QColor()> tint,
          std::function<QColor()> fill)
        : symbol_(symbol), radius_(radius), points_(points), weight_(weight), tint_(std::move(tint)),
          fill_(std::move(fill)) {
        setFixedSize(size, size);
    }

protected:
    // The fill goes first because the symbol is drawn over it. The corners outside the rounded
    // shape stay unpainted and show the parent's background, and a repaint is enough to pick up a
    // changed colour.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.fillPath(shape, fill_());
        SymbolImages::draw(p, QRectF(rect()), symbol_, points_, weight_, tint_());
    }

private:
    QString symbol_;
    double radius_, points_;
    int weight_;
    std::function<QColor()> tint_, fill_;
};

// The round close button of the header.
class HelpCloseButton : public QAbstractButton {
public:
    // The button shows no text, so the accessible name is what a screen reader can announce.
    // Without a focus policy it never takes the keyboard focus; the keyboard way out is Escape,
    // which QDialog handles itself.
    HelpCloseButton() {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Close"));
    }

protected:
    // QAbstractButton leaves painting to its subclasses, so the whole look is drawn here. It is
    // the same whether the button is idle, hovered or pressed.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.06f));
        p.drawEllipse(QRectF(rect()));
        SymbolImages::draw(p, QRectF(rect()), QStringLiteral("xmark"), 11, 600, qColor(AppColors::textTertiary()));
    }
};

// Makes a wrapping label with a fixed font and colour. Plain text is set explicitly because QLabel
// otherwise guesses the format and could read a text with tags as rich text. The dynamic colour is
// resolved here, once, into the label's own palette.
QLabel* textLabel(const QString& s, double points, int weight, const DynamicColor& color) {
    auto* label = new QLabel(s);
    label->setFont(settingsFont(points, weight));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, qColor(color));
    label->setPalette(pal);
    return label;
}

}  // namespace

// The switch has no default case, so a compiler can warn when a new section is added without help.
// The empty list at the end covers values that match no case; the sheet then shows only its
// header.
QList<HelpItemText> helpItems(SettingsSection section) {
    switch (section) {
    case SettingsSection::Spaces:
    case SettingsSection::Automations:
        return spacesItems();
    case SettingsSection::Windows:
        return windowsItems();
    case SettingsSection::Workspaces:
        return {{std::nullopt, QStringLiteral("Workspaces"),
                 QStringLiteral("A workspace is what one Space holds: its layout, apps, automations and notes. This "
                                "page only shows them together. Click a line to change that part where it lives.")}};
    case SettingsSection::Notes:
        return {{std::nullopt, QStringLiteral("Notes"),
                 QStringLiteral("Preview all notes, assign them to a Space, and recover notes whose Space no longer "
                                "exists. Deleted notes stay in Trash for 30 days.")}};
    case SettingsSection::TimeTracking:
        return timeTrackingItems();
    case SettingsSection::Settings:
        return {
            {std::nullopt, QStringLiteral("Startup and appearance"),
             QStringLiteral("Start Wendlow at login and choose light, dark or the system setting.")},
            {std::nullopt, QStringLiteral("Backup"),
             QStringLiteral("Export saves your Space names, colors, icons, shortcuts, automations, preferences and "
                            "templates to a file. Import restores them, for example on another computer.")},
        };
    // The address and the site come from the product constants, so a change there reaches this
    // text without an edit here.
    case SettingsSection::About:
        return {
            {std::nullopt, QStringLiteral("What is Wendlow?"),
             QStringLiteral("Wendlow lets you quickly switch between your desktop's Spaces (its workspaces) using "
                            "keyboard shortcuts. Name your spaces, track time, and automate actions.")},
            {std::nullopt, QStringLiteral("Need Help?"),
             QStringLiteral("Contact ") + QString::fromLatin1(product::supportEmail) + QStringLiteral(" or visit ") +
                 websiteDomain() + QStringLiteral(" for guides and FAQs.")},
        };
    }
    return {};
}

// The sections whose entries carry badges get the wider gap of 18, the text-only ones 16. If a
// section gains or loses its symbols in helpItems, its place here should change with it.
int helpItemSpacing(SettingsSection section) {
    switch (section) {
    case SettingsSection::Spaces:
    case SettingsSection::Windows:
    case SettingsSection::Automations:
        return 18;
    default:
        return 16;
    }
}

// Keeps a copy of the entry, so text() stays valid after the list from helpItems is gone.
HelpItem::HelpItem(const HelpItemText& t, QWidget* parent) : QWidget(parent), text_(t) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // Without a symbol no placeholder is added, so the title starts at the left edge. With one,
    // the badge stays at the top beside the title however long the paragraph grows.
    if (t.icon)
        line->addWidget(new Badge(*t.icon, 26, 6, 12, 500, [] { return qColor(AppColors::textSecondary()); },
                                  [] { return QColor::fromRgbF(1, 1, 1, 0.06f); }),
                        0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(textLabel(t.title, 13, 600, AppColors::textPrimary()));
    QLabel* description = textLabel(t.description, 12, 400, AppColors::textSecondary());
    column->addWidget(description);
    // The stretch gives the column all the width the badge leaves. In the sheet that is 440 - 2 ×
    // 20 for the margins, less 26 for the badge and 12 for the gap: 362 pixels, or less when a
    // scroll bar takes room.
    line->addLayout(column, 1);
}

HelpSheet::HelpSheet(SettingsSection section, QWidget* parent) : QDialog(parent), section_(section) {
    // headerTitle reads section_, which the initialiser list has already set.
    setWindowTitle(headerTitle());
    // Blocks input to the parent window while the sheet is open, but not to unrelated windows of
    // the app.
    setWindowModality(Qt::WindowModal);
    // The size does not depend on the section, so a long list has to scroll and a short one leaves
    // empty space below.
    setFixedSize(sheetSize, sheetSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The scroll bar too takes the sheet's colours, so it follows the appearance.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        pal.setColor(role, qColor(AppColors::cardBackground()));
    pal.setColor(QPalette::Mid, qColor(AppColors::border()));
    // Child widgets inherit these roles unless they set their own, which is how the colours reach
    // the scroll area.
    setPalette(pal);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QWidget;
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(20, 16, 20, 16);
    headerLine->setSpacing(10);
    headerLine->addWidget(new Badge(icon(section), 28, 7, 13, 600, toneColorNow, [] {
        QColor c = toneColorNow();
        c.setAlphaF(0.15f);
        return c;
    }));
    headerLine->addWidget(textLabel(headerTitle(), 15, 600, AppColors::textPrimary()));
    // Takes up the free width, which pushes the close button to the right edge.
    headerLine->addStretch(1);
    auto* close = new HelpCloseButton;
    // HelpCloseButton is local to this file, so the header can only hold it as a plain QWidget.
    close_ = close;
    // Ends the dialog by the same route as Escape, so a caller sees the same result for both.
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    headerLine->addWidget(close);
    stack->addWidget(header);

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain QWidget paints no background by itself; with this set, the Window colour below fills
    // its single pixel of height and becomes the line.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, qColor(AppColors::border()));
    divider->setPalette(dividerPalette);
    stack->addWidget(divider);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the content as wide as the viewport, so the paragraphs wrap to it and grow downwards.
    // This is also why the horizontal scroll bar can be off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* items = new QVBoxLayout(content_);
    items->setContentsMargins(20, 20, 20, 20);
    items->setSpacing(helpItemSpacing(section));
    for (const HelpItemText& item : helpItems(section)) items->addWidget(new HelpItem(item));
    // Takes the spare height when the entries do not fill the view. Without it a section with one
    // entry, such as Notes, would have that entry stretched over the whole area.
    items->addStretch(1);
    // The scroll area becomes the owner of the content, which lives as long as the sheet. The
    // content's layout has to be in place before this call, or the content may not show.
    scroll->setWidget(content_);
    // The header and the divider keep their own heights, and the scroll area gets the rest.
    stack->addWidget(scroll, 1);
}

// Also used for the window title, so the title and the visible header cannot differ.
QString HelpSheet::headerTitle() const { return rawValue(section_); }

// Searches the content by type, which relies on HelpItem having Q_OBJECT. The entries come in the
// order of helpItems, since they are added in that order and nothing raises or lowers them.
QList<HelpItem*> HelpSheet::items() const { return content_->findChildren<HelpItem*>(); }

}  // namespace wendlow

#include "moc_HelpSheet.cpp"
