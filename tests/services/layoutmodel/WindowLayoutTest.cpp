/*
 * Checks how captured window layouts are read from JSON and written back. A single sample document
 * is the base: one test sends it through fromJson and toJson unchanged, the other alters one
 * member at a time and asks whether the document can still be read. One bad member in one window
 * is enough to refuse the whole document.
 */
#include "services/layoutmodel/WindowLayout.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The first window has each optional member, the second has neither normalizedFrame nor display.
// The normalized frame is relative to visibleFrame: x = 720 / 1440 = 0.5, y = (25 - 25) / 875 = 0,
// height = 437.5 / 875 = 0.5.
const char* kCapture = R"({
  "apps": [{"bundleIdentifier": "com.example.editor", "displayName": "Editor", "windows": [
    {"title": "a.txt", "frame": {"x": 720, "y": 25, "width": 720, "height": 437.5},
     "normalizedFrame": {"x": 0.5, "y": 0, "width": 0.5, "height": 0.5},
     "isMinimized": false, "isMainCandidate": true, "orderIndex": 0, "stackingIndex": 3,
     "display": {"localizedName": "Built-in", "visibleFrame": {"x": 0, "y": 25, "width": 1440, "height": 875},
                 "isMain": true, "uuid": "AB-CD", "vendorID": 1552, "modelID": 41009, "serialNumber": 4294967295}},
    {"title": "", "frame": {"x": 5000, "y": 0, "width": 10, "height": 10},
     "isMinimized": true, "isMainCandidate": false, "orderIndex": 1, "stackingIndex": 7}]}],
  "capturedAt": 757382400.5,
  "version": 1
})";

QJsonObject capture() { return QJsonDocument::fromJson(kCapture).object(); }

// Applies an edit to the first window of a fresh sample. toArray() and toObject() return copies,
// so each level has to be put back into its parent, from the inside out, or the edit is lost.
QJsonObject edited(const std::function<void(QJsonObject& window)>& edit) {
    QJsonObject doc = capture();
    QJsonArray apps = doc["apps"].toArray();
    QJsonObject app = apps[0].toObject();
    QJsonArray windows = app["windows"].toArray();
    QJsonObject window = windows[0].toObject();
    edit(window);
    windows[0] = window;
    app["windows"] = windows;
    apps[0] = app;
    doc["apps"] = apps;
    return doc;
}

TEST(WindowLayout, RoundTripsTheStoredForm) {
    const std::optional<WindowLayout> layout = WindowLayout::fromJson(capture());
    ASSERT_TRUE(layout);
    // capturedAt counts seconds from the start of 2001 in UTC: 757382400 / 86400 = 8766 days,
    // which is 24 years with 6 leap days. The .5 becomes 500 ms.
    EXPECT_EQ(layout->capturedAt, QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 500), Qt::UTC));
    ASSERT_EQ(layout->apps.size(), 1);
    const QList<LayoutWindow>& windows = layout->apps[0].windows;
    ASSERT_EQ(windows.size(), 2);
    // The largest value that fits in 32 bits; read as a signed int it would not survive.
    EXPECT_EQ(windows[0].display->serialNumber, 4294967295u);
    EXPECT_EQ(windows[0].normalizedFrame, (LayoutWindowFrame{0.5, 0, 0.5, 0.5}));
    EXPECT_FALSE(windows[1].display);
    EXPECT_FALSE(windows[1].normalizedFrame);
    // Written back: the same document, absent members left out.
    EXPECT_EQ(layout->toJson(), capture());
    EXPECT_FALSE(layout->toJson()["apps"][0]["windows"][1].toObject().contains("display"));

    LayoutWindow other = windows[0];
    other.stackingIndex = 4;
    EXPECT_NE(other, windows[0]);
    // Unequal values may share a hash in general; this asks that stackingIndex takes part in it.
    EXPECT_NE(qHash(other), qHash(windows[0]));
}

TEST(WindowLayout, ReadingRules) {
    // An explicit null for an optional member counts as absent. Required members must be there
    // with the right type, and whole numbers may not have a fraction.
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        bool readable;
    } cases[] = {
        {"missing isMainCandidate", [](QJsonObject& w) { w.remove("isMainCandidate"); }, false},
        {"title not a string", [](QJsonObject& w) { w["title"] = 3; }, false},
        {"fractional order", [](QJsonObject& w) { w["orderIndex"] = 1.5; }, false},
        {"frame as nested arrays", [](QJsonObject& w) { w["frame"] = QJsonArray{QJsonArray{0, 0}, QJsonArray{1, 1}}; }, false},
        {"null normalizedFrame", [](QJsonObject& w) { w["normalizedFrame"] = QJsonValue::Null; }, true},
        {"display without identity", [](QJsonObject& w) {
             QJsonObject d = w["display"].toObject();
             // These four are optional, unlike isMain below.
             for (const char* k : {"uuid", "vendorID", "modelID", "serialNumber"}) d.remove(k);
             w["display"] = d;
         }, true},
        {"display number beyond 32 bits", [](QJsonObject& w) {
             QJsonObject d = w["display"].toObject();
             // One more than the largest 32-bit value: refused, not wrapped to 0.
             d["serialNumber"] = 4294967296.0;
             w["display"] = d;
         }, false},
        {"display without isMain", [](QJsonObject& w) {
             QJsonObject d = w["display"].toObject();
             d.remove("isMain");
             w["display"] = d;
         }, false},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowLayout::fromJson(edited(c.edit)).has_value(), c.readable) << c.name;

    QJsonObject doc = capture();
    // The version number does not decide readability. The date does: it must be present and must
    // be a number, so the ISO string below fails.
    doc["version"] = 2;
    EXPECT_TRUE(WindowLayout::fromJson(doc));
    doc.remove("capturedAt");
    EXPECT_FALSE(WindowLayout::fromJson(doc));
    doc = capture();
    doc["capturedAt"] = "2025-01-01T00:00:00Z";
    EXPECT_FALSE(WindowLayout::fromJson(doc));
    EXPECT_FALSE(WindowLayout::fromJson(QJsonValue(QJsonArray())));
}

}  // namespace
