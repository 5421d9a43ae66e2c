/*
 * Checks how the text of a listing command becomes a sorted name list, and how the catalog behaves
 * around the process run that fetches it. Parsing is tried alone on byte strings, then through
 * load() with a process runner that hands back a prepared result. Each test calls answer() before
 * load(), and the outcome is looked at only after pending work has been drained or the simulated
 * clock advanced. That gap lets the tests inspect the loading state while a listing is still under
 * way.
 */
#include "services/automations/LocalShortcutsCatalog.h"

#include "services/automations/AutomationRunner.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

using namespace wendlow;

namespace WENDLOW_UNIT {

using Names = std::optional<QStringList>;

TEST(LocalShortcutsCatalogParse, OutputsOfTheTool) {
    const struct {
        const char* name;
        QByteArray output;
        // No value means the output was refused as a whole, while an empty list is a valid answer
        // without names: one bad byte sequence after "Mail" gives no value, not a list holding
        // "Mail".
        Names expected;
    } cases[] = {
        {"one per line, a blank line and a duplicate dropped", "Mail\n\nNotes\nMail\n", QStringList{"Mail", "Notes"}},
        {"CR LF is one break", "b\r\na\r\n", QStringList{"a", "b"}},
        {"every newline kind", "a\vb\fc\rd\xC2\x85" "e\xE2\x80\xA8" "f\xE2\x80\xA9g",
         QStringList{"a", "b", "c", "d", "e", "f", "g"}},
        {"digit runs by value, case ignored", "Report 10\nreport 2\nReport 1\n",
         QStringList{"Report 1", "report 2", "Report 10"}},
        {"case ignored in the order", "beta\nAlpha\nGamma\n", QStringList{"Alpha", "beta", "Gamma"}},
        {"names differing in case are both kept", "Mail\nmail\n", QStringList{"Mail", "mail"}},
        {"blanks around a name are kept", "  Padded \nPlain\n", QStringList{"  Padded ", "Plain"}},
        {"non-ASCII names", "Caf\xC3\xA9\nZebra\n\xC3\x84pfel\n", QStringList{QString::fromUtf8("\xC3\x84pfel"),
                                                                            QString::fromUtf8("Caf\xC3\xA9"), "Zebra"}},
        {"no output", "", QStringList{}},
        {"only breaks", "\n\r\n\r\n", QStringList{}},
        {"bad UTF-8", "Mail\n\xFF\xFE\n", std::nullopt},
        {"a sequence cut short at the end", "Mail\n\xC3", std::nullopt},
        {"an encoded surrogate", "Mail\n\xED\xA0\x80\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalShortcutsCatalog::parseList(c.output), c.expected) << c.name;
}

class LocalShortcutsCatalogTest : public test::WendlowTest {
protected:
    platform::ProcessResult exited(int code, const QByteArray& output = {}) {
        platform::ProcessResult result;
        result.started = true;
        result.exitCode = code;
        result.standardOutput = output;
        return result;
    }
    // The result is captured by value because the responder is called later, when the argument,
    // often a temporary, is gone.
    void answer(const platform::ProcessResult& result) {
        desktop().processes.setResponder([result](const QString&, const QStringList&) { return result; });
    }
};

TEST_F(LocalShortcutsCatalogTest, ListsThroughTheToolAndKeepsTheListWhenALaterListingFails) {
    LocalShortcutsCatalog& catalog = LocalShortcutsCatalog::shared();
    QSignalSpy names(&catalog, &LocalShortcutsCatalog::namesChanged);
    // The tool's order puts "Deploy 10" before "Deploy 9"; the list turns them round, since digit
    // runs compare by value and 9 < 10.
    answer(exited(0, "Morning\nDeploy 10\nDeploy 9\n"));
    catalog.load();
    EXPECT_TRUE(catalog.isLoading());
    catalog.load();  // ignored while one runs
    env().runPending();
    EXPECT_FALSE(catalog.isLoading());
    // Two load() calls must give one run. The check is fatal because the next lines index the
    // first run.
    ASSERT_EQ(desktop().processes.runs().size(), 1);
    EXPECT_EQ(desktop().processes.runs()[0].first, AutomationRunner::shortcutsTool);
    EXPECT_EQ(desktop().processes.runs()[0].second, QStringList{"list"});
    const platform::ProcessOptions options = desktop().processes.startOptions().value(0);
    EXPECT_EQ(options.standardError, platform::ProcessOutput::discarded);
    EXPECT_EQ(options.terminateAfter, std::chrono::milliseconds(15000));
    EXPECT_EQ(catalog.names(), (QStringList{"Deploy 9", "Deploy 10", "Morning"}));
    EXPECT_TRUE(catalog.hasLoaded());
    EXPECT_FALSE(catalog.error());
    EXPECT_EQ(names.count(), 1);

    const struct {
        const char* name;
        platform::ProcessResult result;
    } failures[] = {
        {"non-zero exit", exited(1, "Other\n")},
        {"output that is not UTF-8", exited(0, "\xFF\n")},
        {"the tool missing", platform::ProcessResult{}},
    };
    for (const auto& f : failures) {
        answer(f.result);
        // From the second row on, the previous row's error is still set here, so the check before
        // runPending() shows that starting a listing clears it, not finishing one.
        catalog.load();
        EXPECT_FALSE(catalog.error()) << f.name << ": cleared while listing";
        env().runPending();
        EXPECT_FALSE(catalog.isLoading()) << f.name;
        EXPECT_EQ(catalog.error(), LocalShortcutsCatalog::errorText) << f.name;
        EXPECT_EQ(catalog.names(), (QStringList{"Deploy 9", "Deploy 10", "Morning"})) << f.name;
        EXPECT_TRUE(catalog.hasLoaded()) << f.name;
    }
    // The count is still the 1 from the first success: a failed listing keeps the names and so
    // announces no change.
    EXPECT_EQ(names.count(), 1);

    // An empty list is a success: the error goes, and the names are now none.
    answer(exited(0, "\n"));
    catalog.load();
    env().runPending();
    EXPECT_FALSE(catalog.error());
    EXPECT_TRUE(catalog.names().isEmpty());
}

TEST_F(LocalShortcutsCatalogTest, AListingThatHangsIsEndedAfterFifteenSeconds) {
    LocalShortcutsCatalog& catalog = LocalShortcutsCatalog::shared();
    answer(exited(0, "Late\n"));
    // An empty run time stands for a process that does not end by itself, so only the time limit
    // can finish this load.
    desktop().processes.setRunTime([](const QString&, const QStringList&) { return std::optional<double>(); });
    catalog.load();
    // 14.9 s is just short of the 15000 ms limit; the further 0.2 s below passes it at 15.1 s.
    env().advance(14.9);
    EXPECT_TRUE(catalog.isLoading());
    EXPECT_EQ(desktop().processes.runningCount(), 1);
    env().advance(0.2);
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_EQ(desktop().processes.runningCount(), 0);
    EXPECT_EQ(catalog.error(), LocalShortcutsCatalog::errorText);
    EXPECT_FALSE(catalog.hasLoaded());
    EXPECT_TRUE(catalog.names().isEmpty());
}

TEST_F(LocalShortcutsCatalogTest, AnAnswerForACatalogThatIsGoneIsDropped) {
    answer(exited(0, "Mail\n"));
    {
        // A local instance is used instead of shared() so that it can be destroyed at the end of
        // the block, with its listing still unanswered.
        LocalShortcutsCatalog catalog(env().platform());
        catalog.load();
    }
    env().runPending();  // must not touch the destroyed catalog
    EXPECT_EQ(desktop().processes.runs().size(), 1);
}

}  // namespace
