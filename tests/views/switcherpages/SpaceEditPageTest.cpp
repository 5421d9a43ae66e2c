/*
 * Drives the page that edits one Space's name, colour and icon, mostly by sending keys to its key
 * view or calling it directly, then reads the result from the page and from the settings store.
 * The fixture builds a page from what the settings hold at that moment, so a test stores its
 * values first and makes a new page to see them. Colours and icons are stored as soon as they are
 * chosen; the name is stored on leaving, which also calls back into the fixture's list of exits.
 * One test goes through the shared switcher window instead, with the page in its host.
 */
#include "views/switcherpages/SpaceEditPage.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceIconSearch.h"
#include "support/DesktopFonts.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/InlineRenameField.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcherpages/SwitcherPageHost.h"

#include "views/common/Panel.h"
#include "support/Printers.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QLabel>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScrollArea>
#include <QLayout>
#include <QTest>
#include <QFile>
#include <QImage>

namespace wendlow {
namespace WENDLOW_UNIT {

using Focus = SpaceEditPage::Focus;
using IconType = SpaceEditPage::IconType;
namespace Key = platform::KeyFlag;

// Fills both text fields of the event with the same string, so a test gives the characters as they
// would arrive: an upper-case "F" is passed as such, whatever the flags say.
platform::KeyEventInfo key(quint16 code, const QString& chars = {}, quint64 flags = 0) {
    return {code, flags, chars, chars};
}
constexpr quint16 kReturn = 36, kTab = 48, kSpace = 49, kBackspace = 51, kEscape = 53, kLeft = 123, kRight = 124,
                  kDown = 125, kUp = 126;

// One call of the page's leave callback. An empty section means the page was left without asking
// for a settings section.
struct Saved {
    qint64 spaceID = 0;
    std::optional<SettingsSection> section;
};

// Holds the Space under test and the exits recorded for the page made last. The page's callback
// captures the fixture, so a page must not outlive it.
class SpaceEditPageTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // Has to come before the lookup below, which needs at least two Spaces in the tracker.
        test::publishSpaces(env());
        space = SpaceTracker::shared().allSpaces().at(1);  // the second Space of display A
    }
    SettingsManager& settings() { return SettingsManager::shared(); }
    std::unique_ptr<SpaceEditPage> makePage() {
        // Exits of an earlier page are forgotten, so a test that makes several pages can expect
        // exactly one entry after each.
        saved.clear();
        auto page = std::make_unique<SpaceEditPage>(space, SwitcherTheme{true}, [] {},
                                                    [this](qint64 id, std::optional<SettingsSection> section) {
                                                        saved.push_back({id, section});
                                                    });
        page->resize(370, 430);
        return page;
    }
    // Goes to the key view directly, without the window system or widget focus, so it works on a
    // page that was not shown. The page's own focus part still decides what the key does.
    void press(SpaceEditPage& page, const platform::KeyEventInfo& event) { page.keyView()->handleKey(event); }
    // Replaces the name as typing does.
    static void typeName(SpaceEditPage& page, const QString& text) {
        page.nameField()->selectAll();
        // Backspace clears the selection even when the new text is empty; typing nothing over a
        // selection would leave the old name standing.
        QTest::keyClick(page.nameField(), Qt::Key_Backspace);
        QTest::keyClicks(page.nameField(), text);
    }
    // Everything the settings store has written, as JSON text.
    QByteArray storedText() {
        QJsonObject all;
        for (const QString& k : env().defaults().keys())
            all.insert(k, QJsonValue::fromVariant(env().defaults().value(k)));
        // The JSON is UTF-8, so a caller can look for a name or an icon by its UTF-8 bytes.
        return QJsonDocument(all).toJson(QJsonDocument::Compact);
    }

    SpaceTracker::SpaceInfo space;
    std::vector<Saved> saved;
};

TEST_F(SpaceEditPageTest, StartsFromTheStoredValuesWithTheNameFocused) {
    auto page = makePage();
    EXPECT_EQ(page->name(), settings().name(space.id, space.indexOnDisplay));
    // Numbers count from 1 and the default colours repeat after eight: number 2 gives (2 - 1) % 8
    // = 1, and number 9 would give 0 again.
    EXPECT_EQ(page->colorIndex(), int(space.indexOnDisplay - 1) % 8) << "no stored colour: the number's";
    EXPECT_FALSE(page->icon());
    EXPECT_EQ(page->iconType(), IconType::symbols);
    EXPECT_EQ(page->focus(), Focus::name);
    EXPECT_EQ(page->iconList().size(), symbolNames(QString()).size());

    settings().setIcon(QStringLiteral("emoji:🔥"), space.id);
    // The tab and the cursor are chosen when the page is made, so the icon stored above needs a
    // new page to show.
    page = makePage();
    EXPECT_EQ(page->iconType(), IconType::emoji);
    EXPECT_EQ(page->iconList().at(page->iconCursor()), QStringLiteral("emoji:🔥")) << "the cursor starts on the icon";
    EXPECT_EQ(page->iconList().size(), 227) << "the distinct catalogue emojis";
}

// On a panel shorter than the page's 430 (a short screen, a large scale) the page's parts
// keep their own room, one above the other, and the icon list scrolls in what is left.
TEST_F(SpaceEditPageTest, ThePartsFitAShortPanelAndTheIconListScrolls) {
    for (const int height : {430, 390}) {
        SCOPED_TRACE(height);
        auto page = makePage();
        page->resize(370, height);
        page->show();
        // Lays the parts out at once, so the rectangles below are measured at this height and not
        // at an earlier one.
        page->layout()->activate();
        auto* icons = page->findChild<QScrollArea*>();
        ASSERT_TRUE(icons);
        QPushButton* link = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text().startsWith("Notes and automations")) link = b;
        ASSERT_TRUE(link);
        // The three parts have different parents and their own positions are relative to those, so
        // each is mapped into the page's coordinates before they are compared.
        const QRect list(icons->mapTo(page.get(), QPoint()), icons->size());
        const QRect footer(link->parentWidget()->mapTo(page.get(), QPoint()), link->parentWidget()->size());
        const QRect name(page->nameField()->mapTo(page.get(), QPoint()), page->nameField()->size());
        EXPECT_GE(list.top(), name.bottom());
        EXPECT_GE(footer.top(), list.bottom()) << "the footer below the icons, not over them";
        // QRect::bottom() is top + height - 1, so on a page 390 high the last row inside is 389.
        EXPECT_LE(footer.bottom(), height - 1) << "inside the page";
        EXPECT_GE(list.height(), 40) << "a row of icons at least";
        EXPECT_GT(icons->widget()->height(), icons->viewport()->height()) << "the rest scrolls";
    }
}

TEST_F(SpaceEditPageTest, ArrowsWalkTheColourGridWithoutWrapping) {
    // The swatches are numbered row by row, nine to a row, 0 to 17. Down adds 9, so 3 leads to 12,
    // while 12 would lead to 21, past the end, and stays. Sideways steps run on through the
    // numbers, so 8 leads to 9 in the next row.
    struct Case {
        int from;
        int dx, dy;
        int to;
    } cases[] = {
        {8, 1, 0, 9},     // the end of the first row leads to the second row
        {9, -1, 0, 8},
        {17, 1, 0, 17},   // the last swatch stays
        {3, 0, -1, 3},    // up from the first row: nothing
        {3, 0, 1, 12},
        {12, 0, 1, 12},   // down from the last row: nothing
        {0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by (" << c.dx << ", " << c.dy << ")");
        settings().setColorIndex(c.from, space.id);
        auto page = makePage();
        // Arrows act on the part in focus, and a new page starts in the name, where they would do
        // nothing.
        page->setFocusPart(Focus::color);
        page->moveArrow(c.dx, c.dy);
        EXPECT_EQ(page->colorIndex(), c.to);
        EXPECT_EQ(settings().colorIndex(space.id), c.to) << "a colour is stored as it is chosen";
    }
}

TEST_F(SpaceEditPageTest, ArrowsWalkTheIconGridStoringEachIconButNotTheAddCell) {
    auto page = makePage();
    page->setFocusPart(Focus::icon);
    const QStringList list = page->iconList();
    page->moveArrow(1, 0);
    EXPECT_EQ(page->iconCursor(), 1);
    EXPECT_EQ(settings().icon(space.id), list[1]);
    page->moveArrow(0, 1);
    EXPECT_EQ(page->iconCursor(), 1 + SpaceEditPage::iconColumns);
    EXPECT_EQ(settings().icon(space.id), list[1 + SpaceEditPage::iconColumns]);
    page->moveArrow(0, -1);
    // The first step up returns from the second row to cell 1; this one has no row above it and
    // must leave the cursor there.
    page->moveArrow(0, -1);
    EXPECT_EQ(page->iconCursor(), 1) << "nothing above the first row";
    page->setFocusPart(Focus::name);
    page->moveArrow(1, 0);
    EXPECT_EQ(page->iconCursor(), 1) << "arrows do nothing in the name";

    // The Custom tab: two pictures, then the add cell, which the cursor reaches without
    // changing the icon; Return there leaves for the Spaces settings.
    const QString folder = QDir::homePath() + QStringLiteral("/.local/share/Wendlow/CustomIcons");
    // QImage::save() creates no folders, so the path must exist before the pictures are written.
    QDir().mkpath(folder);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/custom_00000001.png")));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/custom_00000002.png")));
    page = makePage();
    page->setFocusPart(Focus::icon);
    page->selectIconType(IconType::custom);
    // The list holds the two pictures only; the cell count below is one more because it includes
    // the add cell, which therefore has index 2.
    ASSERT_EQ(page->iconList().size(), 2) << page->iconList().join(',').toStdString();
    EXPECT_EQ(page->iconCellCount(), 3);
    page->moveArrow(1, 0);
    // The cursor is now on the second picture, cell 1. Its icon is kept here to show that the next
    // step, onto the add cell, stores nothing.
    const std::optional<QString> chosen = settings().icon(space.id);
    page->moveArrow(1, 0);
    EXPECT_EQ(page->iconCursor(), 2);
    EXPECT_EQ(settings().icon(space.id), chosen) << "the add cell is no icon";
    // The add cell is the last one, so a further step stays on it.
    page->moveArrow(1, 0);
    EXPECT_EQ(page->iconCursor(), 2);
    // Return is pressed with the cursor on the add cell, which is why the exit carries a section;
    // elsewhere in the grid it would be a plain way out.
    press(*page, key(kReturn));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].section, SettingsSection::Spaces);
}

TEST_F(SpaceEditPageTest, TheSpacesOwnIconOutsideTheCatalogueComesFirst) {
    settings().setIcon(QStringLiteral("org.example.Mail"), space.id);  // an app's ID, set elsewhere
    auto page = makePage();
    EXPECT_EQ(page->iconType(), IconType::symbols);
    EXPECT_EQ(page->iconList().first(), QStringLiteral("org.example.Mail"));
    EXPECT_EQ(page->iconCursor(), 0);
    page->setFocusPart(Focus::icon);
    page->typeLetter(QStringLiteral("h"));
    EXPECT_FALSE(page->iconList().contains(QStringLiteral("org.example.Mail"))) << "only while the query is empty";
    page->selectIconType(IconType::emoji);
    // Clears the "h" typed above, so that the tab alone can be the reason why the icon is missing.
    page->setIconQuery(QString());
    EXPECT_FALSE(page->iconList().contains(QStringLiteral("org.example.Mail"))) << "only on its own tab";

    // Clicking the current icon takes it away.
    page->selectIconType(IconType::symbols);
    // Back on its own tab with an empty query, the Space's icon is in cell 0 again, so this click
    // hits the current icon.
    page->clickIcon(0);
    EXPECT_FALSE(page->icon());
    EXPECT_FALSE(settings().icon(space.id));
}

TEST_F(SpaceEditPageTest, QueryKeysTypeOnlyInIconFocus) {
    auto page = makePage();
    // The parts follow each other as name, colour, icon and round again, so one step back from the
    // name lands on the icon.
    press(*page, key(kTab, {}, Key::Shift));
    EXPECT_EQ(page->focus(), Focus::icon) << "Shift-Tab from the name goes to the icons";
    // Four keys, three characters: "F" is lowered, the second space in a row is dropped, and the
    // digit is taken, which leaves "f 2".
    for (const auto& event : {key(3, QStringLiteral("F")), key(kSpace, QStringLiteral(" ")), key(kSpace, QStringLiteral(" ")),
                              key(19, QStringLiteral("2"))})
        press(*page, event);
    EXPECT_EQ(page->iconQuery(), QStringLiteral("f 2")) << "lower case, one space, digits";
    press(*page, key(kBackspace));
    EXPECT_EQ(page->iconQuery(), QStringLiteral("f "));
    page->setIconQuery(QString());
    press(*page, key(kSpace, QStringLiteral(" ")));
    EXPECT_EQ(page->iconQuery(), QString()) << "no space on an empty query";
    page->setIconQuery(QStringLiteral("zzzzqqq"));
    EXPECT_TRUE(page->noIconsMatchShown());

    press(*page, key(kTab));
    EXPECT_EQ(page->focus(), Focus::name) << "Tab from the icons returns to the name";
    press(*page, key(kTab));
    EXPECT_EQ(page->focus(), Focus::color);
    // The query is compared with itself before and after, since text typed for the icons may still
    // be there while the colours have the focus.
    const QString query = page->iconQuery();
    press(*page, key(0, QStringLiteral("a")));
    press(*page, key(kBackspace));
    EXPECT_EQ(page->iconQuery(), query) << "letters and Backspace do nothing in the colours";

    // The Custom tab without pictures holds only the add cell and says nothing.
    page->selectIconType(IconType::custom);
    // An old query is taken out first, so the missing message is down to the empty tab and not to
    // a search.
    page->setIconQuery(QString());
    EXPECT_EQ(page->iconCellCount(), 1);
    EXPECT_FALSE(page->noIconsMatchShown());
}

TEST_F(SpaceEditPageTest, LeavingSavesTheTrimmedNameOnceAndKeepsChosenColours) {
    struct Case {
        const char* typed;
        const char* stored;  // null: the name is left as it was
    } cases[] = {{"  Mail  ", "Mail"}, {"   ", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The store lasts through the loop, so without this the "Mail" of the first case would be
        // the starting name of the later ones.
        settings().resetName(space.id);
        const QString before = settings().name(space.id, space.indexOnDisplay);
        auto page = makePage();
        typeName(*page, QString::fromUtf8(c.typed));
        page->setFocusPart(Focus::color);
        page->moveArrow(1, 0);
        // The colour is not reset between cases, so each starts one further on: a Space with
        // default colour 1 ends at 2, then 3, then 4. Hence the value is read from the page and
        // not written down as a constant.
        const int colour = page->colorIndex();
        press(*page, key(kEscape));
        // The page has already been left by Escape; a second leaving key must not call back again.
        press(*page, key(kReturn));
        ASSERT_EQ(saved.size(), 1u) << "one way out";
        EXPECT_EQ(saved[0].spaceID, space.id);
        EXPECT_FALSE(saved[0].section);
        EXPECT_EQ(settings().name(space.id, space.indexOnDisplay), c.stored ? QString::fromUtf8(c.stored) : before);
        EXPECT_EQ(settings().colorIndex(space.id), colour) << "Escape keeps a chosen colour";
    }

    // The name field's Return leaves too; the footer link asks for the automations.
    auto page = makePage();
    typeName(*page, QStringLiteral("Code"));
    // Sent to the field itself and not to the key view, as when the user is still typing.
    // sendEvent() returns after the event is handled, so the exit can be checked straight away.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(page->nameField(), &enter);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(settings().name(space.id, space.indexOnDisplay), QStringLiteral("Code"));
    page = makePage();
    page->leave(SettingsSection::Automations);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].section, SettingsSection::Automations);
}

// Through the switcher: the page takes the keys, writes the settings and goes back
// to the list with the Space selected.
TEST_F(SpaceEditPageTest, InTheSwitcherThePageWritesTheSettingsAndReturnsToTheList) {
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    // Set before the switcher opens, so that it comes up on the Spaces list, whose selected row is
    // checked at the end.
    settings().setLastPickerViewMode(QStringLiteral("spaces"));
    picker.show(100);
    env().runPending();
    auto* view = qobject_cast<SpacePickerView*>(picker.hostingView());
    ASSERT_TRUE(view);
    view->model().openPage(SwitcherPage::forSpace(space));
    env().advance(0.06);
    auto* page = qobject_cast<SpaceEditPage*>(picker.pageHost()->pageView());
    ASSERT_TRUE(page);
    EXPECT_EQ(picker.window()->focusWidget(), page->nameField()) << "the name field takes the keyboard";
    EXPECT_EQ(page->nameField()->selectedText(), page->name());

    typeName(*page, QStringLiteral("Research"));
    // One step forward from the name, to the colours. The keyboard moves from the field to the key
    // view with it, and the test runs pending work before looking.
    page->cycleFocus(false);
    env().runPending();
    EXPECT_EQ(picker.window()->focusWidget(), page->keyView()) << "the colours take the keys through the key view";
    page->keyView()->handleKey(key(kRight));
    page->keyView()->handleKey(key(kTab));
    page->keyView()->handleKey(key(kDown));  // the icon one row down
    // Read before Return, which closes the page; the page pointer is not used after that.
    const std::optional<QString> icon = page->icon();
    page->keyView()->handleKey(key(kReturn));
    EXPECT_FALSE(view->model().page()) << "back to the list";

    const QByteArray stored = storedText();
    EXPECT_TRUE(stored.contains("Research"));
    EXPECT_TRUE(icon && stored.contains(icon->toUtf8()));
    // The Right key moved one swatch on from the default: for number 2 that is 1 + 1 = 2.
    EXPECT_EQ(settings().colorIndex(space.id), int(space.indexOnDisplay - 1) % 8 + 1);
    EXPECT_EQ(view->model().spaceRows().at(view->model().selectedIndex()).id, space.id);
}


// The footer's link and key hint show whole with each face desktops set as their font: they
// share a line when both fit and flow onto two when not, never cut at the page's edge.
TEST_F(SpaceEditPageTest, TheFooterShowsItsLinkAndHintWholeWithEachDesktopFont) {
    // The page is made inside the callback so that it is measured with the font in force for that
    // round. A failed ASSERT leaves only the callback, not the test function.
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        auto page = makePage();
        page->show();
        QCoreApplication::processEvents();
        QPushButton* link = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text().startsWith(QLatin1String("Notes and automations"))) link = b;
        ASSERT_TRUE(link);
        QLabel* hint = nullptr;
        // The hint is recognised as the label that shares the link's parent, so the footer must
        // keep both directly in one widget.
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->parentWidget() == link->parentWidget()) hint = l;
        ASSERT_TRUE(hint);
        for (QWidget* w : {static_cast<QWidget*>(link), static_cast<QWidget*>(hint)}) {
            const QRect shown(w->mapTo(page.get(), QPoint(0, 0)), w->size());
            // A layout short of room can make a widget narrower than its text needs; comparing
            // with the size hint catches that even when the rectangle lies inside the page.
            EXPECT_GE(w->width(), w->sizeHint().width()) << "whole, not squeezed";
            EXPECT_GE(shown.left(), 0);
            EXPECT_LE(shown.right(), page->width());
            EXPECT_LE(shown.bottom(), page->height());
        }
    });
}

}  // namespace
}  // namespace wendlow
