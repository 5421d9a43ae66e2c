#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace wendlow {

class SettingsSegmentedControl;

// One picture of the Custom tab: its thumbnail (read when the tile first shows), the Space
// colour's frame when it is the current icon, and a delete badge while hovered.
class CustomImageCell : public QAbstractButton {
    Q_OBJECT
public:
    CustomImageCell(const QString& filename, bool isSelected, const QColor& badgeColor,
                    std::function<QImage()> loadImage, std::function<void()> onSelect, std::function<void()> onDelete,
                    QWidget* parent = nullptr);

    QString filename() const { return filename_; }
    bool isSelected() const { return isSelected_; }
    bool hasLoaded() const { return loaded_; }
    bool hasImage() const { return !image_.isNull(); }
    QAbstractButton* deleteButton() const { return delete_; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString filename_;
    bool isSelected_;
    QColor badgeColor_;
    std::function<QImage()> loadImage_;
    QImage image_;
    bool loaded_ = false;
    QAbstractButton* delete_;
};

// Gives one Space its icon: an emoji, a symbol or one of the user's pictures, with a search
// over the emoji and symbol catalogues. In a popover (280 × 380, fixed grids) every choice
// closes it through `dismiss`; embedded in the Space sheet (adaptive grids) it stays.
// `currentIcon` is the icon when it was built; the presenter builds a new picker after a change.
class IconPickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 280;
    static constexpr int popoverHeight = 380;

    IconPickerView(qint64 spaceID, std::optional<QString> currentIcon, qint64 spaceIndex, bool embedded,
                   std::function<void()> dismiss = {}, QWidget* parent = nullptr);

    void selectSymbol(const QString& symbol);
    void selectPrefixedIcon(const QString& value, const QString& prefix);
    void removeIcon();
    void loadCustomImages();
    // The open panel, then each chosen picture saved; the first becomes the icon.
    void importCustomImages();
    // Imports the given files (what the open panel's choice leads to).
    void importFiles(const QStringList& paths);
    void deleteCustomImage(const QString& name);

    void setSearchText(const QString& text);
    QString searchText() const { return searchText_; }
    void setSelectedTab(int tab);
    int selectedTab() const { return selectedTab_; }
    QStringList customImages() const { return customImages_; }

    // What the selected tab shows now: section captions, and every tile's value ("emoji:…",
    // a symbol name or "custom:…") with whether it is marked.
    QStringList sectionCaptions() const { return captions_; }
    struct Tile {
        QString value;
        bool marked = false;
        QAbstractButton* button = nullptr;
    };
    QList<Tile> tiles() const { return tiles_; }
    // The empty message shown, if any ("No emoji found", "No icons found", "No custom icons yet").
    QString emptyMessage() const { return emptyMessage_; }
    QWidget* removeButton() const { return remove_; }
    QLineEdit* searchField() const { return search_; }
    QList<CustomImageCell*> customCells() const;

private:
    void rebuildContent();
    QColor spaceColor() const;

    qint64 spaceID_;
    std::optional<QString> currentIcon_;
    qint64 spaceIndex_;
    bool embedded_;
    std::function<void()> dismiss_;
    QString searchText_;
    int selectedTab_ = 0;
    QStringList customImages_;

    QWidget* remove_;
    QLineEdit* search_;
    QAbstractButton* clear_;
    SettingsSegmentedControl* tabs_;
    QScrollArea* scroll_ = nullptr;
    QWidget* contentHost_;
    QVBoxLayout* contentLayout_;
    QWidget* content_ = nullptr;
    QStringList captions_;
    QList<Tile> tiles_;
    QString emptyMessage_;
};

}  // namespace wendlow
