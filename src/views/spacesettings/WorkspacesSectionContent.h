#pragma once

#include "services/core/SpaceTracker.h"
#include "views/settingskit/SettingsPage.h"

#include <QMap>

#include <functional>

class QVBoxLayout;

namespace wendlow {

class SettingsGroup;

// The "Each Space" page: for every desktop Space, by display, a card of what it holds (its
// layout with a menu to change the default, the layout's apps, the arrange-on-entry switch,
// its automations and its note), each fact a link to where it is edited. Rebuilt on the
// next turn after any of the stores it shows changes.
class WorkspacesSectionContent : public SettingsPage {
    Q_OBJECT
public:
    explicit WorkspacesSectionContent(QWidget* parent = nullptr);

    // Files the request for the Layouts tab listed by Space.
    static void openLayoutsBySpace();

    // The card of a Space, none when it has none.
    QWidget* card(qint64 spaceID) const { return cards_.value(spaceID); }
    QList<qint64> cardSpaceIDs() const;
    QStringList displayHeaders() const { return headerTitles_; }
    QWidget* noticeRow() const { return notice_; }
    // Rebuilds now (normally on the next turn after a change).
    void rebuild();

    // Hook for the Space's identity icon (its icon value, else a full-screen app's icon or a
    // grid symbol in its colour).
    static std::function<QWidget*(const SpaceTracker::SpaceInfo&, const QColor&)>& identityIconFactory();

private:
    void scheduleRebuild();
    QWidget* buildCard(const SpaceTracker::SpaceInfo& space);

    SettingsGroup* group_;
    QWidget* list_ = nullptr;
    QWidget* notice_ = nullptr;
    QMap<qint64, QWidget*> cards_;
    QStringList headerTitles_;
    bool rebuildPending_ = false;
};

}  // namespace wendlow
