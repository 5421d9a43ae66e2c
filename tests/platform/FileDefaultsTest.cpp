/*
 * Tests the file-backed settings store by writing through one FileDefaults and then building
 * another on the same path, so that the second can know only what reached the disk. Stores that
 * are given a VirtualScheduler write when virtual time is advanced, on synchronize() or commit, or
 * when they are destroyed. Files that cannot be decoded, wholly or in part, must survive as a copy
 * under a name made from the wall clock, while the domain itself goes on working. Each test has
 * its own temporary folder, and loops over cases clear the prefs folder first, because the cases
 * reuse the same file names.
 */
#include "platform/FileDefaults.h"

#include "platform/sim/VirtualScheduler.h"
#include "support/FileSizeLimit.h"
#include "support/UnreadableStoreFiles.h"

#include <QDateTime>
#include <QFile>
#include <QPointF>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using wendlow::platform::FileDefaults;

namespace WENDLOW_UNIT {

// A file that cannot be opened gives a marker instead of an empty array, so a missing file is
// never mistaken for an empty one in a comparison.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FileDefaultsTest : public ::testing::Test {
protected:
    // The prefs folder does not exist when a test starts, so the store has to create it with its
    // first write.
    QString path() const { return dir.filePath("prefs/domain.json"); }
    // The ASSERT leaves only this helper, not the test that called it. The file closes at the end
    // of the scope, which flushes the bytes before a store opens the path.
    void put(const QByteArray& bytes) {
        QDir().mkpath(dir.filePath("prefs"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(FileDefaultsTest, EveryKindReadsBackAsWrittenFromAFreshStore) {
    const QDateTime when = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    {
        // The block ends the first store before the second one opens the file, so the reads below
        // cannot be answered from the first one's memory.
        FileDefaults d(path());
        d.setValue("b", true);
        // The smallest 64-bit integer is the edge case for parsing, since its magnitude,
        // 9223372036854775808, does not fit a positive qint64.
        d.setValue("i", QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min()));
        d.setValue("big", QVariant::fromValue<qint64>(9007199254740993LL));  // not exact as a JSON double
        d.setValue("d", 0.1);
        // JSON has no number for NaN, so this value needs a form of its own in the file.
        d.setValue("nan", std::nan(""));
        d.setValue("s", QStringLiteral("⇧ Shift"));
        // The explicit length matters: without it the array would end at the leading zero byte and
        // be empty.
        d.setValue("data", QByteArray("\x00\x01\xff", 3));
        d.setValue("date", when);
        d.setValue("list", QVariantList{1, "two", false});
        d.setValue("map", QVariantMap{{"k", 2.5}, {"n", QVariantMap{{"x", true}}}});
    }
    FileDefaults d(path());
    ASSERT_TRUE(d.isReadable());
    // The type is checked apart from the value because QVariant converts freely: a string "true"
    // would also pass toBool().
    EXPECT_EQ(d.value("b").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(d.value("i").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(d.integerValue("i"), std::numeric_limits<qint64>::min());
    // Had the number passed through a double, it would come back as 9007199254740992, one less.
    EXPECT_EQ(d.integerValue("big"), 9007199254740993LL);
    EXPECT_EQ(d.value("d").metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(d.doubleValue("d"), 0.1);
    // NaN is unequal even to itself, so only isnan can confirm it.
    EXPECT_TRUE(std::isnan(d.doubleValue("nan")));
    EXPECT_EQ(d.stringValue("s"), QStringLiteral("⇧ Shift"));
    EXPECT_EQ(d.dataValue("data"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(d.value("date").toDateTime(), when);
    EXPECT_EQ(d.value("list").toList().value(1).toString(), "two");
    EXPECT_EQ(d.value("list").toList().value(2).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(d.value("map").toMap().value("n").toMap().value("x").toBool());
}

// The fallbacks are chosen to differ from what a conversion would give: "true" would turn into
// true and 1 into 1.0 or "1", so a lenient read shows up as a failure.
TEST_F(FileDefaultsTest, TypedReadsRefuseOtherKinds) {
    FileDefaults d(path());
    d.setValue("flag", QStringLiteral("true"));
    d.setValue("number", 1);
    EXPECT_FALSE(d.boolValue("flag", false));
    EXPECT_EQ(d.doubleValue("number", 7.0), 7.0);  // an integer is not a double
    EXPECT_EQ(d.stringValue("number", "x"), "x");
    EXPECT_FALSE(d.boolValue("absent"));
}

TEST_F(FileDefaultsTest, UnreadableFileIsKeptAsideAndTheDomainStartsAfresh) {
    // These files are lost as a whole, including those whose only entry is bad. The date looks
    // like year 9999, but applying its offset gives 10000-01-01T13:59:59 UTC.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{ this is not json"},
        {"a value of an unknown kind", R"({"k": {"t": "colour", "v": "red"}})"},
        {"a date beyond the year 9999", R"({"k": {"t": "date", "v": "9999-12-31T23:59:59-14:00"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets the same wall clock and so expects the same name for the copy; one left
        // from the case before would get in the way.
        QDir(dir.filePath("prefs")).removeRecursively();
        put(c.bytes);

        wendlow::platform::sim::VirtualScheduler clock;
        // The wall clock is fixed before the store is built because loading happens in the
        // constructor: 2026-03-04 05:06:07 becomes the suffix 2026-03-04-050607.
        clock.setWallClock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        FileDefaults d(path(), &clock);
        // The store counts as readable even though the file was not: it has set the bad file aside
        // and begun an empty domain, with lastError() telling what happened.
        EXPECT_TRUE(d.isReadable());
        EXPECT_FALSE(d.lastError().isEmpty());
        EXPECT_TRUE(d.keys().isEmpty());
        const QString aside = dir.filePath("prefs/domain.unreadable-2026-03-04-050607.json");
        EXPECT_EQ(d.keptAsidePath(), aside);
        EXPECT_EQ(bytesOf(aside), c.bytes);

        // From now on the domain saves normally; the copy is never touched again.
        EXPECT_TRUE(d.setValue("k", true));
        EXPECT_TRUE(d.synchronize());
        EXPECT_TRUE(FileDefaults(path()).boolValue("k"));
        EXPECT_EQ(bytesOf(aside), c.bytes);
    }
}

// One value that does not decode leaves out only itself: every other setting loads, the file
// as it was is copied aside once, and the next write leaves the bad value out.
TEST_F(FileDefaultsTest, OneUndecodableValueOfAnyKindLeavesOutOnlyItself) {
    // One valid entry of each kind, to be joined with one bad entry per case. All eight must load
    // whatever the bad one is.
    const QByteArray good = R"("b": {"t": "bool", "v": true}, "i": {"t": "int", "v": "-12"},
        "d": {"t": "double", "v": 2.5}, "s": {"t": "string", "v": "x"}, "data": {"t": "data", "v": "AAE="},
        "date": {"t": "date", "v": "2026-01-02T03:04:05.006Z"},
        "list": {"t": "array", "v": [{"t": "int", "v": "1"}]}, "map": {"t": "dict", "v": {"k": {"t": "bool", "v": false}}})";
    // Each entry breaks one rule of its kind. The integer beyond 64 bits is the largest qint64
    // plus one. A list or dict with a single bad member is bad as a whole and is left out
    // entirely, not loaded in part.
    const struct {
        const char* name;
        QByteArray bad;
    } cases[] = {
        {"bool as text", R"({"t": "bool", "v": "yes"})"},
        {"int with a letter", R"({"t": "int", "v": "12x"})"},
        {"int as a JSON number", R"({"t": "int", "v": 12})"},
        {"int beyond 64 bits", R"({"t": "int", "v": "9223372036854775808"})"},
        {"double as other text", R"({"t": "double", "v": "many"})"},
        {"string as a number", R"({"t": "string", "v": 5})"},
        {"data as a list", R"({"t": "data", "v": []})"},
        // Kept as the file had it (in the copy aside), never read as other bytes.
        {"data with a character outside base64", R"({"t": "data", "v": "AA*E"})"},
        {"data cut in the middle of a group", R"({"t": "data", "v": "AAE=A"})"},
        {"date that is no date", R"({"t": "date", "v": "tomorrow"})"},
        {"date beyond the year 9999", R"({"t": "date", "v": "9999-12-31T23:59:59-14:00"})"},
        {"array with one bad element", R"({"t": "array", "v": [{"t": "int", "v": "1"}, {"t": "bool", "v": 0}]})"},
        {"dict with one bad entry", R"({"t": "dict", "v": {"a": {"t": "string", "v": null}}})"},
        {"unknown kind", R"({"t": "colour", "v": "red"})"},
        {"no type tag", R"(7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.filePath("prefs")).removeRecursively();
        // The key of the bad entry occurs nowhere else, so it can be searched for in the error
        // message and in the rewritten file.
        const QByteArray bytes = "{" + good + ", \"zz.unknown\": " + c.bad + "}";
        put(bytes);

        wendlow::platform::sim::VirtualScheduler clock;
        clock.setWallClock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        {
            FileDefaults d(path(), &clock);
            EXPECT_TRUE(d.isReadable());
            // The keys come back sorted, not in the order of the file. The extra parentheses keep
            // the macro from splitting the list at its commas.
            EXPECT_EQ(d.keys(), (QStringList{"b", "d", "data", "date", "i", "list", "map", "s"}));
            EXPECT_TRUE(d.boolValue("b"));
            EXPECT_EQ(d.integerValue("i"), -12);
            EXPECT_EQ(d.doubleValue("d"), 2.5);
            EXPECT_EQ(d.stringValue("s"), "x");
            // "AAE=" is base64 for the two bytes 0 and 1, and again the length is needed because
            // of the zero byte.
            EXPECT_EQ(d.dataValue("data"), QByteArray("\x00\x01", 2));
            EXPECT_EQ(d.value("date").toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
            EXPECT_EQ(d.value("list").toList().size(), 1);
            EXPECT_FALSE(d.value("map").toMap().value("k").toBool());
            EXPECT_TRUE(d.lastError().contains("\"zz.unknown\"")) << qPrintable(d.lastError());
            const QString aside = dir.filePath("prefs/domain.unreadable-2026-03-04-050607.json");
            EXPECT_EQ(d.keptAsidePath(), aside);
            EXPECT_EQ(bytesOf(aside), bytes);
            EXPECT_EQ(bytesOf(path()), bytes);  // nothing is written before the usual delay
            // No value was set in this block, so the rewrite without the bad entry is due to the
            // load itself.
            clock.advance(FileDefaults::writeDelay);
        }
        EXPECT_FALSE(bytesOf(path()).contains("zz.unknown"));
        const FileDefaults reread(path());
        // An empty path here means that the rewritten file decoded in full and gave no reason for
        // a second copy.
        EXPECT_TRUE(reread.keptAsidePath().isEmpty());
        EXPECT_EQ(reread.keys().size(), 8);
        EXPECT_EQ(QDir(dir.filePath("prefs")).entryList(QDir::Files).size(), 2);  // the file and one copy
    }
}

// A store path that holds no regular file of a sane size is never read into memory: the
// start neither hangs nor exhausts memory, the domain starts empty and says why.
TEST_F(FileDefaultsTest, WhatIsNoRegularFileOfASaneSizeIsNotRead) {
    // Each case brings a way to make the odd file and the words that the error must contain.
    for (const wendlow::test::UnreadableStoreFile& c : wendlow::test::unreadableStoreFiles()) {
        SCOPED_TRACE(c.name);
        QDir(dir.filePath("prefs")).removeRecursively();
        QDir().mkpath(dir.filePath("prefs"));
        // Only the folder is created beforehand; make() has to put its own kind of thing at the
        // path.
        ASSERT_TRUE(c.make(path()));
        FileDefaults d(path());
        EXPECT_TRUE(d.keys().isEmpty());
        EXPECT_TRUE(d.lastError().contains(c.why)) << qPrintable(d.lastError());
        // Whatever was there is kept aside, never written through; the domain then saves anew.
        EXPECT_FALSE(d.keptAsidePath().isEmpty());
        EXPECT_TRUE(d.setValue("k", true));
        // The first store is still alive and synchronize() was not called, so without a scheduler
        // setValue must have written the file by itself.
        EXPECT_TRUE(FileDefaults(path()).boolValue("k"));
    }
}

TEST_F(FileDefaultsTest, ABurstOfChangesIsOneWriteShortlyAfterAndVisibleAtOnce) {
    wendlow::platform::sim::VirtualScheduler clock;
    FileDefaults d(path(), &clock);
    QSignalSpy changed(&d, &FileDefaults::valueChanged);
    // Virtual time stands still during the loop, so the write delay runs from one and the same
    // instant for all hundred changes.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(d.setValue(QStringLiteral("k%1").arg(i), i));
    EXPECT_EQ(d.integerValue("k99"), 99);
    EXPECT_EQ(changed.count(), 100);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(d.hasPendingWrite());

    // Stopping one millisecond short and then adding it pins the write to the exact end of the
    // delay.
    clock.advance(FileDefaults::writeDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(QFile::exists(path()));
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(FileDefaults(path()).keys().size(), 100);
    EXPECT_FALSE(d.hasPendingWrite());

    // synchronize() writes what is pending at once; the destructor does too.
    d.setValue("k0", QStringLiteral("now"));
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(FileDefaults(path()).stringValue("k0"), "now");
    {
        // The outer store has nothing pending after synchronize(), so it does not later write its
        // older k1 over this one.
        FileDefaults last(path(), &clock);
        last.setValue("k1", QStringLiteral("at the end"));
    }
    // The clock was not advanced after the change, which leaves only the destructor to have
    // written it.
    EXPECT_EQ(FileDefaults(path()).stringValue("k1"), "at the end");
}

TEST_F(FileDefaultsTest, AFailedWriteIsReportedOnceAndRetriedWithTheNextChange) {
    wendlow::platform::sim::VirtualScheduler clock;
    FileDefaults d(path(), &clock);
    QSignalSpy failed(&d, &FileDefaults::writeFailed);
    // A file where the folder belongs makes every write fail.
    QFile blocker(dir.filePath("prefs"));
    // Opening for writing creates an empty plain file named prefs, so no folder of that name can
    // be made and domain.json has nowhere to go.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_TRUE(d.setValue("a", 1));  // not known to fail yet
    clock.advance(FileDefaults::writeDelay);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(d.lastError().isEmpty());
    // False speaks of the disk alone: the value is still taken into memory, as the read of "b"
    // below shows.
    EXPECT_FALSE(d.setValue("b", 2));  // a failure it already knows
    clock.advance(FileDefaults::writeDelay);
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(failed.count(), 1);  // said once for the whole run of failures
    EXPECT_EQ(d.integerValue("b"), 2);

    QFile::remove(dir.filePath("prefs"));
    // With the blocker gone, this change brings about a write of the whole domain, so "a", set
    // while writing was impossible, reaches the file too.
    d.setValue("c", 3);
    clock.advance(FileDefaults::writeDelay);
    const FileDefaults reread(path());
    EXPECT_EQ(reread.integerValue("a"), 1);
    EXPECT_EQ(reread.integerValue("c"), 3);
    // A write that succeeds clears the known failure, so setValue reports true again.
    EXPECT_TRUE(d.setValue("d", 4));
}

TEST_F(FileDefaultsTest, TransactionsWriteTogetherOrPutEverythingBack) {
    wendlow::platform::sim::VirtualScheduler clock;
    FileDefaults d(path(), &clock);
    d.setValue("kept", 1);
    d.setValue("changed", 1);
    ASSERT_TRUE(d.synchronize());
    // The bytes on disk before the transaction, to show that not even a partial change gets out.
    const QByteArray saved = bytesOf(path());

    d.beginTransaction();
    d.setValue("changed", 2);
    d.setValue("added", 2);
    d.remove("kept");
    EXPECT_EQ(d.integerValue("changed"), 2);
    clock.advance(FileDefaults::writeDelay * 4);
    EXPECT_EQ(bytesOf(path()), saved);  // nothing is written before the commit
    // The spy starts after the edits and so counts the rollback alone: "changed" goes back to 1,
    // "added" disappears and "kept" returns, three signals.
    QSignalSpy changed(&d, &FileDefaults::valueChanged);
    d.rollbackTransaction();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(d.integerValue("changed"), 1);
    EXPECT_EQ(d.integerValue("kept"), 1);
    EXPECT_FALSE(d.contains("added"));
    EXPECT_FALSE(d.hasPendingWrite());

    d.beginTransaction();
    d.setValue("changed", 3);
    EXPECT_TRUE(d.commitTransaction());
    // Virtual time has not moved since the commit, so the commit wrote the file itself without
    // waiting for the delay.
    EXPECT_EQ(FileDefaults(path()).integerValue("changed"), 3);

    // A commit whose write fails puts the values back and leaves the file as it was.
    const QByteArray committed = bytesOf(path());
    // The limit equals the present size of the file, so a version holding the 4096-character
    // string cannot be written in full.
    const long long limit = committed.size();
    EXPECT_EQ(wendlow::test::runWithFileSizeLimit(limit,
                                                  [&] {
                                                      d.beginTransaction();
                                                      d.setValue("changed", QString(4096, 'x'));
                                                      // The order matters: commitTransaction() has to run
                                                      // first, because the other two conditions look at
                                                      // the state after its failure.
                                                      return !d.commitTransaction() && d.integerValue("changed") == 3 &&
                                                             !d.hasPendingWrite();
                                                  }),
              true);
    EXPECT_EQ(bytesOf(path()), committed);
}

// Only dates that read back are stored: years 1 to 9999 once the offset is applied.
TEST_F(FileDefaultsTest, DatesOutsideTheWritableYearsAreRefused) {
    // The offset decides the limits: midnight on the first day of year 1 at +01:00 is 23:00 UTC on
    // the day before, which falls out of range.
    const struct {
        const char* text;
        bool stored;
    } cases[] = {
        {"0001-01-01T00:00:00Z", true},
        {"9999-12-31T23:59:59Z", true},
        {"9999-12-31T23:59:59-14:00", false},
        {"0001-01-01T00:00:00+01:00", false},
        {"2026-06-01T12:00:00+02:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime date = QDateTime::fromString(c.text, Qt::ISODate);
        // Qt must accept the text first; otherwise a refusal below could come from an invalid date
        // and not from the year limits.
        ASSERT_TRUE(date.isValid());
        QDir(dir.filePath("prefs")).removeRecursively();
        {
            FileDefaults d(path());
            EXPECT_EQ(d.setValue("date", date), c.stored);
            EXPECT_EQ(d.contains("date"), c.stored);
        }
        FileDefaults reread(path());
        EXPECT_TRUE(reread.isReadable());
        if (c.stored) {
            // QDateTime compares instants, so 12:00 at +02:00 equals 10:00 UTC whichever offset
            // comes back.
            EXPECT_EQ(reread.value("date").toDateTime(), date);
        }

        // The same date written by hand with its offset decodes only when it is storable.
        put("{\"date\": {\"t\": \"date\", \"v\": \"" + QByteArray(c.text) + "\"}}");
        // Loading keeps the same limits as setValue: a date that would be refused there makes the
        // store set the file aside here.
        EXPECT_EQ(FileDefaults(path()).keptAsidePath().isEmpty(), c.stored);
    }
}

TEST_F(FileDefaultsTest, RemoveAndUnsupportedValues) {
    FileDefaults d(path());
    d.setValue("k", 3);
    d.remove("k");
    EXPECT_FALSE(d.contains("k"));
    // QVariant can hold a QPointF, but it is none of the kinds the store writes, so the call fails
    // and leaves no entry behind.
    EXPECT_FALSE(d.setValue("bad", QVariant::fromValue(QPointF(1, 2))));
    EXPECT_FALSE(d.contains("bad"));
}

}  // namespace
