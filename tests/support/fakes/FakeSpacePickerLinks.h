/*
 * Lets tests drive the switcher's list with no panel, Space switching or window placement behind
 * it. Requests append to calls and change none of the fields the queries read, so a test that
 * needs follow-up state, such as a note that now exists, has to set the field itself. Queries
 * leave no line in calls; reads of the window title are counted instead.
 */
#pragma once

#include "views/switcher/SpacePickerLinks.h"

#include <QStringList>

namespace wendlow::test {

// Stands in for everything the switcher's list reaches outside itself: records each call as a
// line ("dismiss", "switchTo:5", "track:1>2:quick_switcher", "smartArrange:L1:<display>", …)
// and answers the queries from its public fields.
class FakeSpacePickerLinks : public SpacePickerLinks {
public:
    QStringList calls;

    QString appName;
    QString windowTitle;
    bool spaceBarVisible = false;
    QHash<qint64, QDateTime> lastLeft;
    QSet<qint64> spacesWithNotes;
    bool tiling = true;
    QList<WindowGridLayout> layoutList;
    std::optional<WindowGridLayout> grid;
    // Returned for whichever Space is asked about; nullopt also empties the first list of
    // recentLayoutIDs.
    std::optional<QString> key = QStringLiteral("space-key");
    QStringList spaceRecent;
    QStringList overallRecent;
    QHash<QString, QSet<QString>> keysUsingLayout;
    QList<WindowSnapshot> windows;

    void dismiss() override { calls << "dismiss"; }
    void setSwitchingViaPicker() override { calls << "switchingViaPicker"; }
    void setRestoreFocusOnClose() override { calls << "restoreFocusOnClose"; }
    // The flag prints as 1 or 0, so turning it on records "arrowNav:1".
    void setArrowNavActive(bool on) override { calls << QStringLiteral("arrowNav:%1").arg(on); }
    void refocusPanel() override { calls << "refocusPanel"; }
    QString previousAppName() const override { return appName; }
    QString previousWindowTitle() const override {
        // Counted so that a test can tell whether the title was fetched, and how often.
        ++windowTitleReads;
        return windowTitle;
    }
    mutable int windowTitleReads = 0;

    bool isSpaceBarVisible() const override { return spaceBarVisible; }
    void setSpaceBarFilterText(const QString& text) override { calls << "barFilter:" + text; }
    void setSpaceBarHighlightedSpaceID(qint64 id) override { calls << QStringLiteral("barHighlight:%1").arg(id); }

    void switchTo(qint64 id) override { calls << QStringLiteral("switchTo:%1").arg(id); }
    void trackSpaceSwitch(qint64 from, qint64 to, const QString& method) override {
        // The method goes in last: each arg() fills the lowest marker left, so free text put in
        // earlier could be mistaken for one.
        calls << QStringLiteral("track:%1>%2:%3").arg(from).arg(to).arg(method);
    }
    QHash<qint64, QDateTime> lastLeftDates() const override { return lastLeft; }

    bool hasNotes(qint64 id) const override { return spacesWithNotes.contains(id); }
    void showNotesForCurrentSpace() override { calls << "showNotes"; }
    void createTextNote(qint64 id) override { calls << QStringLiteral("createTextNote:%1").arg(id); }
    void openTextNote(qint64 id) override { calls << QStringLiteral("openTextNote:%1").arg(id); }
    void toggleNotesForCurrentSpace() override { calls << "toggleNotes"; }

    bool tilingEnabled() const override { return tiling; }
    QList<WindowGridLayout> layouts() const override { return layoutList; }
    // The argument is ignored, so the same grid answers for every display.
    std::optional<WindowGridLayout> gridLayout(const std::optional<QString>&) const override { return grid; }
    std::pair<QStringList, QStringList> recentLayoutIDs(const SpaceTracker::SpaceInfo&) const override {
        return {key ? spaceRecent : QStringList(), overallRecent};  // no key, no list of its own
    }
    std::optional<QString> spaceKey(const SpaceTracker::SpaceInfo&, const QList<SpaceTracker::SpaceInfo>&) const override {
        return key;
    }
    // An id without an entry yields an empty set.
    QSet<QString> spaceKeys(const QString& layoutID) const override { return keysUsingLayout.value(layoutID); }

    void smartArrange(const WindowGridLayout& l, const std::optional<QString>& d) override {
        // Both texts go in with one arg() call, so a percent sign in the layout id is not taken
        // for a marker. Layout L1 without a display gives "smartArrange:L1:none".
        calls << QStringLiteral("smartArrange:%1:%2").arg(l.id, d.value_or("none"));
    }
    void manualArrange(const WindowGridLayout& l, const std::optional<QString>& d) override {
        calls << QStringLiteral("manualArrange:%1:%2").arg(l.id, d.value_or("none"));
    }
    void placeCurrentWindow(WindowTile tile) override { calls << "place:" + rawValue(tile); }
    // Calls back before returning, so the caller must be ready for the result when it asks.
    void visibleWindows(std::function<void(QList<WindowSnapshot>)> done) override { done(windows); }
    void openLayoutsSettings() override { calls << "openLayoutsSettings"; }
    void openSettingsLayoutEditor(const WindowLayoutRequest& r) override {
        // The recorded line holds only the layout id, so the whole request is kept for closer
        // checks; a later request replaces it.
        lastRequest = r;
        calls << QStringLiteral("openEditor:%1").arg(r.layoutID.value_or("none"));
    }
    std::optional<WindowLayoutRequest> lastRequest;
};

}  // namespace wendlow::test
