#include "X11GuiTest.h"

#include "views/common/OrdinaryWindowSurface.h"
#include "views/common/Panel.h"
#include "views/common/Popover.h"
#include "views/missioncontrol/SpaceLabelWindow.h"
#include "views/tiling/DragOverlayPanels.h"
#include "views/tiling/GridPanels.h"
#include "views/tiling/WindowLayoutCarouselPanel.h"
#include "views/tiling/WindowSideTrayPanels.h"

#include <QApplication>
#include <QGuiApplication>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::SurfaceKind;
using platform::SurfaceSpec;
namespace WindowLevel = platform::WindowLevel;

SurfaceSpec spec(SurfaceKind kind, int level, bool allSpaces = false, bool takesFocus = true, bool clickThrough = false) {
    SurfaceSpec s;
    s.kind = kind;
    s.level = level;
    s.allSpaces = allSpaces;
    s.takesFocus = takesFocus;
    s.clickThrough = clickThrough;
    return s;
}

using X11SurfacesTest = X11ViewsTest;

TEST_F(X11SurfacesTest, APanelTakesTheFocusWithTheUsersTimeAndHandsItBack) {
    const quint32 editor = activeOtherWindow();
    auto p = panel(spec(SurfaceKind::Panel, WindowLevel::PopUpMenu), QRect(300, 200, 320, 200));
    settle();
    ASSERT_EQ(active(), editor) << "showing the panel alone takes no focus";

    ASSERT_TRUE(desktop_->focus().makeKey(p->windowHandle(), x().serverTime()));
    ASSERT_TRUE(waitUntil([&] { return active() == idOf(*p) && QGuiApplication::focusWindow() == p->windowHandle(); }));
    EXPECT_TRUE(desktop_->focus().hasRemembered());

    ASSERT_TRUE(desktop_->focus().handBack(x().serverTime()));
    EXPECT_TRUE(waitUntil([&] { return active() == editor; }));
    EXPECT_FALSE(desktop_->focus().handBack(x().serverTime())) << "handed back once";
}

TEST_F(X11SurfacesTest, AClickThroughOverlayLetsTheClickReachTheWindowBelow) {
    const quint32 editor = activeOtherWindow(QRect(100, 100, 400, 300));
    const quint32 mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(other_->c(), editor, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(other_->c());
    int clicks = 0;
    other_->onEvent = [&](const xcb_generic_event_t* e) {
        if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS &&
            reinterpret_cast<const xcb_button_press_event_t*>(e)->event == editor)
            ++clicks;
    };
    auto overlay = panel(spec(SurfaceKind::Overlay, WindowLevel::ScreenSaver, true, false, true), QRect(0, 0, 1280, 800));

    // The overlay lies above the editor's frame.
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x().xcb(), xcb_query_tree(x().xcb(), x().root()), nullptr));
    ASSERT_TRUE(tree);
    QList<quint32> children;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        children << xcb_query_tree_children(tree.get())[i];
    XcbReply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(x().xcb(), xcb_query_tree(x().xcb(), editor), nullptr));
    ASSERT_TRUE(up);
    EXPECT_GT(children.indexOf(idOf(*overlay)), children.indexOf(up->parent == x().root() ? editor : up->parent));

    XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        x().xcb(), xcb_translate_coordinates(x().xcb(), editor, x().root(), 200, 150), nullptr));
    ASSERT_TRUE(at);
    ASSERT_EQ(tool("xdotool", {"mousemove", QString::number(at->dst_x), QString::number(at->dst_y), "click", "1"}), 0);
    EXPECT_TRUE(waitUntil([&] {
        other_->drain();
        return clicks > 0;
    }));
}

TEST_F(X11SurfacesTest, OurLevelsStackInOrderAboveANormalWindow) {
    const quint32 editor = activeOtherWindow();
    // Shown highest first, so that only the restack can put them in order.
    auto pop = panel(spec(SurfaceKind::Panel, WindowLevel::PopUpMenu), QRect(40, 40, 200, 150));
    auto status = panel(spec(SurfaceKind::Dock, WindowLevel::Status, false, false), QRect(80, 80, 200, 150));
    auto floating = panel(spec(SurfaceKind::Panel, WindowLevel::Floating), QRect(120, 120, 200, 150));
    const QList<quint32> expected{editor, idOf(*floating), idOf(*status), idOf(*pop)};
    QList<quint32> order;
    EXPECT_TRUE(waitUntil([&] {
        order.clear();
        for (quint32 w : x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW))
            if (expected.contains(w)) order << w;
        return order == expected;
    })) << "stacking " << order.size() << " of ours";
    EXPECT_EQ(x().cardinals(idOf(*status), ewmh()->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
              QList<quint32>{ewmh()->_NET_WM_WINDOW_TYPE_DOCK});
    // Off the taskbar and pager, above normal windows.
    const QList<quint32> state = x().cardinals(idOf(*floating), ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM);
    for (xcb_atom_t a : {ewmh()->_NET_WM_STATE_SKIP_TASKBAR, ewmh()->_NET_WM_STATE_SKIP_PAGER, ewmh()->_NET_WM_STATE_ABOVE})
        EXPECT_TRUE(state.contains(a));
}

// The position in the root's stacking order of what holds `window`: its frame, or itself.
int stackIndex(platform::x11::X11Connection& x, quint32 window) {
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.xcb(), xcb_query_tree(x.xcb(), x.root()), nullptr));
    if (!tree) return -1;
    QList<quint32> children;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) children << xcb_query_tree_children(tree.get())[i];
    for (int depth = 0; depth < 8 && !children.contains(window); ++depth) {
        XcbReply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(x.xcb(), xcb_query_tree(x.xcb(), window), nullptr));
        if (!up || up->parent == XCB_NONE) return -1;
        window = up->parent;
    }
    return int(children.indexOf(window));
}

TEST_F(X11SurfacesTest, AnOverlayStaysBelowAManagedWindowOfAHigherLevel) {
    // The grid over the screen, then a picker that takes the keyboard above it, and a
    // progress tile above both.
    auto grid = panel(spec(SurfaceKind::Overlay, WindowLevel::Floating, true, false, true), QRect(0, 0, 1280, 800));
    auto picker = panel(spec(SurfaceKind::Panel, WindowLevel::PopUpMenu), QRect(300, 200, 320, 400));
    auto progress = panel(spec(SurfaceKind::Overlay, WindowLevel::ScreenSaver, true, false, true), QRect(400, 300, 160, 60));
    int g = -1, p = -1, top = -1;
    EXPECT_TRUE(waitUntil([&] {
        settle();
        g = stackIndex(x(), idOf(*grid));
        p = stackIndex(x(), idOf(*picker));
        top = stackIndex(x(), idOf(*progress));
        return g >= 0 && g < p && p < top;
    })) << "grid " << g << ", picker " << p << ", progress " << top;
}

// Labels shown at all times ("Force ON") stay above other apps' windows and below the
// panels the user works in: the side tray's backdrop and panel, the grid and its toolbar.
TEST_F(X11SurfacesTest, ALabelStaysBelowOurGridToolbarAndSideTray) {
    const quint32 editor = activeOtherWindow(QRect(100, 100, 700, 500));
    struct Shown {
        const char* what;
        PanelStyle style;
    };
    const QList<Shown> ours{
        {"the tray's backdrop", DragOverlayPanels::overlayStyle(WindowSideTrayPanels::kBackdropLevel)},
        {"the grid", DragOverlayPanels::overlayStyle(GridPanels::kGridLevel)},
        {"the toolbar", DragOverlayPanels::overlayStyle(WindowLayoutCarouselPanel::kLevel)},
        {"the tray", DragOverlayPanels::overlayStyle(WindowSideTrayPanels::kTrayLevel)},
    };
    std::vector<std::unique_ptr<Panel>> panels;
    for (const Shown& s : ours) {
        panels.push_back(std::make_unique<Panel>(desktop_->platform(), s.style));
        panels.back()->setGeometry(QRect(200, 150, 300, 200));
        panels.back()->orderFrontRegardless();
    }
    // Shown last, so that only the stacking by level can put it below them.
    for (const bool overview : {false, true}) {
        SCOPED_TRACE(overview ? "an overview label" : "a Space label");
        Panel label(desktop_->platform(), SpaceLabelWindow::labelStyle(overview, 12));
        label.setGeometry(QRect(250, 200, 300, 80));
        label.orderFrontRegardless();
        ASSERT_TRUE(waitUntil([&] { return label.windowHandle()->isExposed(); }));
        QList<int> order;
        const auto ordered = [&] {
            settle();
            order = {stackIndex(x(), editor), stackIndex(x(), idOf(label))};
            for (const auto& p : panels) order << stackIndex(x(), idOf(*p));
            return !order.contains(-1) && std::is_sorted(order.cbegin(), order.cend());
        };
        const bool inOrder = waitUntil(ordered);
        QStringList at;
        for (int i : order) at << QString::number(i);
        EXPECT_TRUE(inOrder) << "editor, label, backdrop, grid, toolbar, tray at " << at.join(' ').toStdString();
    }
}

// Labels shown at all times stay below our ordinary windows (the settings window) while one
// shows, and go back above other apps' windows once it has gone.
TEST_F(X11SurfacesTest, ALabelStaysBelowOurOrdinaryWindowWhileItShows) {
    const quint32 editor = activeOtherWindow(QRect(100, 100, 500, 400));
    Panel label(desktop_->platform(), SpaceLabelWindow::labelStyle(false, 12));
    label.setGeometry(QRect(200, 300, 500, 120));
    label.orderFrontRegardless();
    ASSERT_TRUE(waitUntil([&] { return label.windowHandle()->isExposed(); }));

    QWidget settings(nullptr, Qt::Window);
    settings.setGeometry(QRect(150, 150, 700, 450));
    desktop_->surfaces().apply(&settings, ordinaryWindowSurface());
    settings.show();
    ASSERT_TRUE(waitUntil([&] { return settings.windowHandle() && settings.windowHandle()->isExposed(); }));
    int l = -1, w = -1, e = -1;
    EXPECT_TRUE(waitUntil([&] {
        settle();
        l = stackIndex(x(), idOf(label));
        w = stackIndex(x(), idOf(settings));
        return l >= 0 && w >= 0 && l < w;
    })) << "label " << l << ", settings window " << w;
    // The settings window is on every desktop; the label stays on its own.
    settle();
    EXPECT_NE(x().cardinal(idOf(label), ewmh()->_NET_WM_DESKTOP), std::optional<quint32>(0xFFFFFFFFu));
    EXPECT_FALSE(x().cardinals(idOf(label), ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM).contains(ewmh()->_NET_WM_STATE_STICKY));

    settings.hide();
    EXPECT_TRUE(waitUntil([&] {
        settle();
        l = stackIndex(x(), idOf(label));
        e = stackIndex(x(), editor);
        return l >= 0 && e >= 0 && l > e;
    })) << "label " << l << ", the other app's window " << e;
    EXPECT_TRUE(waitUntil([&] {
        return x().cardinals(idOf(label), ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM).contains(ewmh()->_NET_WM_STATE_ABOVE);
    })) << "above other apps' windows again";
}

// Our ordinary window learns when another app's window covers it wholly, and when it can be
// seen again: what plays in it (clips) stops meanwhile.
TEST_F(X11SurfacesTest, AnOrdinaryWindowKnowsWhenAnotherWindowCoversItWholly) {
    QWidget welcome(nullptr, Qt::Window);
    welcome.setGeometry(QRect(200, 200, 400, 300));
    desktop_->surfaces().apply(&welcome, ordinaryWindowSurface());
    welcome.show();
    ASSERT_TRUE(waitUntil([&] { return welcome.windowHandle() && welcome.windowHandle()->isExposed(); }));
    platform::SurfaceHints& surfaces = desktop_->surfaces();
    EXPECT_FALSE(surfaces.isObscured(welcome.windowHandle()));

    activeOtherWindow(QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(waitUntil([&] { return surfaces.isObscured(welcome.windowHandle()); }))
        << "covered wholly by the other app's window";

    welcome.raise();
    EXPECT_TRUE(waitUntil([&] { return !surfaces.isObscured(welcome.windowHandle()); })) << "raised above it again";
}

// A popover opened from a pop-up menu of ours (the dropdown, which bypasses the window
// manager) lies over that menu, not under it.
TEST_F(X11SurfacesTest, APopoverOpenedFromAPopUpMenuLiesOverIt) {
    QWidget menu(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    menu.setGeometry(QRect(400, 100, 320, 420));
    menu.show();
    ASSERT_TRUE(waitUntil([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);

    auto* content = new QWidget;
    content->setFixedSize(260, 200);
    Popover popover(content);
    popover.showFor(QRect(menu.geometry().center(), QSize(40, 20)), x().serverTime());
    ASSERT_TRUE(waitUntil([&] { return popover.windowHandle() && popover.windowHandle()->isExposed(); }));
    int m = -1, p = -1;
    EXPECT_TRUE(waitUntil([&] {
        settle();
        m = stackIndex(x(), idOf(menu));
        p = stackIndex(x(), idOf(popover));
        return m >= 0 && p > m;
    })) << "menu " << m << ", popover " << p;
    popover.orderOut();
    menu.hide();
}

TEST_F(X11SurfacesTest, ASurfaceOnAllDesktopsStaysVisibleAcrossADesktopSwitch) {
    auto everywhere = panel(spec(SurfaceKind::Dock, WindowLevel::Status, true, false), QRect(0, 0, 600, 30));
    auto here = panel(spec(SurfaceKind::Panel, WindowLevel::Floating, false, false), QRect(0, 100, 300, 100));
    EXPECT_EQ(x().cardinal(idOf(*everywhere), ewmh()->_NET_WM_DESKTOP), 0xFFFFFFFFu);
    ASSERT_EQ(tool("wmctrl", {"-s", "2"}), 0);
    EXPECT_TRUE(waitUntil([&] {
        return x().cardinal(x().root(), ewmh()->_NET_CURRENT_DESKTOP) == 2u && !viewable(idOf(*here));
    }));
    EXPECT_TRUE(viewable(idOf(*everywhere)));
    EXPECT_TRUE(everywhere->windowHandle()->isExposed());
    ASSERT_EQ(tool("wmctrl", {"-s", "0"}), 0);
    EXPECT_TRUE(waitUntil([&] { return x().cardinal(x().root(), ewmh()->_NET_CURRENT_DESKTOP) == 0u; }));
}

// A window of one size with no minimise or maximise button, as the settings window is: the
// window manager offers no resize and no maximise, and Qt's Motif hints leave minimising out
// (openbox keeps its minimise action whatever those hints say; other window managers drop it).
TEST_F(X11SurfacesTest, AFixedSizeWindowWithoutMinimiseAndMaximiseIsOfferedNeither) {
    QWidget window(nullptr, Qt::Window);
    window.setFixedSize(700, 500);
    desktop_->surfaces().apply(&window, ordinaryWindowSurface());
    window.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window.show();
    const xcb_atom_t close = ewmh()->_NET_WM_ACTION_CLOSE;
    QList<quint32> actions;
    ASSERT_TRUE(waitUntil([&] {
        settle();
        actions = x().cardinals(idOf(window), ewmh()->_NET_WM_ALLOWED_ACTIONS, XCB_ATOM_ATOM);
        return actions.contains(close);
    }));
    EXPECT_TRUE(actions.contains(ewmh()->_NET_WM_ACTION_MOVE));
    for (const xcb_atom_t offered :
         {ewmh()->_NET_WM_ACTION_MAXIMIZE_HORZ, ewmh()->_NET_WM_ACTION_MAXIMIZE_VERT, ewmh()->_NET_WM_ACTION_RESIZE})
        EXPECT_FALSE(actions.contains(offered)) << "atom " << offered;
    const xcb_atom_t motif = x().intern("_MOTIF_WM_HINTS");
    const QList<quint32> hints = x().cardinals(idOf(window), motif, motif);
    ASSERT_GE(hints.size(), 2);
    constexpr quint32 functionsGiven = 1u << 0, minimise = 1u << 3, maximise = 1u << 4;
    EXPECT_TRUE(hints[0] & functionsGiven);
    EXPECT_FALSE(hints[1] & (minimise | maximise));
}

// The child of the root that holds `window`: the window manager's frame, or the window itself.
static xcb_window_t topLevelOfIn(xcb_connection_t* c, xcb_window_t window) {
    for (int depth = 0; depth < 8; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) break;
        window = tree->parent;
    }
    return window;
}

// Our frameless surfaces, see-through ones included, draw their own shadows: each asks
// compositors that draw one around every window (picom) for none; a framed window keeps its.
TEST_F(X11SurfacesTest, FramelessSurfacesAskCompositorsForNoShadow) {
    const xcb_atom_t shadow = x().intern("_COMPTON_SHADOW");
    const auto topLevelOf = [this](xcb_window_t w) { return topLevelOfIn(x().xcb(), w); };
    SurfaceSpec outside = spec(SurfaceKind::Overlay, WindowLevel::Status, true, false, true);
    outside.outsideWindowManager = true;
    for (const SurfaceSpec& s :
         {spec(SurfaceKind::Panel, WindowLevel::Floating), spec(SurfaceKind::Overlay, WindowLevel::Status), outside}) {
        auto p = panel(s, QRect(300, 200, 320, 200));
        // Compositors read it from the window they draw: the window manager's frame, if any.
        EXPECT_TRUE(waitUntil([&] {
            settle();
            return x().cardinals(idOf(*p), shadow, XCB_ATOM_CARDINAL) == QList<quint32>{0} &&
                   x().cardinals(topLevelOf(idOf(*p)), shadow, XCB_ATOM_CARDINAL) == QList<quint32>{0};
        })) << "kind " << int(s.kind) << (s.outsideWindowManager ? ", outside the window manager" : "");
    }
    QWidget window(nullptr, Qt::Window);
    window.resize(400, 300);
    desktop_->surfaces().apply(&window, ordinaryWindowSurface());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    settle();
    EXPECT_TRUE(x().cardinals(idOf(window), shadow, XCB_ATOM_CARDINAL).isEmpty());
}

// A panel made ahead of its first showing has its window already, with the visual its see-through
// background asks for and typed and stated as it will be shown, while nothing is mapped; the
// showing maps that same window, and our connection's events wait until it is painted.
TEST_F(X11SurfacesTest, APanelMadeAheadIsHintedBeforeItsFirstShowing) {
    PanelStyle style;
    style.level = WindowLevel::PopUpMenu;
    Panel p(desktop_->platform(), style);
    p.setAttribute(Qt::WA_TranslucentBackground);
    p.setGeometry(300, 200, 320, 200);
    p.createAhead();
    ASSERT_TRUE(p.testAttribute(Qt::WA_WState_Created));
    EXPECT_FALSE(p.isVisible());
    const xcb_window_t w = idOf(p);
    xcb_connection_t* c = x().xcb();
    // What the window manager reads at the map is there before it.
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return x().cardinals(w, ewmh()->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM) ==
               QList<quint32>{ewmh()->_NET_WM_WINDOW_TYPE_UTILITY};
    }));
    const QList<quint32> state = x().cardinals(w, ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM);
    for (xcb_atom_t s : {ewmh()->_NET_WM_STATE_SKIP_TASKBAR, ewmh()->_NET_WM_STATE_STICKY, ewmh()->_NET_WM_STATE_ABOVE})
        EXPECT_TRUE(state.contains(s)) << s;
    EXPECT_EQ(x().cardinal(w, ewmh()->_NET_WM_DESKTOP), 0xFFFFFFFFu);
    XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->depth, 32) << "a visual with alpha, as the see-through background needs";
    XcbReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->map_state, XCB_MAP_STATE_UNMAPPED);
    // Nobody is told of its property changes (the map brings several, each of which Qt would
    // answer with a round trip); its exposures and map still reach Qt.
    EXPECT_EQ(a->all_event_masks & XCB_EVENT_MASK_PROPERTY_CHANGE, 0u);
    EXPECT_EQ(a->all_event_masks & (XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY),
              quint32(XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY));

    // From its showing until Qt has painted it, our own connection's events wait (the map's
    // notices would have their readers' round trips go first); then they are all handled.
    const xcb_atom_t probe = x().intern("_WENDLOW_TEST_PROBE");
    bool probed = false;
    const QMetaObject::Connection watch =
        QObject::connect(&x(), &platform::x11::X11Connection::event, [&](const xcb_generic_event_t* e) {
            const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && n->window == x().root() && n->atom == probe)
                probed = true;
        });
    p.orderFrontRegardless();
    EXPECT_TRUE(x().holdsEvents());
    const quint32 one = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x().root(), probe, XCB_ATOM_CARDINAL, 32, 1, &one);
    x().serverTime();
    EXPECT_EQ(x().dispatchPending(), 0);
    EXPECT_FALSE(probed);
    ASSERT_TRUE(waitUntil([&] { return p.windowHandle()->isExposed() && !x().holdsEvents(); }));
    EXPECT_TRUE(probed);
    QObject::disconnect(watch);
    EXPECT_EQ(idOf(p), w);
}

}  // namespace
}  // namespace wendlow::test
