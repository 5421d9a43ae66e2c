// The overview labels of the real app on this X session with the detection method "Force ON":
// each desktop gets its own label window, bound to that desktop, that clicks pass through;
// hidden labels are withdrawn and come back on their own desktops.

#include "X11LaunchedApp.h"

#include <QSet>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11OverviewLabelsTest : public X11AppTest {
protected:
    QList<quint32> labelWindows() {
        QList<quint32> out;
        for (const QString& line : xdotool({"search", "--name", "Wendlow Space Label"}).split('\n'))
            if (const quint32 w = line.trimmed().toUInt()) out << w;
        return out;
    }
    // The desktops that the mapped labels are bound to.
    QSet<quint32> boundDesktops() {
        QSet<quint32> bound;
        for (quint32 w : labelWindows())
            if (auto d = x().cardinal(w, ewmh()->_NET_WM_DESKTOP)) bound.insert(*d);
        return bound;
    }
};

TEST_F(X11OverviewLabelsTest, ForcedLabelsSitOnTheirOwnDesktopsAndLetClicksThrough) {
    const quint32 desktops = x().cardinal(x().root(), ewmh()->_NET_NUMBER_OF_DESKTOPS).value_or(0);
    ASSERT_GE(desktops, 2u);
    startApp(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                 "mcLabelsDetectionMethod": {"t": "string", "v": "Force ON"}})");
    QSet<quint32> bound;
    ASSERT_TRUE(waitFor([&] {
        bound = boundDesktops();
        return quint32(bound.size()) == desktops;
    })) << "bound to " << bound.size() << " of " << desktops << " desktops";
    EXPECT_FALSE(bound.contains(0xFFFFFFFFu));

    // The current desktop's label shows; the pointer over it finds what lies below.
    quint32 shown = 0;
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : labelWindows())
            if (x().cardinal(w, ewmh()->_NET_WM_DESKTOP) == 0u && viewable(w)) shown = w;
        return shown != 0;
    }));
    const QRect frame = rootGeometry(shown);
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(frame)) << "wholly on the screen";
    const QPoint centre = frame.center();
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    settle();
    const QString under = xdotool({"getmouselocation", "--shell"});
    ASSERT_TRUE(under.contains("WINDOW=")) << under.toStdString();
    EXPECT_FALSE(under.contains(QStringLiteral("WINDOW=%1\n").arg(shown))) << under.toStdString();

    // A change of desktop hides the labels (withdrawn, nothing left on the screen) until the
    // next poll shows them again, each on its own desktop.
    tool("wmctrl", {"-s", "1"});
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : labelWindows())
            if (x().cardinal(w, ewmh()->_NET_WM_DESKTOP) == 1u && viewable(w)) return true;
        return false;
    }));
    EXPECT_FALSE(viewable(shown)) << "the first desktop's label is not on the second";
    EXPECT_TRUE(waitFor([&] { return quint32(boundDesktops().size()) == desktops; }));
}

}  // namespace
}  // namespace wendlow::test
