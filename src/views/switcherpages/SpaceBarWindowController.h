#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace wendlow {

class Panel;
class SpaceBarView;

// The space bar's controller: a strip of Space tiles on a panel that never takes the
// keyboard, shown at the top of a screen while the quick switcher is open. The switcher
// writes the filter and the highlight and reads `window()` to know whether the bar is up.
class SpaceBarWindowController : public QObject {
    Q_OBJECT
public:
    static SpaceBarWindowController& shared();
    explicit SpaceBarWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~SpaceBarWindowController() override;

    static constexpr double barHeight = 100;
    static constexpr double topGap = 6;
    static constexpr double fadeInDuration = 0.2;
    static constexpr double fadeOutDuration = 0.15;

    // Shows the bar on `screen`, else on the main screen, else on the first; nothing without
    // a screen. A bar already up is replaced at once.
    void show(const std::optional<platform::ScreenInfo>& screen);
    // Fades the bar out, then hides it. The completion hides only the panel it faded.
    void fadeOutAndHide();
    // Removes the bar at once and clears the filter and the highlight.
    void hide();

    // The bar's panel while it is shown (fading out included), else null.
    Panel* window() const;
    SpaceBarView* hostingView() const;
    bool isVisible() const;

    const QString& filterText() const { return filterText_; }
    void setFilterText(const QString& text);
    const std::optional<qint64>& highlightedSpaceID() const { return highlightedSpaceID_; }
    void setHighlightedSpaceID(std::optional<qint64> id);

    // The panel width for `spaceCount` Spaces on a screen `availableWidth` wide.
    static double panelWidth(double availableWidth, int spaceCount);

signals:
    void filterTextChanged();
    void highlightedSpaceIDChanged();

private:
    // A tile was clicked: switch, fade the bar out, close the switcher.
    void selectSpace(qint64 spaceID);

    platform::Platform& platform_;
    QPointer<Panel> window_;
    QPointer<SpaceBarView> hostingView_;
    QString filterText_;
    std::optional<qint64> highlightedSpaceID_;
};

}  // namespace wendlow
