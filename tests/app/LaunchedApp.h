/*
 * Builds an AppDelegate on the simulated platform when a test first needs it, and lets the test
 * read the effects: registered hotkeys, analytics events, log lines and the calls the fakes
 * recorded. delegate() constructs without launching, so a test can prepare settings in between;
 * launch() installs the notes and picker fakes and then runs applicationDidFinishLaunching().
 * menuBar() works before the launch because it triggers the construction itself, while noteCalls()
 * and pickerCalls() need launch() first, since their pointers are set there.
 */
#pragma once

// A fixture for the tests of the application layer: an AppDelegate on the simulated desktop,
// launched on demand, with helpers that read what it did.

#include "app/AppDelegate.h"
#include "platform/KeyCodes.h"
#include "services/automations/PomodoroManager.h"
#include "services/core/FileLogger.h"
#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/HotkeySuspension.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/notch/NotchSpacePanelManager.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowusage/WindowUsageTracker.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMenuBarController.h"
#include "support/fakes/FakeSpaceNoteWindowController.h"
#include "support/fakes/FakeSpacePickerWindowController.h"
#include "views/menubar/MenuBarController.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/settings/SettingsWindowController.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "support/Printers.h"

#include <QFile>

namespace wendlow::test {

using platform::HotkeyStatus::EventNotHandled;
using platform::HotkeyStatus::NoError;
namespace Mod = platform::Modifier;

class LaunchedAppTest : public WendlowTest {
protected:
    // The delegate was built on env().platform(), so it goes before the base class takes its
    // environment down.
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }

    app::AppDelegate& delegate() {
        if (!delegate_) {
            // The raw pointer is taken before the move, because the delegate owns the fake from
            // then on: menuBar_ is good only while delegate_ lives.
            auto menuBar = std::make_unique<FakeMenuBarController>(env().platform());
            menuBar_ = menuBar.get();
            delegate_ = std::make_unique<app::AppDelegate>(env().platform(), std::move(menuBar));
        }
        return *delegate_;
    }
    // Launches with recording doubles for the notes and the quick switcher.
    app::AppDelegate& launch() {
        // Both fakes go in before the launch, so that calls made during it can be recorded too.
        notes_ = &FakeSpaceNoteWindowController::install();
        picker_ = &FakeSpacePickerWindowController::install();
        // A second launch() in one test would run this again on the same delegate, not on a fresh
        // one.
        delegate().applicationDidFinishLaunching();
        return *delegate_;
    }
    FakeMenuBarController& menuBar() {
        delegate();
        return *menuBar_;
    }
    // Needs launch() first: until then the pointer is null.
    const QStringList& noteCalls() const { return notes_->calls; }
    const QStringList& pickerCalls() const { return picker_->calls; }

    // Registered hotkeys as "SIGN number", sorted.
    QStringList registered() {
        QStringList out;
        for (const auto& r : desktop().hotkeys.registrations()) {
            // Unpacks the signature from its highest byte down, with a zero to end the string:
            // 0x41424344 with id 7 gives "ABCD 7".
            const char sig[5] = {char(r.signature >> 24), char(r.signature >> 16), char(r.signature >> 8),
                                 char(r.signature), 0};
            out << QStringLiteral("%1 %2").arg(QLatin1String(sig)).arg(r.id);
        }
        // The order is that of text, not of numbers, so "ABCD 10" comes before "ABCD 2" in an
        // expected list.
        out.sort();
        return out;
    }
    int press(const KeyboardShortcut& chord) { return desktop().hotkeys.press(chord.keyCode, chord.modifiers); }
    // Counts from the fake's construction, launch included; a test of a single action compares the
    // number before and after it.
    int statusItemRedraws() { return int(menuBar().calls.count("updateStatusItem")); }
    SettingsManager& settings() { return SettingsManager::shared(); }
    // Copies the matching events in the order the client lists them; a name that was not sent
    // gives an empty list.
    QList<platform::sim::SimAnalyticsClient::Event> events(const QString& name) {
        QList<platform::sim::SimAnalyticsClient::Event> out;
        for (const auto& e : desktop().analytics.events())
            if (e.name == name) out << e;
        return out;
    }

    // The captured log lines that are exactly one of `wanted`, in the order they came.
    QStringList logLinesAmong(const QStringList& wanted) const {
        QStringList out;
        // env() is not const, hence the cast; the lines are only read. A line logged twice is also
        // returned twice, so repeats show up in a comparison.
        for (const QString& line : const_cast<LaunchedAppTest*>(this)->env().logLines())
            if (wanted.contains(line)) out << line;
        return out;
    }

private:
    std::unique_ptr<app::AppDelegate> delegate_;
    FakeMenuBarController* menuBar_ = nullptr;
    FakeSpaceNoteWindowController* notes_ = nullptr;
    FakeSpacePickerWindowController* picker_ = nullptr;
};

inline const KeyboardShortcut kCmd0{29, Mod::Command};  // the default quick-switcher chord
inline const KeyboardShortcut kToggle{50, Mod::Control};  // ⌃`
inline const KeyboardShortcut kNote{45, Mod::Control | Mod::Option};
inline const KeyboardShortcut kCtrl1{18, Mod::Control};
inline const KeyboardShortcut kCtrl2{19, Mod::Control};

}  // namespace wendlow::test
