/*
 * Checks the JSON form of a stored window layout in both directions: the exact text written, the
 * round trip back to an equal value, and a table of inputs that must be read or refused.
 */
#include "services/windowlayout/WindowGridLayout.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using wendlow::WindowGridLayout;

namespace {
// Text that fails to parse becomes an empty object here, so a typo in a case's JSON looks like a
// refusal for missing keys.
std::optional<WindowGridLayout> read(const char* json) {
    return WindowGridLayout::fromJson(QJsonDocument::fromJson(json).object());
}
}  // namespace

TEST(WindowGridLayout, WritesAndReadsTheStoredForm) {
    WindowGridLayout layout{"builtin.twoColumns", "Two columns", {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)},
                            {{0, {"com.apple.Safari"}}}, false};
    // `QJsonObject` keeps its keys sorted, so the compact text can be compared byte for byte.
    const QByteArray json = QJsonDocument(layout.toJson()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(json, R"({"apps":{"0":["com.apple.Safari"]},"cells":[[[0,0],[0.5,1]],[[0.5,0],[0.5,1]]],)"
                    R"("id":"builtin.twoColumns","opensMissingApps":false,"title":"Two columns"})");
    EXPECT_EQ(WindowGridLayout::fromJson(layout.toJson()), layout);

    // An unset option drops its key, while an empty app map is still written as `{}`.
    layout.opensMissingApps.reset();
    layout.apps.clear();
    EXPECT_EQ(QJsonDocument(layout.toJson()).toJson(QJsonDocument::Compact),
              R"({"apps":{},"cells":[[[0,0],[0.5,1]],[[0.5,0],[0.5,1]]],"id":"builtin.twoColumns","title":"Two columns"})");
}

TEST(WindowGridLayout, ReadingRules) {
    struct Case {
        const char* json;
        bool readable;
        int apps;
    };
    // One bad entry empties the whole app map: with `first` beside a valid `1`, no app list
    // survives, yet the layout stays readable. A bad cell or a wrongly typed id refuses the
    // layout.
    const Case cases[] = {
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]]})", true, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":{"0":["x"],"1":[]}})", true, 2},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":{"first":["x"],"1":["y"]}})", true, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":{"0":[1]}})", true, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":null,"opensMissingApps":null})", true, 0},
        {R"({"id":"a","title":"A"})", false, 0},
        {R"({"id":"a","cells":[]})", false, 0},
        {R"({"id":7,"title":"A","cells":[]})", false, 0},
        {R"({"id":"a","title":"A","cells":[[0,0,1,1]]})", false, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,"1"]]]})", false, 0},
        {R"({"id":"a","title":"A","cells":[],"opensMissingApps":"yes"})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<WindowGridLayout> layout = read(c.json);
        ASSERT_EQ(layout.has_value(), c.readable);
        if (layout) {
            EXPECT_EQ(layout->apps.size(), c.apps);
        }
    }
}
