/*
 * Turns the window server's loosely typed list into typed entries, keeping its order. Each item is
 * first brought to a string-keyed map, then its fields are read one by one. An unreadable number
 * or owner drops the item, while a fault in another field only leaves that field empty or at its
 * default.
 */
#include "platform/WindowListEntry.h"

#include "platform/LooseValue.h"
#include "platform/WindowServer.h"

namespace wendlow::platform {

namespace {

// Accepts the two dictionary types Qt has and copies a hash into a map. Other types give an empty
// map, so each lookup in it returns an invalid QVariant.
QVariantMap mapOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QVariantMap>()) return v.toMap();
    if (v.metaType() == QMetaType::fromType<QVariantHash>()) {
        QVariantMap m;
        const QVariantHash h = v.toHash();
        for (auto it = h.cbegin(); it != h.cend(); ++it) m.insert(it.key(), it.value());
        return m;
    }
    return {};
}

std::optional<QRectF> boundsOf(const QVariant& v) {
    const QVariantMap m = mapOf(v);
    const auto x = loose::number(m.value(QStringLiteral("X")));
    const auto y = loose::number(m.value(QStringLiteral("Y")));
    const auto w = loose::number(m.value(QStringLiteral("Width")));
    const auto h = loose::number(m.value(QStringLiteral("Height")));
    // One unreadable value voids the whole rectangle, so callers never see a partly filled one.
    if (!x || !y || !w || !h) return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

}  // namespace

std::optional<QList<WindowListEntry>> WindowListEntry::parse(const QVariant& list) {
    // The type must match exactly: a QStringList is refused too, though it could be converted.
    if (list.metaType() != QMetaType::fromType<QVariantList>()) return std::nullopt;
    QList<WindowListEntry> out;
    for (const QVariant& item : list.toList()) {
        const QVariantMap m = mapOf(item);
        const auto number = loose::integer(m.value(QString::fromLatin1(WindowKeys::Number)));
        const auto pid = loose::integer(m.value(QString::fromLatin1(WindowKeys::OwnerPID)));
        // The range check comes before the cast to quint32, where 4294967296 would wrap to 0 and
        // pass for another number.
        if (!number || *number < 0 || *number > 0xFFFFFFFFLL || !pid) continue;
        WindowListEntry e;
        e.number = quint32(*number);
        e.pid = *pid;
        e.bounds = boundsOf(m.value(QString::fromLatin1(WindowKeys::Bounds)));
        e.title = loose::string(m.value(QString::fromLatin1(WindowKeys::Name))).value_or(QString());
        e.layer = int(loose::integer(m.value(QString::fromLatin1(WindowKeys::Layer))).value_or(0));
        out.append(e);
    }
    return out;
}

}  // namespace wendlow::platform
