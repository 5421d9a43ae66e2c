/*
 * Works out the plain values a Space's card shows: its layout and apps, the entries of its layout
 * menu, and short texts. The two of() functions read the shared managers on each call and keep
 * nothing between calls, while the workspacetext helpers work on their arguments.
 */
#include "views/spacesettings/WorkspaceSummary.h"

#include "services/notes/NoteDoc.h"
#include "services/notes/RichTextCodec.h"
#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QSet>

namespace wendlow {

WorkspaceSummary WorkspaceSummary::of(const SpaceTracker::SpaceInfo& space) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    WorkspaceSummary summary;
    const bool hasDefaults = manager.hasSpaceWindowDefaults(space);
    // Stored defaults win even when their layout is not found: the result is then empty, without
    // falling back to the last grid, and isSpaceDefault stays false.
    summary.layout = hasDefaults ? manager.layout(manager.effectiveWindowDefaults(space).layoutID)
                                 : manager.lastGridLayout(space);
    summary.isSpaceDefault = hasDefaults && summary.layout.has_value();
    if (summary.layout) summary.appIDs = workspacetext::uniqueAppIDs(summary.layout->validApps());
    summary.automationCount = SettingsManager::shared().automations(space.id).size();
    return summary;
}

WorkspaceLayoutChoice WorkspaceLayoutChoice::of(const SpaceTracker::SpaceInfo& space) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    WorkspaceLayoutChoice choice;
    choice.hasDefaults = manager.hasSpaceWindowDefaults(space);
    const SpaceWindowDefaults effective = manager.effectiveWindowDefaults(space);
    choice.effectiveID = effective.layoutID;
    choice.mode = effective.mode;
    // Without a key the card still shows the menu but disables it.
    choice.hasKey = WindowTilingManager::spaceKey(space, SpaceTracker::shared().allSpaces()).has_value();
    const QList<WindowGridLayout> layouts = manager.layouts();
    // Two passes instead of a sort keep the manager's order within each kind: X, A, Y, B with X
    // and Y built in becomes A, B, X, Y.
    for (const WindowGridLayout& l : layouts)
        if (!l.id.startsWith(QLatin1String("builtin."))) choice.options.append(l);
    for (const WindowGridLayout& l : layouts)
        if (l.id.startsWith(QLatin1String("builtin."))) choice.options.append(l);
    // The found layout's own id is offered as a second candidate beside the stored one.
    std::optional<QString> fallback;
    if (const std::optional<WindowGridLayout> aliased = manager.layout(effective.layoutID)) fallback = aliased->id;
    QList<QPair<QString, QString>> pairs;
    for (const WindowGridLayout& l : std::as_const(choice.options)) pairs.append({l.id, l.title});
    const std::optional<ResolvedLayoutID> resolved = resolvedLayoutID(effective.layoutID, pairs, fallback);
    // An id that does not resolve is kept as the selection, so the menu can still point at the
    // missing entry.
    choice.selectedID = resolved ? resolved->id : effective.layoutID;
    // Only stored defaults can be reported as deleted; an unresolved id without them is not.
    choice.deleted = !resolved && choice.hasDefaults;
    return choice;
}

namespace workspacetext {

// The plural is the noun plus "s", so the noun must be one that forms it that way.
QString countPhrase(qint64 count, const QString& noun) {
    if (count == 0) return QStringLiteral("No ") + noun + QLatin1Char('s');
    if (count == 1) return QStringLiteral("1 ") + noun;
    return QString::number(count) + QLatin1Char(' ') + noun + QLatin1Char('s');
}

QString joinedList(const QStringList& items, int limit) {
    // The limit applies to the items named, and the rest are counted: five items with limit 2 end
    // in " +3 more".
    QString text = items.mid(0, limit).join(QStringLiteral(", "));
    if (items.size() > limit) text += QStringLiteral(" +%1 more").arg(items.size() - limit);
    return text;
}

// Blank lines do not use up the limit: "a", "", " b ", "c" with limit 2 gives "a" and "b".
QString firstLines(const QString& text, int limit) {
    // The separator category also covers spaces such as the no-break space.
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    QStringList kept;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (kept.size() >= limit) break;
        qsizetype start = 0, end = line.size();
        while (start < end && isBlank(line[start])) ++start;
        while (end > start && isBlank(line[end - 1])) --end;
        line = line.mid(start, end - start);
        if (!line.isEmpty()) kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

// QMap iterates in key order, so an app in several cells keeps its first place: {0: [a, b], 1: [b,
// c]} gives a, b, c.
QStringList uniqueAppIDs(const QMap<int, QStringList>& apps) {
    QStringList ids;
    QSet<QString> seen;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        for (const QString& id : it.value())
            if (!seen.contains(id)) {
                seen.insert(id);
                ids.append(id);
            }
    return ids;
}

std::optional<WorkspaceNotePreview> notePreview(const QList<NoteDoc>& docs) {
    for (const NoteDoc& doc : docs) {
        // Text is gathered from all tabs of a note before it is cut, so the three lines can come
        // from different tabs.
        QStringList pieces;
        for (const NoteTab& tab : doc.tabs) {
            if (tab.kind == NoteTab::Kind::text) {
                // Empty data adds nothing, and neither does data that cannot be decoded; the other
                // tabs still count.
                if (tab.rtfData.isEmpty()) continue;
                if (const std::optional<QString> text = RichTextCodec::plainText(tab.rtfData)) pieces.append(*text);
            } else {
                // An item with empty text still leaves its box, which is enough for the note to be
                // chosen.
                for (const TodoItem& item : tab.todos)
                    pieces.append((item.done ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ")) + item.text);
            }
        }
        QString joined = pieces.join(QLatin1Char('\n'));
        // U+FFFC holds the place of an embedded object. Removing it before the lines are trimmed
        // lets a line with only a picture drop out as blank.
        joined.remove(QChar(0xFFFC));
        const QString text = firstLines(joined, 3);
        if (!text.isEmpty()) return WorkspaceNotePreview{doc.id, text};
    }
    return std::nullopt;
}

}  // namespace workspacetext

}  // namespace wendlow
