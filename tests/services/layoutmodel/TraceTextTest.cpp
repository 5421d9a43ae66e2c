/*
 * Checks that numbers, rectangles, optionals and lists are written as text in one fixed form,
 * whatever the default locale is.
 */
#include "services/layoutmodel/TraceText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using wendlow::TraceText;

TEST(TraceText, ValueForms) {
    QLocale::setDefault(QLocale(QLocale::German));  // a decimal comma must not leak in
    // Whole numbers keep a .0, and exponents have taken over at 0.00001 and at 1e16.
    const struct {
        double value;
        const char* text;
    } numbers[] = {
        {600, "600.0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {0, "0.0"}, {1.0 / 3, "0.3333333333333333"},
        {0.0001, "0.0001"}, {0.00001, "1e-05"}, {1e16, "1e+16"}, {123456789012.0, "123456789012.0"},
        {NAN, "nan"}, {-INFINITY, "-inf"},
    };
    for (const auto& n : numbers) EXPECT_EQ(TraceText::number(n.value), n.text);
    // The default locale belongs to the whole process, so later tests would otherwise run with
    // German.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TraceText::rect(QRectF(0, 25, 1440, 875.5)), "(0.0, 25.0, 1440.0, 875.5)");
    EXPECT_EQ(TraceText::size(QSizeF(716, 875)), "(716.0, 875.0)");
    EXPECT_EQ(TraceText::optional(std::optional<double>(2), TraceText::number), "Optional(2.0)");
    EXPECT_EQ(TraceText::optional(std::optional<double>(), TraceText::number), "nil");
    EXPECT_EQ(TraceText::stringList({"a", "b\"c"}), "[\"a\", \"b\\\"c\"]");
    EXPECT_EQ(TraceText::stringList({}), "[]");
}
