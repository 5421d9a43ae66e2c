/*
 * Checks a catalogue of shortcuts that is fetched as JSON over HTTP, cached in the settings and
 * filtered by persona. A loopback server supplies the replies, and its address must be stored
 * under the endpoint key before loadCatalog() is called. Loading is asynchronous, so finishLoad()
 * pumps events until the catalog is idle, and only then are results, request counts and printed
 * lines compared. A failed attempt is repeated once within the same load, which is why failures
 * count double.
 */
#include "services/automations/RemoteShortcutsCatalog.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Builds one entry as JSON. The personas text goes unquoted between the brackets, so callers pass
// ready JSON such as "\"writer\"", or nothing for an empty list; extra must bring its own leading
// comma. This also lets a test insert values of the wrong type.
QByteArray entry(const QString& id, const QString& category, const QString& personas, const QString& extra = {}) {
    return QStringLiteral(R"({"id": "%1", "name": "Name %1", "description": "d", "icon": "star", "category": "%2",
        "personas": [%3], "icloudURL": "https://example.invalid/%1", "trigger": "t"%4})")
        .arg(id, category, personas, extra)
        .toUtf8();
}

// The version is inserted as raw JSON, so "1.5" becomes a fraction and "\"3\"" a string. The null
// lastUpdated and the unknown "extra" key are in every document built here, so each one that
// decodes also shows that both are tolerated.
QByteArray catalogue(const QList<QByteArray>& entries, const QByteArray& version = "3") {
    QByteArray joined;
    for (const QByteArray& e : entries) joined += (joined.isEmpty() ? "" : ",") + e;
    return "{\"version\": " + version + ", \"lastUpdated\": null, \"shortcuts\": [" + joined + "], \"extra\": 1}";
}

class RemoteShortcutsCatalogTest : public test::WendlowTest {
protected:
    // Runs the event loop and the main queue until the load is over (no fixed delay).
    void finishLoad(RemoteShortcutsCatalog& catalog) {
        // The limit is real time, not the simulated clock, because the replies travel over real
        // sockets. It keeps a load that never ends from hanging the test run.
        QElapsedTimer limit;
        limit.start();
        while (catalog.isLoading() && limit.elapsed() < 20000) {
            // Both steps are needed on each pass: the Qt loop moves the network traffic, and
            // runPending() then runs work queued on the test's main queue.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            env().runPending();
        }
        ASSERT_FALSE(catalog.isLoading());
    }
    QStringList lines(const QString& fragment) { return env().printedLines().filter(fragment); }
};

TEST_F(RemoteShortcutsCatalogTest, RepliesFromALoopbackServer) {
    test::LoopbackHttpServer server;
    const QByteArray good = catalogue({entry("a", "developer", "\"writer\""), entry("b", "writer", "")});
    const struct {
        const char* name;
        QByteArray status;
        QByteArray body;
        bool reachable;
        // Counts what the loopback server saw, so the unreachable row expects 0 although it is
        // tried twice as well.
        int requests;  // with the retry after a failure
        std::optional<QString> error;
        QString line;
    } cases[] = {
        {"good", "200 OK", good, true, 1, std::nullopt, "[ShortcutsCatalog] Loaded 2 shortcuts (v3)"},
        {"not a catalogue", "404 Not Found", "<html>Not here</html>", true, 2, "Failed to parse shortcuts catalog",
         "[ShortcutsCatalog] Parse error: "},
        {"missing version", "200 OK", "{\"shortcuts\": []}", true, 2, "Failed to parse shortcuts catalog",
         "[ShortcutsCatalog] Parse error: \"version\""},
        {"empty", "200 OK", "", true, 2, "Failed to parse shortcuts catalog", "[ShortcutsCatalog] Parse error: "},
        {"unreachable", "", "", false, 0, "Failed to load shortcuts: ", "[ShortcutsCatalog] Fetch error: "},
    };
    for (const auto& c : cases) {
        env().clearCaptured();
        // The first row stores a good catalogue; left in place, it would be found by the failing
        // rows, which expect no cached data.
        env().defaults().remove(RemoteShortcutsCatalog::cacheKey);
        server.status = c.status;
        server.body = c.body;
        server.requests = 0;
        // A server that is opened and then closed gives a well-formed address on which nothing
        // listens, so the connection itself fails.
        test::LoopbackHttpServer closed;
        closed.close();
        env().defaults().setValue(RemoteShortcutsCatalog::endpointKey, c.reachable ? server.url() : closed.url());
        RemoteShortcutsCatalog catalog(desktop().platform());
        catalog.loadCatalog(false);
        EXPECT_TRUE(catalog.isLoading());
        finishLoad(catalog);
        EXPECT_EQ(server.requests, c.requests) << c.name;
        EXPECT_EQ(catalog.errorMessage().has_value(), c.error.has_value()) << c.name;
        if (c.error) {
            // Only the start is compared, because a fetch error goes on with text that depends on
            // the network layer.
            EXPECT_TRUE(catalog.errorMessage()->startsWith(*c.error)) << c.name;
        }
        // A failure prints its line for the first attempt and again for the retry; the log is
        // added to the message to show what was printed instead.
        EXPECT_EQ(lines(c.line).size(), c.error ? 2 : 1) << c.name << env().printedLines().join('\n').toStdString();
        EXPECT_EQ(lines("[ShortcutsCatalog] Fetching catalog from: ").size(), c.error ? 2 : 1) << c.name;
        if (c.error) {
            EXPECT_FALSE(catalog.lastFetchDate()) << c.name;
            EXPECT_FALSE(env().defaults().contains(RemoteShortcutsCatalog::cacheKey)) << c.name;
            continue;
        }
        EXPECT_EQ(catalog.shortcuts().size(), 2);
        EXPECT_EQ(catalog.lastFetchDate(), env().clock().now());
        // The cache holds the reply byte for byte, not a re-encoded form of the decoded entries.
        EXPECT_EQ(env().defaults().dataValue(RemoteShortcutsCatalog::cacheKey), good);
        // The timestamp is in seconds with a fraction, hence the division of the milliseconds by
        // 1000.0.
        EXPECT_DOUBLE_EQ(env().defaults().doubleValue(RemoteShortcutsCatalog::cacheTimestampKey),
                         env().clock().now().toMSecsSinceEpoch() / 1000.0);
    }
}

TEST_F(RemoteShortcutsCatalogTest, FreshEntriesAreReusedUnlessForcedOrEmpty) {
    test::LoopbackHttpServer server;
    server.body = catalogue({entry("a", "developer", "")});
    env().defaults().setValue(RemoteShortcutsCatalog::endpointKey, server.url());
    RemoteShortcutsCatalog catalog(desktop().platform());
    catalog.loadCatalog(false);
    finishLoad(catalog);
    ASSERT_EQ(server.requests, 1);

    // The age is cut down, not rounded: 5.7 s is printed as "5s".
    env().advance(5.7);
    catalog.loadCatalog(false);
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(env().printedLines().contains("[ShortcutsCatalog] Using cached catalog (age: 5s)"));

    catalog.loadCatalog(true);
    catalog.loadCatalog(true);  // not while a load runs
    finishLoad(catalog);
    EXPECT_EQ(server.requests, 2);

    // An empty list counts as loaded but is never reused.
    server.body = catalogue({});
    catalog.loadCatalog(true);
    finishLoad(catalog);
    EXPECT_TRUE(catalog.shortcuts().isEmpty());
    EXPECT_TRUE(catalog.lastFetchDate());
    catalog.loadCatalog(false);
    finishLoad(catalog);
    // Two requests before, one for the forced load of the empty list, and one because the unforced
    // load did not reuse it: 4.
    EXPECT_EQ(server.requests, 4);

    // A failed load after a good one keeps the entries.
    server.body = catalogue({entry("a", "developer", "")});
    catalog.loadCatalog(true);
    finishLoad(catalog);
    server.body = "oops";
    catalog.loadCatalog(true);
    finishLoad(catalog);
    // The good reload makes 5, and the unreadable reply adds two, the attempt and its retry: 7.
    EXPECT_EQ(server.requests, 7);
    EXPECT_EQ(catalog.shortcuts().size(), 1);
    EXPECT_EQ(catalog.errorMessage(), "Failed to parse shortcuts catalog");
}

TEST_F(RemoteShortcutsCatalogTest, AnAddressThatIsNotAWebURLFetchesNothing) {
    // In turn: empty, plain text, a scheme other than the web ones, and a web scheme without a
    // host.
    for (const QString& address : {QString(), QStringLiteral("not a url"), QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("http://")}) {
        env().clearCaptured();
        env().defaults().setValue(RemoteShortcutsCatalog::endpointKey, address);
        RemoteShortcutsCatalog catalog(desktop().platform());
        catalog.loadCatalog(false);
        finishLoad(catalog);
        // The address is refused on the first attempt and on the retry, hence two lines, yet no
        // error message is set.
        EXPECT_EQ(lines("[ShortcutsCatalog] Invalid URL: " + address).size(), 2) << address.toStdString();
        EXPECT_FALSE(catalog.errorMessage()) << address.toStdString();
    }
}

TEST_F(RemoteShortcutsCatalogTest, DecodingAndPersonas) {
    const struct {
        QByteArray document;
        // One bad value refuses the whole document rather than dropping its entry. isNew may be
        // absent, null or a boolean; personas must be present, and hold only text.
        bool decodes;
    } cases[] = {
        {catalogue({entry("a", "c", "")}), true},
        {catalogue({entry("a", "c", "", ", \"isNew\": null")}), true},
        {catalogue({entry("a", "c", "", ", \"isNew\": true")}), true},
        {catalogue({entry("a", "c", "", ", \"isNew\": \"yes\"")}), false},
        {catalogue({entry("a", "c", "1")}), false},  // a persona that is not text
        {catalogue({"{\"id\": \"a\", \"name\": \"n\", \"description\": \"d\", \"icon\": \"i\", \"category\": \"c\", "
                    "\"icloudURL\": \"u\", \"trigger\": \"t\"}"}),
         false},  // no personas
        {catalogue({}, "1.5"), false},
        {catalogue({}, "\"3\""), false},
        {"[]", false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each row starts with an empty text, which must be
        // filled exactly when decoding fails.
        QString error;
        EXPECT_EQ(RemoteShortcutsCatalog::decode(c.document, &error).has_value(), c.decodes) << c.document.toStdString();
        EXPECT_EQ(error.isEmpty(), c.decodes) << c.document.toStdString();
    }
    // A null isNew stays "not given" instead of turning into false. The call also shows that the
    // error pointer may be null.
    EXPECT_EQ(RemoteShortcutsCatalog::decode(catalogue({entry("a", "c", "", ", \"isNew\": null")}), nullptr)
                  ->shortcuts.first().isNew,
              std::nullopt);

    test::LoopbackHttpServer server;
    // Each entry tests one way to match: "a" lists writer and student as personas, "b" has writer
    // as its category, and "c" has student as its category but spells its persona "Writer".
    server.body = catalogue({entry("a", "developer", "\"writer\", \"student\""), entry("b", "writer", ""),
                             entry("c", "student", "\"Writer\"")});
    env().defaults().setValue(RemoteShortcutsCatalog::endpointKey, server.url());
    RemoteShortcutsCatalog catalog(desktop().platform());
    catalog.loadCatalog(false);
    finishLoad(catalog);
    auto ids = [&](const QString& persona) {
        QStringList out;
        for (const auto& e : catalog.shortcuts(persona)) out << e.id;
        return out;
    };
    EXPECT_EQ(ids("all"), (QStringList{"a", "b", "c"}));
    // "a" matches by persona and "b" by category; "c" is left out because "Writer" differs in
    // case. "Developer" finds nothing below for the same reason.
    EXPECT_EQ(ids("writer"), (QStringList{"a", "b"}));
    EXPECT_EQ(ids("student"), (QStringList{"a", "c"}));
    EXPECT_EQ(ids("Developer"), QStringList{});
}

}  // namespace
