/*
 * Pins where LocalAnalyticsClient puts a captured event: it goes either to the send callback given
 * at construction or to the client's own kept list. The key and host passed to configure() decide
 * which, so configure() comes before capture(). Properties registered beforehand are merged into
 * each event captured here. The kept list is bounded and loses its oldest entries first.
 */
#include "platform/LocalAnalyticsClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using wendlow::platform::LocalAnalyticsClient;

namespace WENDLOW_UNIT {
struct Sent {
    QUrl url;
    QJsonObject body;
};

TEST(LocalAnalyticsClient, KeepsEventsInMemoryUnlessAKeyAndAnHttpsEndpointAreSet) {
    struct Case {
        const char* key;
        const char* host;
        const char* expectedUrl;  // null: nothing delivered
    };
    // The key and the https host are both needed for sending. In the last row the spaces around
    // the host are trimmed and its closing slash is not doubled, so "/eu/" leads to
    // "/eu/capture/".
    const Case cases[] = {
        {"", "", nullptr},
        {"key-123", "", nullptr},
        {"", "https://ingest.example", nullptr},
        {"key-123", "http://ingest.example", nullptr},  // never in the clear
        {"key-123", "https://ingest.example", "https://ingest.example/capture/"},
        {"key-123", " https://ingest.example/eu/ ", "https://ingest.example/eu/capture/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.host);
        QList<Sent> sent;
        // The callback writes to sent by reference, so sent is declared before the client and
        // outlives it.
        LocalAnalyticsClient client([&](const QUrl& url, const QByteArray& json) {
            sent.append({url, QJsonDocument::fromJson(json).object()});
        });
        client.configure(c.key, c.host, true, true);
        client.registerSuperProperties({{"platform", "macos"}, {"app_version", "1.0"}});
        // The event's own "platform" wins over the registered one, while "app_version" is added
        // from the registered set.
        client.capture("space_switched", {{"to_space", 3}, {"platform", "override"}});
        if (!c.expectedUrl) {
            EXPECT_TRUE(sent.isEmpty());
            ASSERT_EQ(client.keptEvents().size(), 1);
            EXPECT_EQ(client.keptEvents()[0].name, "space_switched");
            EXPECT_EQ(client.keptEvents()[0].properties,
                      (QVariantMap{{"platform", "override"}, {"app_version", "1.0"}, {"to_space", 3}}));
        } else {
            EXPECT_TRUE(client.keptEvents().isEmpty());
            // No event loop runs in this test, so the callback must have been called within
            // capture() itself.
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].url.toString(), c.expectedUrl);
            EXPECT_EQ(sent[0].body["api_key"].toString(), "key-123");
            EXPECT_EQ(sent[0].body["event"].toString(), "space_switched");
            // The id's value is left open; it only has to be there.
            EXPECT_FALSE(sent[0].body["distinct_id"].toString().isEmpty());
            EXPECT_EQ(sent[0].body["properties"].toObject()["app_version"].toString(), "1.0");
            EXPECT_EQ(sent[0].body["properties"].toObject()["to_space"].toInt(), 3);
        }
    }
}

TEST(LocalAnalyticsClient, KeepsOnlyTheMostRecentEvents) {
    LocalAnalyticsClient client([](const QUrl&, const QByteArray&) { FAIL() << "nothing may be sent"; });
    client.configure({}, {}, false, false);
    // Runs one time more than the limit, with names from "0" up to the limit itself, so exactly
    // the first event is pushed out and "1" becomes the oldest.
    for (int i = 0; i <= LocalAnalyticsClient::keptEventLimit; ++i) client.capture(QString::number(i), {});
    ASSERT_EQ(client.keptEvents().size(), LocalAnalyticsClient::keptEventLimit);
    EXPECT_EQ(client.keptEvents().first().name, "1");
    EXPECT_EQ(client.keptEvents().last().name, QString::number(LocalAnalyticsClient::keptEventLimit));
}

}  // namespace
