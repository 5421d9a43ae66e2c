/*
 * Describes displays, reads and writes them as JSON, and pairs remembered displays with the ones
 * now connected. currentDisplays builds records from the platform's screens, turning empty or zero
 * identifiers into absent ones, and matchSaved compares such records in three passes from the
 * strongest identity to the weakest. Its result is keyed by whole LayoutDisplay values, so qHash
 * and the defaulted equality have to agree. The free functions at the end convert frames to
 * fractions of an area and keep frames inside one.
 */
#include "services/layoutmodel/LayoutDisplay.h"

#include "platform/Platform.h"
#include "services/layoutmodel/RectMath.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

const QString kUUID = QStringLiteral("uuid");
const QString kVendor = QStringLiteral("vendorID");
const QString kModel = QStringLiteral("modelID");
const QString kSerial = QStringLiteral("serialNumber");
const QString kName = QStringLiteral("localizedName");
const QString kVisible = QStringLiteral("visibleFrame");
const QString kMain = QStringLiteral("isMain");

// An absent or null member is no value; anything but an integer in 0…2³²−1 is unreadable.
bool readNumber(const QJsonObject& json, const QString& key, std::optional<quint32>* out) {
    // On an absent or null member `out` is left untouched, so success does not mean that a value
    // was stored.
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull()) return true;
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    // The range has to be checked before the cast, because converting an out-of-range double to an
    // unsigned integer is undefined. NaN fails the first comparison, as it differs from itself.
    if (d != std::floor(d) || d < 0 || d > 4294967295.0) return false;
    *out = quint32(d);
    return true;
}

std::optional<quint32> nonZero(quint32 value) { return value ? std::optional<quint32>(value) : std::nullopt; }

// The same name under a case-insensitive comparison of canonically equal forms.
bool sameName(const QString& a, const QString& b) {
    return QString::compare(a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C),
                            Qt::CaseInsensitive) == 0;
}

// Zero counts as no identifier here too, since fromJson accepts a stored 0 and keeps it as a
// present value.
bool positive(std::optional<quint32> v) { return v && *v != 0; }

}  // namespace

QJsonObject LayoutWindowFrame::toJson() const {
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("width"), width},
            {QStringLiteral("height"), height}};
}

std::optional<LayoutWindowFrame> LayoutWindowFrame::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue x = o.value(QStringLiteral("x")), y = o.value(QStringLiteral("y")),
                     w = o.value(QStringLiteral("width")), h = o.value(QStringLiteral("height"));
    // One member that is missing or not a number rejects the whole frame; no default is filled in.
    // The values themselves are not range-checked.
    if (!x.isDouble() || !y.isDouble() || !w.isDouble() || !h.isDouble()) return std::nullopt;
    return LayoutWindowFrame{x.toDouble(), y.toDouble(), w.toDouble(), h.toDouble()};
}

QJsonObject LayoutDisplay::toJson() const {
    QJsonObject json{{kName, localizedName}, {kVisible, visibleFrame.toJson()}, {kMain, isMain}};
    if (uuid) json.insert(kUUID, *uuid);
    // Widening to qint64 keeps numbers above 2147483647 positive and names one QJsonValue
    // constructor, where a quint32 would be ambiguous.
    if (vendorID) json.insert(kVendor, qint64(*vendorID));
    if (modelID) json.insert(kModel, qint64(*modelID));
    if (serialNumber) json.insert(kSerial, qint64(*serialNumber));
    return json;
}

std::optional<LayoutDisplay> LayoutDisplay::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject json = value.toObject();
    LayoutDisplay d;
    const QJsonValue uuid = json.value(kUUID);
    // Null reads the same as absent, while a uuid of another type makes the whole record
    // unreadable.
    if (uuid.isString()) d.uuid = uuid.toString();
    else if (!uuid.isUndefined() && !uuid.isNull()) return std::nullopt;
    if (!readNumber(json, kVendor, &d.vendorID) || !readNumber(json, kModel, &d.modelID) ||
        !readNumber(json, kSerial, &d.serialNumber))
        return std::nullopt;
    const QJsonValue name = json.value(kName), main = json.value(kMain);
    const std::optional<LayoutWindowFrame> visible = LayoutWindowFrame::fromJson(json.value(kVisible));
    if (!name.isString() || !main.isBool() || !visible) return std::nullopt;
    d.localizedName = name.toString();
    d.visibleFrame = *visible;
    d.isMain = main.toBool();
    return d;
}

size_t qHash(const LayoutDisplay& d, size_t seed) {
    // Absent and present values hash apart; -1 stands for an absent number.
    const auto number = [](std::optional<quint32> v) { return v ? qint64(*v) : qint64(-1); };
    // Takes in the same fields that the defaulted operator== compares, so equal displays get equal
    // hashes, as QHash requires. A field dropped from the equality must be dropped here as well.
    return qHashMulti(seed, d.uuid.has_value(), d.uuid.value_or(QString()), number(d.vendorID), number(d.modelID),
                      number(d.serialNumber), d.localizedName, d.visibleFrame.x, d.visibleFrame.y,
                      d.visibleFrame.width, d.visibleFrame.height, d.isMain);
}

QList<LayoutDisplay> LayoutDisplay::currentDisplays(const platform::Screens& screens) {
    const std::optional<quint32> main = screens.mainDisplayID();
    QList<LayoutDisplay> list;
    for (const platform::ScreenInfo& s : screens.screens()) {
        // A screen without a number cannot be compared with the main display's ID below, and it
        // gets no record.
        if (!s.displayNumber) continue;
        LayoutDisplay d;
        if (!s.uuid.isEmpty()) d.uuid = s.uuid;
        d.vendorID = nonZero(s.vendorID);
        d.modelID = nonZero(s.modelID);
        d.serialNumber = nonZero(s.serialNumber);
        d.localizedName = s.name;
        // Screens here are reported with the origin at the top left already.
        d.visibleFrame = LayoutWindowFrame::from(s.visibleFrame);
        // When the platform reports no main display, no record is marked as main.
        d.isMain = main && *main == *s.displayNumber;
        list.append(d);
    }
    return list;
}

QList<LayoutDisplay> LayoutDisplay::currentDisplays() {
    // Both checks come before the dereference: there may be no current platform, or one without a
    // screens service.
    if (!platform::Platform::hasCurrent() || !platform::Platform::current().screens) return {};
    return currentDisplays(*platform::Platform::current().screens);
}

QRectF LayoutDisplay::topLeftFrame(const QRectF& bottomLeftWorkArea, const QRectF& bottomLeftReference) {
    // After normalizing, bottom() is the largest y. With a reference from 0 to 900 and a work area
    // from 50 to 875, the result starts at y = 900 - 875 = 25 and is 825 high.
    const QRectF w = bottomLeftWorkArea.normalized();
    // In y-up coordinates the rectangle's top is its largest y.
    return {w.left(), bottomLeftReference.normalized().bottom() - w.bottom(), w.width(), w.height()};
}

std::optional<LayoutDisplay> LayoutDisplay::bestDisplay(const QRectF& frame, const QList<LayoutDisplay>& among) {
    double bestArea = 0;
    std::optional<LayoutDisplay> best;
    for (const LayoutDisplay& d : among) {
        const double area = rectmath::intersectionArea(frame, d.visibleFrame.rect());
        // The strict comparison against a start of 0 keeps the earlier of two equal overlaps and
        // leaves out displays with none.
        if (area > bestArea) {
            bestArea = area;
            best = d;
        }
    }
    return best;
}

QHash<LayoutDisplay, LayoutDisplay> LayoutDisplay::matchSaved(const QList<LayoutDisplay>& savedList,
                                                             const QList<LayoutDisplay>& current) {
    // Repeated saved entries are dropped first. A duplicate would compete with its twin for the
    // same current display and would raise the name count in the third pass above 1.
    QList<LayoutDisplay> saved;
    for (const LayoutDisplay& d : savedList)
        if (!saved.contains(d)) saved.append(d);
    QList<int> unmatchedSaved, unmatchedCurrent;
    for (int i = 0; i < saved.size(); ++i) unmatchedSaved.append(i);
    for (int i = 0; i < current.size(); ++i) unmatchedCurrent.append(i);
    QHash<LayoutDisplay, LayoutDisplay> matches;

    // Runs one matching rule over the saved displays still open. `candidatesOf` returns indices
    // into `current`, and anything but exactly one candidate leaves the saved display for the next
    // pass.
    const auto pass = [&](const auto& candidatesOf) {
        QList<int> matchedNow;
        // This copy stays fixed during the pass, so the name rule judges uniqueness by the
        // displays open at its start and not by the order of matching.
        const QList<int> startedWith = unmatchedSaved;
        for (int s : startedWith) {
            const QList<int> candidates = candidatesOf(s, startedWith);
            if (candidates.size() != 1) continue;
            matches.insert(saved[s], current[candidates.first()]);
            // A current display is taken out at once, so a later saved display in the same pass
            // cannot claim it too. With two saved displays of one UUID and a single current one,
            // the first in the list gets it.
            unmatchedCurrent.removeOne(candidates.first());
            matchedNow.append(s);
        }
        for (int s : matchedNow) unmatchedSaved.removeOne(s);
    };

    // First pass, by UUID. A missing UUID and an empty one both give no candidates, so two
    // displays without one do not pair up here.
    pass([&](int s, const QList<int>&) {
        QList<int> out;
        const QString uuid = saved[s].uuid.value_or(QString()).toLower();
        if (uuid.isEmpty()) return out;
        for (int c : unmatchedCurrent)
            if (current[c].uuid && current[c].uuid->toLower() == uuid) out.append(c);
        return out;
    });
    pass([&](int s, const QList<int>&) {
        QList<int> out;
        const LayoutDisplay& d = saved[s];
        // All three numbers must be present and nonzero on both sides; a partial hardware identity
        // falls through to the name pass.
        if (!positive(d.vendorID) || !positive(d.modelID) || !positive(d.serialNumber)) return out;
        for (int c : unmatchedCurrent) {
            const LayoutDisplay& e = current[c];
            if (positive(e.vendorID) && positive(e.modelID) && positive(e.serialNumber) && e.vendorID == d.vendorID &&
                e.modelID == d.modelID && e.serialNumber == d.serialNumber)
                out.append(c);
        }
        return out;
    });
    pass([&](int s, const QList<int>& startedWith) {
        QList<int> out;
        const LayoutDisplay& d = saved[s];
        // The count includes the display itself, so 1 means that no other open saved display has
        // this name.
        const auto alike = std::count_if(startedWith.cbegin(), startedWith.cend(),
                                         [&](int o) { return sameName(saved[o].localizedName, d.localizedName); });
        if (alike != 1) return out;
        for (int c : unmatchedCurrent)
            if (sameName(current[c].localizedName, d.localizedName)) out.append(c);
        // Size serves only to break a tie between same-named current displays; a lone name match
        // is accepted at any size. With current work areas of 1920 by 1055 and 2560 by 1415, a
        // saved one of 1920 by 1055 picks the first. If the 2-point tolerance leaves none or
        // several, nothing is matched.
        if (out.size() >= 2) {
            out.removeIf([&](int c) {
                return std::fabs(current[c].visibleFrame.width - d.visibleFrame.width) > 2 ||
                       std::fabs(current[c].visibleFrame.height - d.visibleFrame.height) > 2;
            });
            if (out.size() != 1) out.clear();
        }
        return out;
    });
    return matches;
}

std::optional<LayoutWindowFrame> normalizeFrame(const QRectF& frame, const QRectF& bounds) {
    const QRectF b = bounds.normalized(), f = frame.normalized();
    if (!(b.width() > 0) || !(b.height() > 0)) return std::nullopt;
    // The fractions are not limited to 0…1. In bounds starting at 100 and 1000 wide, a left edge
    // of 600 gives 0.5, and one of 50 gives -0.05.
    return LayoutWindowFrame{(f.left() - b.left()) / b.width(), (f.top() - b.top()) / b.height(), f.width() / b.width(),
                             f.height() / b.height()};
}

QRectF clampFrame(const QRectF& frame, const QRectF& bounds) {
    const QRectF b = bounds.normalized(), f = frame.normalized();
    if (!(b.width() > 0) || !(b.height() > 0)) return frame;
    // The size is settled before the position, because the position limits depend on it. The
    // bounds win over the 1-point minimum when they are smaller than a point.
    const double w = std::min(b.width(), std::max(f.width(), 1.0));
    const double h = std::min(b.height(), std::max(f.height(), 1.0));
    // As w is at most the bounds' width, right() - w does not fall before the left edge. In bounds
    // from 0 to 1000, a frame at 900 and 300 wide moves to 700.
    const double x = std::min(std::max(f.left(), b.left()), b.right() - w);
    const double y = std::min(std::max(f.top(), b.top()), b.bottom() - h);
    return {x, y, w, h};
}

}  // namespace wendlow
