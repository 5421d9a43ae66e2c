#include "platform/x11/X11ClientPid.h"

#include <gtest/gtest.h>

namespace wendlow::platform::x11 {
namespace WENDLOW_UNIT {

TEST(X11ClientPidTest, ThePropertyWinsElseTheServersAnswerElseTheWindowStandsForItsApp) {
    constexpr xcb_window_t kWindow = 0x1c00007;
    const qint64 standIn = X11ClientPid::standIn(kWindow);
    const struct {
        const char* name;
        QList<quint32> property;
        std::optional<quint32> server;
        qint64 expected;
    } cases[] = {
        {"property", {4242}, 17, 4242},
        {"no property (xlogo): the server's", {}, 17, 17},
        {"a zero property counts as none", {0}, 17, 17},
        {"neither (another host)", {}, std::nullopt, standIn},
        {"a zero from the server is none", {}, 0, standIn},
    };
    for (const auto& c : cases) EXPECT_EQ(X11ClientPid::choose(c.property, c.server, kWindow), c.expected) << c.name;
    // A stand-in is never a real pid, and each window has its own.
    EXPECT_TRUE(X11ClientPid::isStandIn(standIn));
    EXPECT_FALSE(X11ClientPid::isStandIn(4194304));
    EXPECT_NE(X11ClientPid::standIn(kWindow + 1), standIn);
}

}  // namespace
}  // namespace wendlow::platform::x11
