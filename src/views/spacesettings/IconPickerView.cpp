/*
 * Builds the icon chooser for one Space, and the picture tile its Custom tab uses. The search
 * text, the selected tab and the list of picture names decide what is shown; rebuildContent
 * discards the old tiles and makes new ones from them. A click on a tile writes the icon to the
 * shared SettingsManager as one string, where a prefix tells the kinds apart: "emoji:", "custom:",
 * or none for a symbol. Picture files go through CustomIconStore, while customImages_ holds their
 * names in memory. Marks are worked out from currentIcon_, which keeps the value given to the
 * constructor.
 */
#include "views/spacesettings/IconPickerView.h"

#include "services/core/AppColors.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceIcon.h"
#include "services/settings/SpaceIconSearch.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/spacesettings/PickerGrid.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wendlow {

using tilingmenu::PaintedButton;
using tilingmenu::uiFont;

namespace {

// What the search gives one tab: captioned sections of tiles.
struct Section {
    QString caption;
    QList<std::pair<QString, QString>> items;  // value shown, tooltip
};

// --- Search (the catalogue's own functions) ---------------------------------------------------
QList<Section> emojiSections(const QString& text) {
    QList<Section> sections;
    for (const EmojiCategory& category : emojiCategories(text)) {
        Section section{category.category, {}};
        for (const QString& emoji : category.emojis) section.items.append({emoji, QString()});
        sections.append(section);
    }
    return sections;
}

QList<Section> symbolSections(const QString& text) {
    QList<Section> sections;
    for (const SpaceIcon::Category& category : symbolIcons(text)) {
        Section section{category.first, {}};
        // The tags travel as one string joined with a comma and a space. rebuildContent uses it as
        // tooltip and description, and splits it at the same separator to name the tile, so the
        // two separators must stay equal.
        for (const SpaceIcon& icon : category.second) section.items.append({icon.symbol, icon.tags.join(QStringLiteral(", "))});
        sections.append(section);
    }
    return sections;
}
// ------------------------------------------------------------------------------------------

QColor primaryAt(double opacity) {
    QColor c = qColor(AppColors::textPrimary());
    // Replaces the alpha of the text colour instead of scaling it, so opacity must lie between 0
    // and 1; 0.08 gives the faint fill behind an unmarked tile.
    c.setAlphaF(opacity);
    return c;
}

QLabel* captionLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(uiFont(11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    label->setPalette(palette);
    return label;
}

}  // namespace

// --- CustomImageCell ----------------------------------------------------------------------

CustomImageCell::CustomImageCell(const QString& filename, bool isSelected, const QColor& badgeColor,
                                 std::function<QImage()> loadImage, std::function<void()> onSelect,
                                 std::function<void()> onDelete, QWidget* parent)
    : QAbstractButton(parent), filename_(filename), isSelected_(isSelected), badgeColor_(badgeColor),
      loadImage_(std::move(loadImage)) {
    setFixedSize(48, 48);
    setToolTip(filename);
    setAccessibleName(filename);
    setCheckable(true);
    setChecked(isSelected);
    setAccessibleRole(this, QAccessible::ListItem);
    trackKeyboardFocus(this);
    setCursor(Qt::PointingHandCursor);
    // Both callbacks are moved into their connections, so the cell keeps no copy of them and they
    // go when the buttons do.
    connect(this, &QAbstractButton::clicked, this, std::move(onSelect));
    auto* remove = new PaintedButton(this);
    remove->setFixedSize(16, 16);
    // Comes to 32, so the 16 wide badge ends flush with the right edge of the 48 wide cell. As a
    // child widget it takes its own clicks, so deleting a picture does not also select it.
    remove->move(48 - 16 + 4 - 4, 0);
    remove->setAccessibleName(QStringLiteral("Delete"));
    remove->painter = [](QPainter& p, const QRectF& r, const PaintedButton&) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(239, 68, 68));
        p.drawEllipse(r);
        SymbolImages::draw(p, r, QStringLiteral("xmark.circle.fill"), 14, 400, Qt::white);
    };
    connect(remove, &QAbstractButton::clicked, this, std::move(onDelete));
    remove->hide();
    delete_ = remove;
}

void CustomImageCell::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // The thumbnail is read once, when the tile first comes on screen.
    if (!loaded_ && loadImage_) {
        // Set before the read and whatever its result: a picture that cannot be loaded is not
        // tried again at the next show, and the tile keeps its grey placeholder.
        loaded_ = true;
        image_ = loadImage_();
        update();
    }
}

void CustomImageCell::keyPressEvent(QKeyEvent* event) {
    // The delete badge shows only under the mouse; the keyboard deletes with Delete.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // click() works on a hidden button too, so the key takes the same path as the badge. The
        // keypad flag is masked out above so that the keypad's Delete counts, while Ctrl+Delete
        // goes on to the base class.
        delete_->click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CustomImageCell::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // Moving from the cell onto the badge sends the cell no leave event, because the badge is its
    // child. It therefore stays visible while the pointer is on it.
    delete_->show();
}

void CustomImageCell::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    delete_->hide();
}

void CustomImageCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF thumb(2, 2, 44, 44);
    QPainterPath path;
    path.addRoundedRect(thumb, 8, 8);
    if (!image_.isNull()) {
        p.save();
        p.setClipPath(path);
        // Fills the square and lets the longer side overflow, so the picture is never stretched. A
        // 200 by 100 image becomes 88 by 44; centred on (24, 24) it runs from -20 to 68 across,
        // and the clip path cuts it to 2 to 46.
        const QSizeF scaled = QSizeF(image_.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(thumb.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image_);
        p.restore();
    } else {
        p.fillPath(path, QColor(128, 128, 128, 51));
    }
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 10);
    if (isSelected_) {
        // The pen is 2 wide and the rectangle is inset by 1, so the frame covers the outermost 2
        // units and ends where the thumbnail begins. It follows isSelected_, fixed at
        // construction, and not the checked state that a click toggles.
        p.setPen(QPen(badgeColor_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

// --- IconPickerView -------------------------------------------------------------------------

IconPickerView::IconPickerView(qint64 spaceID, std::optional<QString> currentIcon, qint64 spaceIndex, bool embedded,
                               std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), spaceID_(spaceID), currentIcon_(std::move(currentIcon)), spaceIndex_(spaceIndex),
      embedded_(embedded), dismiss_(std::move(dismiss)) {
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    if (!embedded) {
        stack->setContentsMargins(16, 16, 16, 16);
        setFixedSize(popoverWidth, popoverHeight);
    } else {
        stack->setContentsMargins(0, 0, 0, 0);
    }

    auto* remove = addPickerHeader(stack, QStringLiteral("Choose Icon"), QStringLiteral("Remove"), 48,
                                   qColor(AppColors::danger()));
    connect(remove, &QAbstractButton::clicked, this, &IconPickerView::removeIcon);
    // Removing makes sense only when there is an icon. The member is read here because the
    // parameter has already been moved from.
    remove->setVisible(currentIcon_.has_value());
    remove_ = remove;

    auto* searchRow = new QWidget;
    searchRow->setObjectName(QStringLiteral("searchRow"));
    searchRow->setAttribute(Qt::WA_StyledBackground);
    QColor rowFill = primaryAt(0.06);
    // The selector names this one widget, so the fill and the rounded corners do not spread to the
    // label, field and button inside it.
    searchRow->setStyleSheet(QStringLiteral("#searchRow { background: rgba(%1,%2,%3,%4); border-radius: 8px; }")
                                 .arg(rowFill.red())
                                 .arg(rowFill.green())
                                 .arg(rowFill.blue())
                                 .arg(rowFill.alphaF()));
    auto* searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(8, 8, 8, 8);
    auto* glass = new QLabel;
    glass->setPixmap(QPixmap::fromImage(SymbolImages::image(QStringLiteral("magnifyingglass"), 12, 400,
                                                            qColor(AppColors::textSecondary()))));
    searchLine->addWidget(glass);
    search_ = new QLineEdit;
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search icons..."));
    search_->setAccessibleName(QStringLiteral("Search icons"));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(search_, &QLineEdit::textChanged, this, &IconPickerView::setSearchText);
    searchLine->addWidget(search_, 1);
    auto* clear = new PaintedButton;
    clear->setFixedSize(16, 16);
    clear->setAccessibleName(QStringLiteral("Clear search"));
    clear->painter = [](QPainter& p, const QRectF& r, const PaintedButton&) {
        SymbolImages::draw(p, r, QStringLiteral("xmark.circle.fill"), 12, 400, qColor(AppColors::textSecondary()));
    };
    // Clearing the field emits textChanged, and setSearchText does the rest: it hides this button
    // and rebuilds the tiles without a filter.
    connect(clear, &QAbstractButton::clicked, this, [this] { search_->clear(); });
    clear->hide();
    clear_ = clear;
    searchLine->addWidget(clear);
    stack->addWidget(searchRow);

    tabs_ = new SettingsSegmentedControl({QStringLiteral("Emoji"), QStringLiteral("Symbols"), QStringLiteral("Custom")}, 0);
    tabs_->setAccessibleName(QStringLiteral("Icon Set"));
    connect(tabs_, &SettingsSegmentedControl::selectedIndexChanged, this, &IconPickerView::setSelectedTab);
    stack->addWidget(tabs_);

    contentHost_ = new QWidget;
    contentLayout_ = new QVBoxLayout(contentHost_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    if (!embedded) {
        // The popover has a fixed size, so its tiles need their own scrolling. When embedded, the
        // content takes the height it needs and scroll_ stays null, which later uses must check.
        scroll_ = new QScrollArea;
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidget(contentHost_);
        stack->addWidget(scroll_, 1);
    } else {
        stack->addWidget(contentHost_);
    }

    // Reads the names from the store once; after this, imports and deletions adjust customImages_
    // directly. This call does not redraw, so it comes before the rebuild.
    loadCustomImages();
    rebuildContent();
}

QColor IconPickerView::spaceColor() const {
    return qColor(SettingsManager::shared().color(spaceID_, spaceIndex_).color());
}

void IconPickerView::setSearchText(const QString& text) {
    // A call from code must also update the field. setText emits textChanged and enters this
    // method again, but that inner call finds the texts equal and skips this step, so the
    // recursion ends there. Typing arrives with the texts already equal.
    if (search_->text() != text) search_->setText(text);
    searchText_ = text;
    clear_->setVisible(!text.isEmpty());
    rebuildContent();
}

void IconPickerView::setSelectedTab(int tab) {
    selectedTab_ = tab;
    // Keeps the control in step when the tab is set from code and not by a click on it. The search
    // text is left alone, so it still filters when the user moves between Emoji and Symbols.
    tabs_->setSelectedIndex(tab);
    rebuildContent();
}

void IconPickerView::selectSymbol(const QString& symbol) {
    SettingsManager::shared().setIcon(symbol, spaceID_);
    // Comes last, after the icon is stored: dismiss_ may close the picker, so nothing here touches
    // the view afterwards.
    if (!embedded_ && dismiss_) dismiss_();
}

void IconPickerView::selectPrefixedIcon(const QString& value, const QString& prefix) {
    // The prefix goes in front unchanged, so it must include its colon: "custom:" and "a.png" are
    // stored as "custom:a.png". rebuildContent composes the same string when it looks for the
    // marked tile.
    SettingsManager::shared().setIcon(prefix + value, spaceID_);
    if (!embedded_ && dismiss_) dismiss_();
}

void IconPickerView::removeIcon() {
    SettingsManager::shared().setIcon(std::nullopt, spaceID_);
    if (!embedded_ && dismiss_) dismiss_();
}

void IconPickerView::loadCustomImages() { customImages_ = CustomIconStore().customIconFileNames(); }

void IconPickerView::importCustomImages() {
    const std::optional<QStringList> added = CustomIconStore().chooseAndImportImages();
    // No value and an empty list differ here. Without a value nothing changes at all; an empty
    // list adds no picture and only rebuilds the tab.
    if (!added) return;
    customImages_.append(*added);
    if (!added->isEmpty()) selectPrefixedIcon(added->front(), QStringLiteral("custom:"));
    else rebuildContent();
}

void IconPickerView::importFiles(const QStringList& paths) {
    // Returns a plain list, so there is no separate case for a missing choice as in
    // importCustomImages; the remaining steps are the same.
    const QStringList added = CustomIconStore().importImages(paths);
    customImages_.append(added);
    if (!added.isEmpty()) selectPrefixedIcon(added.front(), QStringLiteral("custom:"));
    else rebuildContent();
}

void IconPickerView::deleteCustomImage(const QString& name) {
    CustomIconStore store;
    // Without a folder there is nothing to delete from, so the name list, the icon and the tiles
    // all stay as they are.
    if (!store.customIconsFolderURL()) return;
    store.deleteCustomImage(name);
    customImages_.removeAll(name);
    // The Space must not keep an icon whose picture was just deleted. An empty currentIcon_ equals
    // no string, so a Space without an icon is left alone.
    if (currentIcon_ == QStringLiteral("custom:") + name) SettingsManager::shared().setIcon(std::nullopt, spaceID_);
    rebuildContent();
}

QList<CustomImageCell*> IconPickerView::customCells() const {
    // Searches only the current content_, so cells of an earlier build that still await deletion
    // are not returned.
    return content_ ? content_->findChildren<CustomImageCell*>() : QList<CustomImageCell*>{};
}

void IconPickerView::rebuildContent() {
    // The lists describe the build about to be replaced, and tiles_ holds bare pointers to its
    // buttons. They are emptied before those buttons are scheduled for deletion.
    captions_.clear();
    tiles_.clear();
    emptyMessage_.clear();
    if (content_) {
        // This can run inside a click on one of the old tiles, for instance when a picture is
        // deleted, so that tile must outlive its own handler; deleteLater waits for the event
        // loop. Hiding it now keeps the old content from taking room in the layout beside the new
        // one.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Read once per build and copied into the tiles, so they show the Space's colour as it was at
    // this moment until the next rebuild.
    const QColor space = spaceColor();

    auto emptyState = [&](const QString& message) {
        emptyMessage_ = message;
        auto* label = new QLabel(message);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(uiFont(13));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
        label->setPalette(palette);
        label->setContentsMargins(0, 20, 0, 0);
        column->addWidget(label);
    };

    if (selectedTab_ == 0 || selectedTab_ == 1) {
        const bool emoji = selectedTab_ == 0;
        const QList<Section> sections = emoji ? emojiSections(searchText_) : symbolSections(searchText_);
        if (sections.isEmpty()) emptyState(emoji ? QStringLiteral("No emoji found") : QStringLiteral("No icons found"));
        for (const Section& section : sections) {
            auto* block = new QWidget;
            auto* blockLayout = new QVBoxLayout(block);
            blockLayout->setContentsMargins(0, 0, 0, 0);
            blockLayout->setSpacing(8);
            blockLayout->addWidget(captionLabel(section.caption));
            captions_.append(section.caption);
            auto* grid = embedded_ ? new PickerGrid(0, 36, 44, 6) : new PickerGrid(6, 36, 36, 6);
            for (const auto& [item, tip] : section.items) {
                // Composes the value just as a click would store it, so it can be compared with
                // currentIcon_. A symbol has no prefix and is compared by its bare name. With no
                // current icon the comparison is false for every tile.
                const QString value = emoji ? QStringLiteral("emoji:") + item : item;
                const bool marked = currentIcon_ == value;
                auto* tile = new PaintedButton;
                tile->setFixedSize(32, 32);
                tile->setCursor(Qt::PointingHandCursor);
                if (!emoji) tile->setToolTip(tip);
                // Named by what it shows, not by the character or the symbol's file name.
                tile->setAccessibleName(emoji ? emojiWords(item)
                                              : symbolWords(item, tip.split(QStringLiteral(", "))));
                if (!emoji) tile->setAccessibleDescription(tip);
                tile->setCheckable(true);
                tile->setChecked(marked);
                setAccessibleRole(tile, QAccessible::ListItem);
                // Everything is captured by value because the painter outlives this loop. A marked
                // symbol is white on the Space's colour and an unmarked one has that colour on a
                // faint fill; an emoji brings its own colours, so only its background changes.
                tile->painter = [emoji, item, marked, space](QPainter& p, const QRectF& r, const PaintedButton&) {
                    QPainterPath path;
                    path.addRoundedRect(r, 6, 6);
                    if (emoji) {
                        p.fillPath(path, marked ? tilingmenu::controlTint() : primaryAt(0.08));
                        p.setFont(uiFont(18));
                        p.setPen(qColor(AppColors::textPrimary()));
                        p.drawText(r, Qt::AlignCenter, item);
                    } else {
                        p.fillPath(path, marked ? space : primaryAt(0.08));
                        SymbolImages::draw(p, r, item, 14, 400, marked ? QColor(Qt::white) : space);
                    }
                };
                connect(tile, &QAbstractButton::clicked, this, [this, emoji, item] {
                    if (emoji) selectPrefixedIcon(item, QStringLiteral("emoji:"));
                    else selectSymbol(item);
                });
                // Records the tile in the order shown; the arrow-key walk set up at the end relies
                // on this order.
                tiles_.append({value, marked, tile});
                grid->addTile(tile);
            }
            blockLayout->addWidget(grid);
            column->addWidget(block);
        }
    } else {
        auto* add = new PaintedButton;
        add->setText(QStringLiteral("Add Custom Images"));
        add->setMinimumHeight(44);
        add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        add->setCursor(Qt::PointingHandCursor);
        add->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
            const QColor accent = tilingmenu::controlTint();
            QColor dash = accent;
            dash.setAlphaF(0.5);
            QPen pen(dash, 1);
            pen.setDashPattern({5, 5});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            const QFont font = uiFont(13, QFont::Medium);
            // The 22 is the 16 wide symbol plus a gap of 6, so symbol and text are centred as one
            // group. With a 120 wide text in a 248 wide button, the group is 142 wide and starts
            // at 53, and the text starts at 75.
            const double width = QFontMetricsF(font).horizontalAdvance(b.text()) + 22;
            const double x = r.center().x() - width / 2;
            SymbolImages::draw(p, QRectF(x, r.top(), 16, r.height()), QStringLiteral("plus.circle.fill"), 16, 400, accent);
            p.setFont(font);
            p.setPen(accent);
            p.drawText(QRectF(x + 22, r.top(), width, r.height()), Qt::AlignLeft | Qt::AlignVCenter, b.text());
        };
        connect(add, &QAbstractButton::clicked, this, &IconPickerView::importCustomImages);
        column->addWidget(add);
        if (!customImages_.isEmpty()) {
            column->addWidget(captionLabel(QStringLiteral("Your Icons")));
            captions_.append(QStringLiteral("Your Icons"));
            auto* grid = embedded_ ? new PickerGrid(0, 50, 60, 8) : new PickerGrid(4, 50, 50, 8);
            for (const QString& name : std::as_const(customImages_)) {
                const QString value = QStringLiteral("custom:") + name;
                const bool marked = currentIcon_ == value;
                // The cell gets a function and not an image, so building the tab reads no picture
                // files; each is read when its cell is first shown. The name is captured by value,
                // since deleting changes customImages_ while the handler runs.
                auto* cell = new CustomImageCell(
                    name, marked, space, [name] { return CustomIconStore().customIconImage(name); },
                    [this, name] { selectPrefixedIcon(name, QStringLiteral("custom:")); },
                    [this, name] { deleteCustomImage(name); });
                tiles_.append({value, marked, cell});
                grid->addTile(cell);
            }
            column->addWidget(grid);
        } else {
            // Set by hand because this state has a picture and a hint as well, which the
            // emptyState helper does not draw.
            emptyMessage_ = QStringLiteral("No custom icons yet");
            auto* empty = new QWidget;
            auto* emptyColumn = new QVBoxLayout(empty);
            emptyColumn->setContentsMargins(0, 30, 0, 30);
            emptyColumn->setSpacing(8);
            QColor faded = qColor(AppColors::textSecondary());
            faded.setAlphaF(0.5);
            auto* picture = new QLabel;
            picture->setPixmap(
                QPixmap::fromImage(SymbolImages::image(QStringLiteral("photo.on.rectangle.angled"), 32, 400, faded)));
            picture->setAlignment(Qt::AlignCenter);
            emptyColumn->addWidget(picture);
            auto* line = captionLabel(QStringLiteral("No custom icons yet"));
            line->setAlignment(Qt::AlignCenter);
            emptyColumn->addWidget(line);
            auto* hint = captionLabel(QStringLiteral("Upload PNG, JPG, or HEIC images"));
            hint->setFont(uiFont(10));
            hint->setAlignment(Qt::AlignCenter);
            emptyColumn->addWidget(hint);
            column->addWidget(empty);
        }
    }
    // Takes up the spare height, so a short list of tiles stays at the top instead of spreading
    // out.
    column->addStretch(1);
    contentLayout_->addWidget(content_);

    // The tiles are one list to the keyboard and to assistive tools: a single Tab stop on the
    // current icon (else the first), walked with the arrows.
    setAccessibleRole(content_, QAccessible::List);
    content_->setAccessibleName(selectedTab_ == 0 ? QStringLiteral("Emoji")
                                : selectedTab_ == 1 ? QStringLiteral("Icons")
                                                    : QStringLiteral("Your Icons"));
    QList<QWidget*> tileWidgets;
    int current = 0;
    for (const Tile& tile : std::as_const(tiles_)) {
        // The size before the append is this tile's own index: if the second tile is marked, one
        // widget is already in the list and current becomes 1. Without a marked tile it stays 0.
        if (tile.marked) current = int(tileWidgets.size());
        tileWidgets.append(tile.button);
    }
    // Moving with the arrows can reach a tile outside the visible part, so the popover scrolls to
    // it. Embedded there is no scroll area and the callback does nothing.
    walkTilesWithArrows(tileWidgets, current, [this](QWidget* tile) {
        if (scroll_) scroll_->ensureWidgetVisible(tile);
    });
}

}  // namespace wendlow

#include "moc_IconPickerView.cpp"
