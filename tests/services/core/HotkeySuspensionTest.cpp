/*
 * Checks which app ids count as remote-control apps, judged by the list that the current desktop
 * supplies. A table helper runs each id through the classifier, first with the simulated desktop's
 * own list and then, in builds with X11, with the list of the X11 desktop put in its place.
 */
#include "services/core/HotkeySuspension.h"

#include "support/TestEnvironment.h"

#ifdef WENDLOW_HAVE_X11
#include "platform/x11/X11Services.h"
#endif

using wendlow::HotkeySuspension;

namespace WENDLOW_UNIT {

class HotkeySuspensionTest : public wendlow::test::WendlowTest {};

struct Case {
    std::optional<QString> bundleID;
    bool remote;
};

// EXPECT does not stop the loop, so one run reports every wrong row; an app without an id shows as
// "none".
void expectRemote(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(HotkeySuspension::isRemoteControlApp(c.bundleID), c.remote) << qPrintable(c.bundleID.value_or("none"));
}

TEST_F(HotkeySuspensionTest, RemoteControlAppsComeFromThePlatformAndIgnoreLetterCase) {
    // Ids match as a whole, so a known id with ".helper" added is refused.
    expectRemote({
        {QString("com.apple.ScreenSharing"), true}, {QString("COM.APPLE.SCREENSHARING"), true},
        {QString("TV.Parsec.WWW"), true},           {QString("com.apple.RemoteDesktop"), true},
        {QString("com.microsoft.rdc.macos"), true}, {QString("com.p5sys.jump.mac.viewer"), true},
        {QString("com.realvnc.vncviewer"), true},   {QString("com.teamviewer.TeamViewer"), true},
        {QString("com.philandro.anydesk"), true},   {QString("com.apple.ScreenSharing.helper"), false},
        {QString(""), false},                       {std::nullopt, false},
    });
    // Nine rows above are accepted but only eight ids exist, because one is tried in two letter
    // cases.
    EXPECT_EQ(HotkeySuspension::remoteControlBundleIDs().size(), 8);

#ifdef WENDLOW_HAVE_X11
    // The Linux desktop names an app by its desktop-file id, else by its window class.
    desktop().system.setRemoteControlAppIDs(wendlow::platform::x11::X11SystemInfo().remoteControlAppIDs());
    // The new list replaces the old one: com.apple.ScreenSharing, accepted above, is now refused.
    expectRemote({
        {QString("org.remmina.Remmina"), true},  {QString("Remmina"), true},      {QString("org.gnome.Connections"), true},
        {QString("Vinagre"), true},              {QString("org.kde.krdc"), true}, {QString("Vncviewer"), true},
        {QString("xtightvncviewer"), true},      {QString("xfreerdp"), true},     {QString("rdesktop"), true},
        {QString("x2goclient"), true},           {QString("nxplayer.bin"), true}, {QString("anydesk"), true},
        {QString("TeamViewer"), true},           {QString("rustdesk"), true},     {QString("remote-viewer"), true},
        {QString("org.gnome.Nautilus"), false},  {QString("com.apple.ScreenSharing"), false},
        {QString("vncviewer.helper"), false},    {std::nullopt, false},
    });
#endif
}

}  // namespace
