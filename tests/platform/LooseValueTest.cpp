/*
 * Pins which kinds of QVariant each loose reader accepts, without the conversions QVariant itself
 * would offer: the text "7" is no number and a Boolean is no integer. Each table row goes through
 * all the readers, so a kind taken by one is also seen to be refused by the others. An empty
 * optional means the reader must refuse the value.
 */
#include "platform/LooseValue.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

using namespace wendlow::platform;

namespace WENDLOW_UNIT {

TEST(LooseValueTest, EachReaderAcceptsOnlyItsKinds) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QVariant value;
        std::optional<qint64> integer;         // Whole::anyNumber
        // Stricter than the field above: the double 7.0 reads as 7 there but is refused here,
        // because its kind counts and not its value.
        std::optional<qint64> integerKindsOnly;  // Whole::integerKindsOnly
        std::optional<double> number;          // Numbers::anyKind
        // Tells only whether number() answers in this mode; integers are refused even though they
        // are numbers.
        bool floatingOnlyCounts;               // Numbers::floatingKindsOnly
        std::optional<bool> boolean;
        std::optional<QString> string;
    };
    // The edge of the signed 64-bit range is tested from both sides: 9223372036854775807 fits, and
    // one more is refused as an integer, both as an unsigned value and as a double. As doubles the
    // two round to the same number, so both rows expect an equal result from number().
    const Case cases[] = {
        {"int", QVariant(int(7)), 7, 7, 7.0, false, {}, {}},
        {"negative 64-bit", QVariant(qint64(-3)), -3, -3, -3.0, false, {}, {}},
        {"short", QVariant::fromValue<short>(4), 4, 4, 4.0, false, {}, {}},
        {"largest unsigned that fits", QVariant(quint64(9223372036854775807ULL)), qint64(9223372036854775807LL),
         qint64(9223372036854775807LL), 9223372036854775807.0, false, {}, {}},
        {"unsigned beyond 64 bits signed", QVariant(quint64(9223372036854775808ULL)), {}, {}, 9223372036854775808.0,
         false, {}, {}},
        {"whole double", QVariant(7.0), 7, {}, 7.0, true, {}, {}},
        {"whole float", QVariant(7.0f), 7, {}, 7.0, true, {}, {}},
        {"fraction", QVariant(7.5), {}, {}, 7.5, true, {}, {}},
        {"2^63 as a double", QVariant(9223372036854775808.0), {}, {}, 9223372036854775808.0, true, {}, {}},
        {"infinity", QVariant(inf), {}, {}, inf, true, {}, {}},
        {"Boolean", QVariant(true), {}, {}, {}, false, true, {}},
        {"numeric text", QVariant(QStringLiteral("7")), {}, {}, {}, false, {}, QStringLiteral("7")},
        {"date", QVariant(QDateTime::fromSecsSinceEpoch(0)), {}, {}, {}, false, {}, {}},
        {"nothing", QVariant(), {}, {}, {}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loose::integer(c.value), c.integer);
        EXPECT_EQ(loose::integer(c.value, loose::Whole::integerKindsOnly), c.integerKindsOnly);
        EXPECT_EQ(loose::isNumber(c.value), c.number.has_value());
        if (c.number) EXPECT_EQ(*loose::number(c.value), *c.number);
        else EXPECT_FALSE(loose::number(c.value));
        EXPECT_EQ(loose::number(c.value, loose::Numbers::floatingKindsOnly).has_value(), c.floatingOnlyCounts);
        EXPECT_EQ(loose::boolean(c.value), c.boolean);
        EXPECT_EQ(loose::string(c.value), c.string);
    }
    // NaN is not equal to itself, so it would fail the table's comparison and is checked apart. It
    // counts as a number but not as an integer.
    EXPECT_TRUE(std::isnan(*loose::number(QVariant(nan))));
    EXPECT_FALSE(loose::integer(QVariant(nan)));
}

}  // namespace
