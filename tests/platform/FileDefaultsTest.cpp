#include "platform/FileDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QPointF>
#include <QTimeZone>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using wendlow::platform::FileDefaults;

namespace {

class FileDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("prefs/domain.json"); }
    QTemporaryDir dir;
};

TEST_F(FileDefaultsTest, EveryKindReadsBackAsWrittenFromAFreshStore) {
    const QDateTime when = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    {
        FileDefaults d(path());
        d.setValue("b", true);
        d.setValue("i", QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min()));
        d.setValue("big", QVariant::fromValue<qint64>(9007199254740993LL));  // not exact as a JSON double
        d.setValue("d", 0.1);
        d.setValue("nan", std::nan(""));
        d.setValue("s", QStringLiteral("⇧ Shift"));
        d.setValue("data", QByteArray("\x00\x01\xff", 3));
        d.setValue("date", when);
        d.setValue("list", QVariantList{1, "two", false});
        d.setValue("map", QVariantMap{{"k", 2.5}, {"n", QVariantMap{{"x", true}}}});
    }
    FileDefaults d(path());
    ASSERT_TRUE(d.isReadable());
    EXPECT_EQ(d.value("b").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(d.value("i").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(d.integerValue("i"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(d.integerValue("big"), 9007199254740993LL);
    EXPECT_EQ(d.value("d").metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(d.doubleValue("d"), 0.1);
    EXPECT_TRUE(std::isnan(d.doubleValue("nan")));
    EXPECT_EQ(d.stringValue("s"), QStringLiteral("⇧ Shift"));
    EXPECT_EQ(d.dataValue("data"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(d.value("date").toDateTime(), when);
    EXPECT_EQ(d.value("list").toList().value(1).toString(), "two");
    EXPECT_EQ(d.value("list").toList().value(2).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(d.value("map").toMap().value("n").toMap().value("x").toBool());
}

TEST_F(FileDefaultsTest, TypedReadsRefuseOtherKinds) {
    FileDefaults d(path());
    d.setValue("flag", QStringLiteral("true"));
    d.setValue("number", 1);
    EXPECT_FALSE(d.boolValue("flag", false));
    EXPECT_EQ(d.doubleValue("number", 7.0), 7.0);  // an integer is not a double
    EXPECT_EQ(d.stringValue("number", "x"), "x");
    EXPECT_FALSE(d.boolValue("absent"));
}

TEST_F(FileDefaultsTest, UnreadableFileIsLeftUntouchedAndReported) {
    QDir().mkpath(dir.filePath("prefs"));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ this is not json");
    f.close();

    FileDefaults d(path());
    EXPECT_FALSE(d.isReadable());
    EXPECT_FALSE(d.lastError().isEmpty());
    d.setValue("k", true);  // kept in memory only
    EXPECT_TRUE(d.boolValue("k"));
    EXPECT_FALSE(d.synchronize());

    QFile again(path());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("{ this is not json"));
}

TEST_F(FileDefaultsTest, RemoveAndUnsupportedValues) {
    FileDefaults d(path());
    d.setValue("k", 3);
    d.remove("k");
    EXPECT_FALSE(d.contains("k"));
    EXPECT_FALSE(d.setValue("bad", QVariant::fromValue(QPointF(1, 2))));
    EXPECT_FALSE(d.contains("bad"));
}

}  // namespace
