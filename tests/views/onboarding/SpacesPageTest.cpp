/*
 * Exercises the page on which Spaces are named and the switcher is tried out, together with its
 * rows, colour palette and try-out card. The page polls the desktop: a one-second check decides
 * whether Continue and the quick switcher are allowed, and a faster tick runs until the switcher
 * has been opened. Tests therefore change the fake desktop first and then advance the clock before
 * reading the page. Names, colours and shortcuts go to the shared SettingsManager, where most
 * results are checked.
 */
#include "views/onboarding/SpacesPage.h"

#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceColorPalette.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/OnboardingSpaceRow.h"
#include "views/onboarding/ShortcutField.h"
#include "views/onboarding/SpacesTryOutCard.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <functional>

using namespace wendlow;

namespace WENDLOW_UNIT {

class SpacesPageTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // The tracker gets a moment of test time before a page is built, because the tests expect
        // rows and display headings as soon as page() returns.
        SpaceTracker::shared().startTracking();
        env().advance(0.1);
    }
    // Handed out as a unique_ptr so that a test can destroy the page halfway with reset() and look
    // at what remains.
    std::unique_ptr<SpacesPage> page() {
        auto p = std::make_unique<SpacesPage>([] {}, [] {});
        p->resize(763, 640);
        p->show();
        return p;
    }
    void setReordering(bool on) { desktop().workspace.setDockMruSpaces(on); }
};

TEST_F(SpacesPageTest, TheReorderCheckFollowsTheDesktopEverySecond) {
    // Set before the page is built: the checks below run without advancing the clock, so the page
    // has to read the setting when it is created.
    setReordering(true);
    auto p = page();
    EXPECT_FALSE(p->mruOff());
    EXPECT_TRUE(p->showsRequirement());
    EXPECT_FALSE(p->continueButton()->isEnabled());
    EXPECT_FALSE(quickSwitcherAllowed());
    EXPECT_EQ(p->footer()->hint(), "Turn off the desktop setting to continue");

    setReordering(false);
    // 0.99 s stays just short of the next check and the further 0.01 s reaches it, which pins the
    // interval to one second.
    env().advance(0.99);
    EXPECT_FALSE(p->mruOff()) << "read once a second";
    env().advance(0.01);
    EXPECT_TRUE(p->mruOff());
    EXPECT_FALSE(p->showsRequirement());
    EXPECT_TRUE(p->continueButton()->isEnabled());
    EXPECT_TRUE(p->footer()->hint().isEmpty());
    EXPECT_TRUE(quickSwitcherAllowed());
    EXPECT_TRUE(SpaceSwitcher::shared().hasAcknowledgedMRUTip());

    // Turned on again: blocked again, the acknowledgement stays.
    setReordering(true);
    env().advance(1);
    EXPECT_TRUE(p->showsRequirement());
    EXPECT_FALSE(quickSwitcherAllowed());
    EXPECT_TRUE(SpaceSwitcher::shared().hasAcknowledgedMRUTip());

    // The desktop's own capability counts as reordering as well; a missing value too.
    setReordering(false);
    // The desktop setting is off at this point, so the capability alone has to block the page.
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.reordersSpaces = true; });
    env().advance(1);
    EXPECT_FALSE(p->mruOff());
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.reordersSpaces = false; });
    // The capability was cleared just before, so only the missing value can keep mruOff() false.
    // An unknown setting is treated as reordering.
    desktop().workspace.setDockMruSpaces(std::nullopt);
    env().advance(1);
    EXPECT_FALSE(p->mruOff());

    // Both ticks stop with the page.
    const std::size_t withPage = env().clock().pendingCount();
    p.reset();
    // The switcher was never opened in this test, so the fast tick is still waiting beside the
    // one-second check, and destroying the page has to take two entries off the clock.
    EXPECT_EQ(env().clock().pendingCount(), withPage - 2);
}

TEST_F(SpacesPageTest, ChecksTickOnceTheSwitcherWasOpenAndAnotherSpaceReached) {
    auto p = page();
    EXPECT_TRUE(SpaceSwitcher::shared().hasAcknowledgedMRUTip()) << "already off when the page came";
    EXPECT_TRUE(p->isFastTickRunning());
    SpacePickerWindowController::shared().show();
    // Long enough for the fast tick to notice the open switcher, yet well before the first
    // one-second check.
    env().advance(0.15);
    EXPECT_TRUE(p->switcherOpened());
    EXPECT_FALSE(p->isFastTickRunning()) << "nothing is left to watch for";
    EXPECT_FALSE(p->jumped());

    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    ASSERT_GE(spaces.size(), 2);
    // Picks a Space that is not the current one, falling back to the first when the second is
    // current. Switching to the current Space would be no jump.
    const qint64 other = spaces[1].id != SpaceTracker::shared().currentSpaceID() ? spaces[1].id : spaces[0].id;
    desktop().windowServer.setCurrentSpace(other);
    env().advance(1);
    EXPECT_TRUE(p->jumped());
    EXPECT_TRUE(p->card()->jumpedRow()->isDone());
    EXPECT_TRUE(p->card()->switcherRow()->isDone());

    // The first row's field takes the focus half a second after the page came.
    EXPECT_EQ(p->focusedSpaceIndex(), 0);
}

TEST_F(SpacesPageTest, LayoutWidthsFollowTheContentWidth) {
    using P = OnboardingSpacesPhase;
    // A width of 0 is laid out like 640: the names are centred at (640 - 420) / 2 = 110 and the
    // card gets 640 - 290 = 350. Side by side, the names take 270 and the card starts at 290, so
    // 672 leaves it 382. At 560 only 270 remain and the card turns compact. At 539 the two no
    // longer stand side by side, and the card takes the full width at 0.
    const struct {
        double width;
        P phase;
        bool reduce;
        // The part not in use waits beside its place so that it can slide: in the names phase the
        // card stands at 314 instead of 290, and on a narrow page in the tryIt phase the names
        // move out to -460. With reduced motion both offsets vanish, giving 290 and 0.
        double namesWidth, namesX, cardWidth, cardX;
        bool compact;
    } cases[] = {
        {0, P::names, false, 420, 110, 350, 314, false},
        {0, P::tryIt, false, 270, 0, 350, 290, false},
        {672, P::tryIt, false, 270, 0, 382, 290, false},
        {630, P::tryIt, false, 270, 0, 340, 290, false},
        {560, P::tryIt, false, 270, 0, 270, 290, true},
        {539, P::tryIt, false, 420, -460, 539, 0, false},
        {539, P::tryIt, true, 420, 0, 539, 0, false},
        {0, P::names, true, 420, 110, 350, 290, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.phase == P::names ? " names" : " tryIt"));
        const SpacesPage::Layout l = SpacesPage::layoutFor(c.width, c.phase, c.reduce);
        EXPECT_EQ(l.namesWidth, c.namesWidth);
        EXPECT_EQ(l.namesX, c.namesX);
        EXPECT_EQ(l.cardWidth, c.cardWidth);
        EXPECT_EQ(l.cardX, c.cardX);
        EXPECT_EQ(l.compact, c.compact);
    }
    EXPECT_EQ(SpacesPage::layoutFor(0, P::tryIt, false).namesScale, 0.97);
    EXPECT_EQ(SpacesPage::layoutFor(0, P::tryIt, true).namesScale, 1);

    // Back and Continue switch phases inside the page first.
    int backs = 0, continues = 0;
    SpacesPage p([&] { ++backs; }, [&] { ++continues; });
    p.setContentWidth(640);
    // Continue in the names phase only opens the try-out, so the outer callback must not run yet.
    p.next();
    EXPECT_EQ(p.phase(), P::tryIt);
    EXPECT_TRUE(qobject_cast<EntranceEffect*>(p.card()->graphicsEffect())) << "the card comes in";
    p.back();
    EXPECT_EQ(p.phase(), P::names);
    // Already in the names phase, so this one leaves the page and counts as a back. The first
    // next() below returns to the tryIt phase and the second leaves it, which makes one continue
    // in all.
    p.back();
    p.next();
    p.next();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(continues, 1);
}

TEST_F(SpacesPageTest, TryOutRefusesTakenChordsAndReplacesOnlyTheFirstSwitcherShortcut) {
    SettingsManager& settings = SettingsManager::shared();
    const KeyboardShortcut cmd0{29, 0x100}, cmd9{25, 0x100}, optJ{38, 0x800}, ctrlK{40, 0x1000};
    // Two switcher shortcuts are stored although the card shows and edits only the first, so the
    // second proves that a capture leaves the rest of the list alone.
    settings.setShortcuts({cmd0, cmd9});
    settings.setToggleShortcut(optJ);
    SpacesTryOutCard card(false);

    card.captureQuickSwitcher(cmd9);
    EXPECT_EQ(card.conflict(), "Already used by a Quick Switcher shortcut");
    card.captureQuickSwitcher(optJ);
    EXPECT_EQ(card.conflict(), "Already used by Toggle Last Two Spaces");
    // Both refused chords must leave the stored list as it was, with only the message changing.
    EXPECT_EQ(settings.shortcuts(), (QList<KeyboardShortcut>{cmd0, cmd9}));
    EXPECT_FALSE(card.toggleConflict()) << "the other field's message is untouched";

    // Capturing its own current chord also clears the message left by the refused one before it.
    card.captureQuickSwitcher(cmd0);
    EXPECT_FALSE(card.conflict()) << "the chord it already shows is no conflict";
    card.captureQuickSwitcher(ctrlK);
    EXPECT_EQ(settings.shortcuts(), (QList<KeyboardShortcut>{ctrlK, cmd9}));
    EXPECT_EQ(card.switcherField()->caps()->parts(), (QStringList{"⌃", "K"}));

    // cmd9 is still the second switcher shortcut and is refused for the other field as well, while
    // optJ is that field's own chord and is accepted.
    card.captureJumpBack(cmd9);
    EXPECT_EQ(card.toggleConflict(), "Already used by a Quick Switcher shortcut");
    card.captureJumpBack(optJ);
    EXPECT_FALSE(card.toggleConflict());
    // cmd0 was freed when ctrlK replaced it above, so it is no longer a conflict and becomes the
    // toggle shortcut.
    card.captureJumpBack(cmd0);
    EXPECT_EQ(settings.toggleShortcut(), cmd0);

    // With no switcher shortcut the first capture adds one.
    settings.setShortcuts({});
    // optJ is free again because the toggle now uses cmd0. With the list empty there is nothing to
    // replace, so the chord is added.
    card.captureQuickSwitcher(optJ);
    EXPECT_EQ(settings.shortcuts(), (QList<KeyboardShortcut>{optJ}));
}

TEST_F(SpacesPageTest, TheTryOutCardsTwoShortcutButtonsAreToldApart) {
    SpacesTryOutCard card(false);
    QSet<QPair<QString, QString>> heard;
    int buttons = 0;
    for (QAbstractButton* button : card.findChildren<QAbstractButton*>()) {
        // Buttons that take no focus are not keyboard stops, so they are left out of the count.
        if (button->focusPolicy() == Qt::NoFocus) continue;
        ++buttons;
        // Falls back to the visible text when no accessible name is set. Equal pairs collapse in
        // the set, so its size matches the count only if each button differs in name or
        // description.
        heard.insert({button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
                      button->accessibleDescription()});
    }
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(heard.size(), buttons) << "two buttons a screen reader says the same of";
}

TEST_F(SpacesPageTest, TheSamePlaceOnTwoDisplaysIsNamedWithItsDisplay) {
    auto p = page();
    ASSERT_EQ(p->displayHeadings(), (QStringList{"Display 1", "Display 2"}));
    QStringList fields, tiles;
    for (OnboardingSpaceRow* row : p->rows()) {
        fields << row->nameField()->accessibleName();
        tiles << row->tile()->accessibleName();
    }
    // The numbering starts again on each display, so "Space 1" and "Space 2" occur twice and only
    // the display part tells them apart. The rows come display by display, in the order of the
    // headings.
    EXPECT_EQ(fields, (QStringList{"Name of Space 1 on Display 1", "Name of Space 2 on Display 1",
                                   "Name of Space 3 on Display 1", "Name of Space 1 on Display 2",
                                   "Name of Space 2 on Display 2"}));
    EXPECT_EQ(tiles.first(), "Color of Space 1 on Display 1");
    EXPECT_EQ(tiles.last(), "Color of Space 2 on Display 2");
}

TEST_F(SpacesPageTest, LeavingANameUnchangedStoresNothing) {
    auto p = page();
    const QList<OnboardingSpaceRow*> rows = p->rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(p->displayHeadings(), (QStringList{"Display 1", "Display 2"}));
    OnboardingSpaceRow* row = rows.first();
    SettingsManager& settings = SettingsManager::shared();
    const qint64 id = row->space().id;
    // The field is filled with a default label that is not a stored name. Saving it untouched must
    // not turn that label into a custom name.
    EXPECT_EQ(row->nameField()->text(), "Desktop 1");

    // Focused and left, or Return pressed, with the text as loaded: nothing stored.
    row->saveName();
    EXPECT_FALSE(settings.customName(id));

    row->nameField()->setText("Mail");
    row->saveName();
    EXPECT_EQ(settings.customName(id), "Mail");

    // The palette stores the colour at once and rings it.
    EXPECT_FALSE(row->ringedSwatch());
    row->pickColor(4);
    EXPECT_EQ(settings.colorIndex(id), 4);
    EXPECT_EQ(row->ringedSwatch(), 4);
}

// A typed name is stored the same however the field is left: Return, Tab, a click on the page
// or on one of its buttons (which take no focus from a click), or the page going away.
TEST_F(SpacesPageTest, ATypedNameIsKeptHoweverTheFieldIsLeft) {
    using Leave = std::function<void(std::unique_ptr<SpacesPage>&, QLineEdit*)>;
    const struct {
        const char* how;
        Leave leave;
    } ways[] = {
        {"Return", [](auto&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }},
        {"Tab", [](auto&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Tab); }},
        {"a click on the page", [](auto& p, QLineEdit*) { QTest::mouseClick(p.get(), Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"a click on Continue", [](auto& p, QLineEdit*) { QTest::mouseClick(p->continueButton(), Qt::LeftButton); }},
        {"the page going away", [](auto& p, QLineEdit*) { p.reset(); }},
    };
    SettingsManager& settings = SettingsManager::shared();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        std::unique_ptr<SpacesPage> p = page();
        QApplication::setActiveWindow(p.get());
        // The field can hold focus only in an active window, and without focus there would be
        // nothing to leave.
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.get()));
        OnboardingSpaceRow* row = p->rows().at(1);
        // The id is copied while the row still exists; after the page has gone away, only the id
        // and the settings may be used.
        const qint64 id = row->space().id;
        // Resets what the previous way stored for the same Space. Otherwise a way that saves
        // nothing would pass on the old "Deep Work".
        settings.setName(QString(), id);
        QLineEdit* field = row->nameField();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        // The leading blank has to be trimmed on saving: " Deep Work" is typed and "Deep Work" is
        // expected.
        QTest::keyClicks(field, QStringLiteral(" Deep Work"));
        way.leave(p, field);
        env().runPending();
        EXPECT_EQ(settings.customName(id), QStringLiteral("Deep Work"));
    }
}

TEST_F(SpacesPageTest, TheColourPaletteWorksFromTheKeyboardAndIsInTheTree) {
    installAccessibleControls();
    auto p = page();
    ASSERT_TRUE(test::activate(p.get()));
    OnboardingSpaceRow* row = p->rows().first();
    const qint64 id = row->space().id;
    row->tile()->setFocus(Qt::TabFocusReason);
    // Opens the palette from the keyboard alone, just as a click on the tile would.
    QTest::keyClick(row->tile(), Qt::Key_Return);
    ASSERT_TRUE(row->isPaletteShown());
    QWidget* palette = row->palette();
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(palette);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    // The dialog carries the tile's name, so a listener hears which Space on which display is
    // being coloured.
    EXPECT_EQ(dialog->text(QAccessible::Name), row->tile()->accessibleName());
    EXPECT_EQ(test::muteControls(palette), "");
    EXPECT_EQ(test::unseenFocus(palette), "");

    // The keyboard lands on the first colour (none is chosen); Right moves, Return picks.
    const QList<QAbstractButton*> swatches = palette->findChildren<QAbstractButton*>();
    // The position in this list is used below as the colour index, both for the stored value and
    // for the name in spaceColorPalette.
    ASSERT_EQ(swatches.size(), 18);
    swatches[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(swatches[0], Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), swatches[1]);
    // Arrow keys in a radio group often select as they move; here the stored colour must stay
    // unset until Return.
    EXPECT_FALSE(SettingsManager::shared().colorIndex(id)) << "moving does not choose";
    QTest::keyClick(swatches[1], Qt::Key_Return);
    EXPECT_EQ(SettingsManager::shared().colorIndex(id), 1);
    // Checks the chosen swatch together with its neighbour, so a palette that marked both or
    // neither as checked would fail.
    for (int i : {0, 1}) {
        QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(swatches[i]);
        EXPECT_EQ(swatch->role(), QAccessible::RadioButton);
        EXPECT_EQ(swatch->text(QAccessible::Name), QString::fromLatin1(spaceColorPalette[size_t(i)].name));
        EXPECT_EQ(bool(swatch->state().checked), i == 1);
    }
    EXPECT_TRUE(row->isPaletteShown()) << "it stays open";

    // Opened again, it starts on the chosen colour; Escape closes it.
    QTest::keyClick(swatches[1], Qt::Key_Escape);
    EXPECT_FALSE(row->isPaletteShown());
    row->togglePalette();
    // The swatch pointers from the first opening are used again, so the palette has to be the same
    // widgets shown once more and not a rebuilt set.
    EXPECT_EQ(QApplication::focusWidget(), swatches[1]);
    QTest::keyClick(swatches[1], Qt::Key_Escape);
    EXPECT_FALSE(row->isPaletteShown());
}

}  // namespace
