#pragma once

#include "services/core/SpaceTracker.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace wendlow {

// The sheet of one Space: a header with its number and name and "Done" (also Escape), the
// tabs Appearance (colour and icon pickers, embedded), Windows (the Space's window defaults)
// and Shortcut, and a footer saying changes save at once. It always opens on Appearance.
class SpaceConfigEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 540;
    static constexpr int sheetHeight = 600;

    SpaceConfigEditor(const SpaceTracker::SpaceInfo& space, std::function<void()> dismiss, QWidget* parent = nullptr);

    int tab() const { return tab_; }
    void setTab(int tab);
    QStringList tabTitles() const;
    // The key a tab's picture shows as a key cap ("Super" on the Shortcut tab); empty for a
    // tab drawn with a symbol.
    static QString tabKeyCap(int index);
    QList<QWidget*> tabButtons() const { return tabButtons_; }
    QWidget* tabContent() const { return content_; }
    QPushButton* doneButton() const { return done_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* footerDisplayLabel() const { return display_; }
    QWidget* headerBadge() const { return badge_; }

    // What the Windows tab shows for a Space (the window settings' per-Space defaults view).
    static std::function<QWidget*(const SpaceTracker::SpaceInfo&)>& windowDefaultsFactory();

private:
    void showTab();
    void refreshHeader();

    SpaceTracker::SpaceInfo space_;
    std::function<void()> dismiss_;
    int tab_ = 0;
    QList<QWidget*> tabButtons_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QWidget* badge_;
    QLabel* name_;
    QLabel* display_;
    QPushButton* done_;
};

}  // namespace wendlow
