#pragma once

#include "services/layoutmodel/WindowTile.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// One tiling command that can carry a global shortcut: the id its binding is stored under in
// "tiling.shortcuts" and the title the shortcut settings show for it.
struct TilingHotkeyAction {
    QString id;
    QString title;
    // Still registered while window tiling is switched off (the display moves, undo and the
    // workspaces).
    bool availableWithoutTiling = false;

    bool operator==(const TilingHotkeyAction&) const = default;

    // The 41 actions in their fixed order, which is also the order of registration: the grid,
    // the Space's defaults, send to cell, the 17 positions, the 10 built-in arrangements, the
    // four display moves, undo, drag tiling and the five workspaces. No action has a chord of
    // its own: every binding is the user's, except the grid hotkey that a German keyboard
    // layout suggests (WindowTilingManager::suggestedGridShortcut).
    static QList<TilingHotkeyAction> catalogue();

    // Ids of the actions that are not a position, an arrangement or a workspace.
    static const QString layoutPickerID;
    static const QString spaceDefaultsID;
    static const QString sendToCellID;
    static const QString screenNextID;
    static const QString screenPreviousID;
    static const QString screenSwapNextID;
    static const QString screenSwapPreviousID;
    static const QString undoID;
    static const QString dragID;

    static QString snapID(WindowTile tile);
    static QString arrangeID(WindowArrangement arrangement);
    // "workspace.1" … "workspace.5".
    static QString workspaceID(int number);

    // The position, arrangement or workspace number an id names; none otherwise. The number
    // is any decimal integer; whether a workspace has it is the caller's test.
    static std::optional<WindowTile> tile(const QString& id);
    static std::optional<WindowArrangement> arrangement(const QString& id);
    static std::optional<int> workspaceNumber(const QString& id);

    static constexpr int workspaceActionCount = 5;
};

}  // namespace wendlow
