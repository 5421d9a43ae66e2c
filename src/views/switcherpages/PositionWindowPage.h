#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/WindowTile.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SwitcherTheme.h"
#include "views/switcherpages/PageChrome.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// The title of an app's focused window: none when there is no app, it has gone, window
// control is not allowed, it has no focused window, or the title is empty. On X11 the focused
// window is the active window when the app owns it (else the one it last had active), and
// its title `_NET_WM_NAME`.
std::optional<QString> focusedWindowTitle(const std::optional<platform::RunningApp>& app,
                                          const platform::Platform& platform = platform::Platform::current());

// Places the window that was in front when the switcher opened in one of thirteen named
// positions: a searchable list; choosing one reports its tile.
class PositionWindowPage : public QWidget {
    Q_OBJECT
public:
    struct Position {
        WindowTile tile;
        QString title;
    };
    // The positions offered, in order (the 70/30 tiles are not).
    static const QList<Position>& positions();

    PositionWindowPage(const QString& appName, const QIcon& appIcon, const QString& windowTitle,
                       const SwitcherTheme& theme, std::function<void()> onBack,
                       std::function<void(WindowTile)> onApply, QWidget* parent = nullptr);

    // The positions the query keeps, in order.
    QList<Position> filtered() const;
    int selected() const { return state_.selected; }
    const QString& query() const { return state_.query; }
    // What the window line says to assistive technology.
    QString windowLineAccessibleName() const;
    KeyView* keyView() const { return keyView_; }
    // The rows shown now.
    QList<PageListRow*> rows() const;

protected:
    // The page covers the switcher's list behind it.
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    void rebuildRows();
    void apply(int index);

    QString appName_;
    QString windowTitle_;
    SwitcherTheme theme_;
    std::function<void()> onBack_;
    std::function<void(WindowTile)> onApply_;
    PageListState state_;
    QString builtQuery_ = QStringLiteral("\n");
    QPointer<KeyView> keyView_;
    QPointer<PageSearchRow> search_;
    QPointer<PageList> list_;
    QPointer<QWidget> windowLine_;
};

}  // namespace wendlow
