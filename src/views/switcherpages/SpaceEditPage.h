#pragma once

#include "services/core/SpaceTracker.h"
#include "views/common/InlineRenameField.h"
#include "views/settingskit/SettingsSection.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SwitcherTheme.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace wendlow {


// One Space's name, colour and icon, edited inside the quick switcher from the keyboard. The
// colour and the icon are stored the moment they are chosen; the name when the page is left.
// Every way out saves first and then reports `onSaved` once.
class SpaceEditPage : public QWidget {
    Q_OBJECT
public:
    enum class Focus { name, color, icon };
    enum class IconType { emoji, symbols, custom };
    using OnSaved = std::function<void(qint64 spaceID, std::optional<SettingsSection> section)>;

    SpaceEditPage(const SpaceTracker::SpaceInfo& space, const SwitcherTheme& theme, std::function<void()> onBack,
                  OnSaved onSaved, QWidget* parent = nullptr);

    static constexpr int colorColumns = 9;
    static constexpr int iconColumns = 7;

    // ---- state ----
    Focus focus() const { return focus_; }
    const QString& name() const { return name_; }
    int colorIndex() const { return colorIndex_; }
    const std::optional<QString>& icon() const { return icon_; }
    int iconCursor() const { return iconCursor_; }
    IconType iconType() const { return iconType_; }
    const QString& iconQuery() const { return iconQuery_; }
    // The icons of the shown tab for the query, the Space's own icon first when the catalogue
    // lacks it (empty query only).
    QStringList iconList() const;
    // The cells of the icon grid: the list, plus the add cell on the Custom tab.
    int iconCellCount() const;
    bool noIconsMatchShown() const;

    // ---- what the keys and clicks do ----
    void setFocusPart(Focus focus);
    void cycleFocus(bool backwards);
    void moveArrow(int dx, int dy);
    void handleReturn();
    void typeLetter(const QString& letter);
    void typeDigit(int digit);
    void typeSpace();
    void backspace();
    void setIconQuery(const QString& query);
    void selectIconType(IconType type);
    void clickSwatch(int index);
    void clickIcon(int position);
    void clickAddCell();
    // Saves and reports `onSaved` with `section`.
    void leave(std::optional<SettingsSection> section);

    InlineRenameField* nameField() const { return nameField_; }
    KeyView* keyView() const { return keyView_; }

protected:
    // The page covers the switcher's list behind it.
    void paintEvent(QPaintEvent* event) override;

private:
    void setColor(int index);
    void setIconValue(const std::optional<QString>& icon);
    void stateChanged();
    void scrollIconGrid(bool centre);

    SpaceTracker::SpaceInfo space_;
    SwitcherTheme theme_;
    std::function<void()> onBack_;
    OnSaved onSaved_;
    std::optional<QString> extraIcon_;
    QString originalName_;
    QString name_;
    int colorIndex_ = 0;
    bool colorChanged_ = false;
    std::optional<QString> icon_;
    bool iconChanged_ = false;
    Focus focus_ = Focus::name;
    int iconCursor_ = 0;
    IconType iconType_ = IconType::symbols;
    QString iconQuery_;
    QStringList customFiles_;
    bool left_ = false;

    QPointer<InlineRenameField> nameField_;
    QPointer<KeyView> keyView_;
    QPointer<QScrollArea> iconScroll_;
    QPointer<QWidget> iconGrid_;
    QPointer<QLabel> noMatch_;
    QList<QPointer<QWidget>> painted_;
};

}  // namespace wendlow
