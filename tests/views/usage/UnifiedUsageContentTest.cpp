#include "views/usage/UnifiedUsageContent.h"

#include "UsageViewFixture.h"
#include "services/automations/ToastManager.h"
#include "services/settings/SettingsManager.h"
#include "views/usage/AppIconView.h"
#include "views/usage/ExportedFileReveal.h"
#include "views/usage/SpaceTimeRowExpandable.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>

using wendlow::SpaceTimeRowExpandable;
using wendlow::UnifiedUsageContent;
using wendlow::UsageTracker;

namespace WENDLOW_UNIT {

class UnifiedUsageContentTest : public wendlow::test::UsageViewTest {
protected:
    void SetUp() override {
        UsageViewTest::SetUp();
        const auto& spaces = wendlow::SpaceTracker::shared().allSpaces();
        ASSERT_GE(spaces.size(), 2);
        first_ = spaces[0].id;
        second_ = spaces[1].id;
        ASSERT_EQ(wendlow::SpaceTracker::shared().currentSpaceID(), first_);
    }
    // Seconds in the tracked Space, with input each second or without.
    void spend(int seconds, bool input = true) {
        for (int i = 0; i < seconds; ++i) {
            if (input) desktop().input.markInput();
            env().advance(1);
        }
    }
    void moveTo(qint64 from, qint64 to) {
        UsageTracker::shared().onSpaceChanged(from, to);
    }
    static QStringList rows(const UnifiedUsageContent& view) {
        QStringList out;
        for (auto* row : view.findChildren<SpaceTimeRowExpandable*>()) {
            const auto& v = row->values();
            out << QStringLiteral("%1|%2|%3|%4%5").arg(v.spaceName).arg(v.displayTime).arg(v.totalPercentage, 0, 'f', 2)
                       .arg(v.isCurrent ? "current" : "").arg(v.onDelete ? "delete" : "");
        }
        return out;
    }
    qint64 first_ = 0, second_ = 0;
};

TEST_F(UnifiedUsageContentTest, RowsOrderDeletedSpacesIdleAndTheTotal) {
    constexpr qint64 gone = 987654;  // a Space that no longer exists
    wendlow::SettingsManager::shared().setName(QStringLiteral("Old mail"), gone);
    spend(11);
    spend(59, false);  // the quiet seconds up to the 30 s threshold still count as active
    moveTo(first_, gone);
    spend(60);
    moveTo(gone, second_);
    spend(40);
    UsageTracker::shared().flushCurrentTimeTracking();
    ASSERT_EQ(UsageTracker::shared().todayTimeBySpace().value(first_).inactiveSeconds, 30);
    UnifiedUsageContent view{QUuid::createUuid()};
    const QString a = wendlow::SettingsManager::shared().name(first_, 1);
    const QString b = wendlow::SettingsManager::shared().name(second_, 2);
    // Equal active time: the lower Space ID first; the deleted one is named and can be deleted.
    EXPECT_EQ(rows(view), QStringList({"Old mail (deleted)|60|1.00|delete", a + "|40|0.67|current", b + "|40|0.67|"}));
    EXPECT_EQ(view.totalDisplaySeconds(), 140);
    EXPECT_TRUE(view.hasDeletedSpaces());

    // Idle time counts in the bars and the total but not in the order.
    UsageTracker::shared().setShowInactiveTime(true);
    EXPECT_EQ(rows(view), QStringList({"Old mail (deleted)|60|0.86|delete", a + "|70|1.00|current", b + "|40|0.57|"}));
    EXPECT_EQ(view.totalDisplaySeconds(), 170);

    // Hiding deleted Spaces leaves the total and the scale alone.
    view.setHideDeletedSpaces(true);
    EXPECT_EQ(rows(view), QStringList({a + "|70|1.00|current", b + "|40|0.57|"}));
    EXPECT_EQ(view.totalDisplaySeconds(), 170);

    // Deleting the gone Space's data removes it for good.
    view.deleteSpaceConfirmed(gone);
    EXPECT_FALSE(view.hasDeletedSpaces());
    EXPECT_EQ(view.totalDisplaySeconds(), 110);
}

TEST_F(UnifiedUsageContentTest, TodayWithNothingCountedShowsTheCurrentSpaceAtZero) {
    UnifiedUsageContent view{QUuid::createUuid()};
    EXPECT_EQ(view.sortedEntries().size(), 1);
    EXPECT_EQ(view.sortedEntries().first().first, wendlow::SpaceTracker::shared().currentSpaceID());
    EXPECT_EQ(UsageTracker::durationText(view.totalDisplaySeconds()), "<1m");
}

TEST_F(UnifiedUsageContentTest, PresetsSetTheRangeAndTheExportIsNamedAfterIt) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UnifiedUsageContent view{QUuid::createUuid()};
    view.show();
    const QDate today = env().platform().scheduler->now().toLocalTime().date();
    EXPECT_EQ(view.exportFileName(), "Wendlow-TimeTracking-" + today.toString(Qt::ISODate) + ".csv");
    view.setShowingToday(false);
    struct Case {
        UnifiedUsageContent::Preset preset;
        QDate start;
    };
    for (const Case& c : {Case{UnifiedUsageContent::Preset::days7, today.addDays(-7)},
                          Case{UnifiedUsageContent::Preset::days30, today.addDays(-30)},
                          Case{UnifiedUsageContent::Preset::days90, today.addDays(-90)},
                          Case{UnifiedUsageContent::Preset::allTime, today.addYears(-10)}}) {
        view.toggleDatePopover();
        ASSERT_TRUE(view.datePopover());
        view.applyPreset(c.preset);
        EXPECT_FALSE(view.datePopover()) << "a preset closes the popover";
        EXPECT_EQ(view.startDate(), c.start);
        EXPECT_EQ(view.endDate(), today);
    }
    view.setRange(QDate(2026, 2, 23), QDate(2026, 3, 2));
    EXPECT_EQ(view.dateRangeText(), QStringLiteral("Feb 23, 2026 \u2013 Mar 2, 2026"));
    EXPECT_EQ(view.exportFileName(), "Wendlow-TimeTracking-2026-02-23-to-2026-03-02.csv");

    // A cancelled panel writes nothing; a chosen file is written and revealed.
    const QString path = env().home() + "/out.csv";
    desktop().filePanels.scriptAnswers({QString(), path});
    view.exportChosen();
    EXPECT_FALSE(QFile::exists(path));
    // The panel opens in the Documents folder, under the suggested name.
    EXPECT_EQ(desktop().filePanels.proposedNames().value(0),
              desktop().platform().folders.documents + "/Wendlow-TimeTracking-2026-02-23-to-2026-03-02.csv");
    view.exportChosen();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(desktop().workspace.revealedPaths(), QStringList({path}));
    env().runPending();
    EXPECT_TRUE(wendlow::ToastManager::shared().toastWindows().isEmpty()) << "a file shown needs no word";

    // Written but not shown (nothing opens the folder): the log and a toast say where it is.
    // The toast is one line; what the opener wrote goes to the log.
    desktop().workspace.setOpenFailure("no app here opens it\nxdg-open: no method available");
    desktop().filePanels.scriptAnswers({path});
    view.exportChosen();
    env().runPending();
    const QString failure = wendlow::ExportedFileReveal::failureMessage(path, "no app here opens it");
    EXPECT_EQ(failure, "Exported to " + path + ", but it could not be shown: no app here opens it");
    ASSERT_EQ(wendlow::ToastManager::shared().toastWindows().size(), 1);
    EXPECT_EQ(wendlow::ToastManager::shared().toastWindows().first().message, failure);
    EXPECT_TRUE(env().logContains("[Export] Failed to reveal " + path + ": no app here opens it\nxdg-open: no method available"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(UnifiedUsageContentTest, AppLinesShowTheCatalogIconOrTheFallbackSymbol) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    desktop().appCatalog.setIcon(QStringLiteral("org.example.Editor"), QIcon(pixmap));
    EXPECT_TRUE(wendlow::AppIconView(QStringLiteral("org.example.Editor")).hasAppIcon());
    EXPECT_FALSE(wendlow::AppIconView(QStringLiteral("org.example.Gone")).hasAppIcon());
}

}  // namespace
