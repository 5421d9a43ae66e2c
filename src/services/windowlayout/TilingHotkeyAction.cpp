/*
 * Builds the catalogue of tiling commands that can carry a shortcut, and converts between their
 * string ids and the values they stand for. The single commands have fixed ids; positions,
 * arrangements and workspaces get a family prefix followed by a raw value or a number. The parsers
 * test for the same prefix, cut it off and convert the rest, so an id made by a builder can be
 * traced back to its family. Nothing here keeps state beyond the constant ids.
 */
#include "services/windowlayout/TilingHotkeyAction.h"

namespace wendlow {

const QString TilingHotkeyAction::layoutPickerID = QStringLiteral("layout.picker");
const QString TilingHotkeyAction::spaceDefaultsID = QStringLiteral("space.defaults");
const QString TilingHotkeyAction::sendToCellID = QStringLiteral("window.sendToCell");
const QString TilingHotkeyAction::screenNextID = QStringLiteral("screen.next");
const QString TilingHotkeyAction::screenPreviousID = QStringLiteral("screen.previous");
const QString TilingHotkeyAction::screenSwapNextID = QStringLiteral("screen.swapNext");
const QString TilingHotkeyAction::screenSwapPreviousID = QStringLiteral("screen.swapPrevious");
const QString TilingHotkeyAction::undoID = QStringLiteral("undo");
const QString TilingHotkeyAction::dragID = QStringLiteral("drag");

namespace {

// Shared by the builders and the parsers. Bindings are stored under the full id, so changing a
// prefix would orphan the shortcuts already saved with it.
constexpr QLatin1String kSnap("snap.");
constexpr QLatin1String kArrange("arrange.");
constexpr QLatin1String kWorkspace("workspace.");

}  // namespace

QString TilingHotkeyAction::snapID(WindowTile tile) { return kSnap + rawValue(tile); }
QString TilingHotkeyAction::arrangeID(WindowArrangement arrangement) { return kArrange + rawValue(arrangement); }
QString TilingHotkeyAction::workspaceID(int number) { return kWorkspace + QString::number(number); }

QList<TilingHotkeyAction> TilingHotkeyAction::catalogue() {
    QList<TilingHotkeyAction> actions{
        {layoutPickerID, QStringLiteral("Toggle layout grid"), false},
        {spaceDefaultsID, QStringLiteral("Activate current Space\u2019s window defaults"), false},
        {sendToCellID, QStringLiteral("Send window to a cell"), false},
    };
    // The enumerations decide how many positions and arrangements are listed and in which order.
    for (WindowTile tile : allWindowTiles()) actions.append({snapID(tile), wendlow::title(tile), false});
    for (WindowArrangement arrangement : allWindowArrangements())
        actions.append({arrangeID(arrangement), QStringLiteral("Arrange: ") + wendlow::title(arrangement), false});
    actions.append({
        {screenNextID, QStringLiteral("Next display"), true},
        {screenPreviousID, QStringLiteral("Previous display"), true},
        {screenSwapNextID, QStringLiteral("Swap with next display"), true},
        {screenSwapPreviousID, QStringLiteral("Swap with previous display"), true},
        {undoID, QStringLiteral("Restore original size"), true},
        {dragID, QStringLiteral("Toggle drag tiling"), false},
    });
    for (int n = 1; n <= workspaceActionCount; ++n)
        actions.append({workspaceID(n), QStringLiteral("Restore workspace ") + QString::number(n), true});
    return actions;
}

std::optional<WindowTile> TilingHotkeyAction::tile(const QString& id) {
    if (!id.startsWith(kSnap)) return std::nullopt;
    // The prefix match alone is not enough: the text after it must also convert, so the result can
    // still be empty.
    return windowTileFromRawValue(id.mid(kSnap.size()));
}

std::optional<WindowArrangement> TilingHotkeyAction::arrangement(const QString& id) {
    if (!id.startsWith(kArrange)) return std::nullopt;
    return windowArrangementFromRawValue(id.mid(kArrange.size()));
}

std::optional<int> TilingHotkeyAction::workspaceNumber(const QString& id) {
    if (!id.startsWith(kWorkspace)) return std::nullopt;
    // A decimal integer with an optional sign, nothing else (no blanks); the caller checks
    // the range.
    const QString rest = id.mid(kWorkspace.size());
    // A single leading sign is stepped over, so "workspace.-2" yields -2 and "workspace.+-2" fails
    // at the second sign.
    const qsizetype digitsFrom = rest.startsWith(u'+') || rest.startsWith(u'-') ? 1 : 0;
    // Refuses an empty rest and a lone sign.
    if (rest.size() == digitsFrom) return std::nullopt;
    for (qsizetype i = digitsFrom; i < rest.size(); ++i)
        if (rest[i] < u'0' || rest[i] > u'9') return std::nullopt;
    // Digits alone can still be too large for an int: "workspace.99999999999" passes the loop and
    // is refused here.
    bool ok = false;
    const int n = rest.toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

}  // namespace wendlow
