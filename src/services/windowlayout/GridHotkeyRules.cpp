/*
 * Maps hotkey numbers to grid actions and slots to key codes without keeping state. A slot, side
 * or cell is its number's distance from the start of its block, so the tables and the number
 * blocks must keep the same order.
 */
#include "services/windowlayout/GridHotkeyRules.h"

#include "platform/KeyCodes.h"

namespace wendlow::GridHotkeys {

namespace {
constexpr quint16 kTopRow[10] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
constexpr quint16 kKeypad[10] = {83, 84, 85, 86, 87, 88, 89, 91, 92, 82};
}  // namespace

quint16 topRowDigit(int slot) { return slot >= 0 && slot < 10 ? kTopRow[slot] : 0; }
quint16 keypadDigit(int slot) { return slot >= 0 && slot < 10 ? kKeypad[slot] : 0; }

const QList<quint16>& moveArrowKeys() {
    // Up precedes down although its key code is higher, because actionFor reports the side as this
    // index.
    static const QList<quint16> keys{kLeftArrow, kRightArrow, kUpArrow, kDownArrow};
    return keys;
}

quint32 slotModifiers(bool gridOpen, const QString& dragActivation, const QString& dragModifier) {
    using namespace platform::Modifier;
    if (gridOpen || dragActivation == QLatin1String("tap")) return 0;
    if (dragModifier == QLatin1String("command")) return Command;
    return Control | Option;
}

int slotCount(int cellCount) { return qBound(0, cellCount, 10); }

Action actionFor(quint32 id, bool isRepeat) {
    using K = Action::Kind;
    if (id == kEscape) return {K::escape, 0};
    if (id == kArrange || id == kRotate || id == kTourNext) {
        if (isRepeat) return {};
        return {id == kArrange ? K::arrange : id == kRotate ? K::rotate : K::tourNext, 0};
    }
    // The tests from here on rely on the earlier ones: the arrows must be taken out before the
    // wider test below. For example, 205 falls through to moveNumber with value 4.
    if (id >= kMoveLeft && id <= kMoveLeft + 3) return {K::moveSide, int(id - kMoveLeft)};
    if (id < kFirstSlot) return {K::stepLayout, id == kPreviousLayout ? -1 : 1};
    if (id < kFirstMoveNumber) return {K::selectSlot, int(id - kFirstSlot)};
    if (id < kArrange) return {K::moveNumber, int(id - kFirstMoveNumber)};
    return {};
}

// Cast before subtracting, as unsigned arithmetic would wrap below 200; 205 gives "number=5".
QString moveNumberLabel(quint32 id) { return QStringLiteral("number=") + QString::number(int(id) - 200); }

}  // namespace wendlow::GridHotkeys
