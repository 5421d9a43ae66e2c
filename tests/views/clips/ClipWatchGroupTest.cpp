/*
 * Tests the row of clip cards, the thumbnails they share, the catalogue of titles and tints, and
 * the way from a watch button to an open lightbox. Clip files are put into a temporary folder and
 * frames come from the simulated media, which counts the requests for each path; that count shows
 * whether a thumbnail was taken from the kept ones or made anew. The last test runs the whole
 * chain of button, presenter, overlay, video and control bar.
 */
#include "views/clips/ClipWatchGroup.h"

#include "support/ClipFolder.h"
#include "support/TestEnvironment.h"
#include "views/clips/ClipCard.h"
#include "views/clips/ClipCatalogue.h"
#include "views/clips/ClipControls.h"
#include "views/clips/ClipLightboxOverlay.h"
#include "views/clips/ClipLightboxPresenter.h"
#include "views/clips/ClipWatchButton.h"
#include "views/clips/LightboxView.h"
#include "views/clips/LoopingVideoView.h"

#include <QTest>
#include <QVBoxLayout>

using namespace wendlow;

namespace WENDLOW_UNIT {

class ClipWatchGroupTest : public test::WendlowTest {
protected:
    void SetUp() override {
        test::WendlowTest::SetUp();
        // Kept thumbnails are not owned by the fixture, so they are cleared here and again in
        // TearDown; a picture left over from another test would upset the request counts.
        clearClipThumbnails();
        clips_ = std::make_unique<test::ClipFolder>(env().home());
    }
    void TearDown() override {
        // The folder lies in the home directory of the test environment, so it goes before the
        // base class tears that down.
        clips_.reset();
        clearClipThumbnails();
        test::WendlowTest::TearDown();
    }
    test::ClipFolder& clips() { return *clips_; }

private:
    std::unique_ptr<test::ClipFolder> clips_;
};

QStringList cardClips(const ClipWatchGroup& group) {
    QStringList ids;
    for (const ClipCard* card : group.cards()) ids << card->clip();
    return ids;
}

TEST_F(ClipWatchGroupTest, ShowsTheFirstTwoClipsAndASingleCardKeepsItsShareOfThePair) {
    const QStringList ids{QStringLiteral("t-one"), QStringLiteral("t-two"), QStringLiteral("t-three")};
    // The cards exist as soon as the group is constructed, so a temporary that is not shown is
    // enough here.
    EXPECT_EQ(cardClips(ClipWatchGroup(ids)), ids.mid(0, 2));
    EXPECT_EQ(cardClips(ClipWatchGroup(ids.mid(0, 2))), ids.mid(0, 2));

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* single = new ClipWatchGroup({ids[0]});
    auto* pair = new ClipWatchGroup(ids.mid(0, 2));
    layout->addWidget(single);
    layout->addWidget(pair);
    page.resize(900, 800);
    page.show();
    // Lets the layout run, without which the widths and positions compared below would not be
    // settled.
    QApplication::processEvents();
    ASSERT_EQ(single->cards().size(), 1);
    EXPECT_EQ(single->title(), QStringLiteral("Watch"));
    EXPECT_EQ(single->options().summary, QStringLiteral("Short clips that show it."));
    // A lone card takes one of two equal shares and does not stretch over the row; one pixel is
    // allowed for rounding.
    EXPECT_NEAR(single->cards()[0]->width(), pair->cards()[0]->width(), 1);
    EXPECT_EQ(single->cards()[0]->x(), pair->cards()[0]->x());
}

// The thumbnails are kept while a card shows them, and let go with the last card (a closed
// window's pictures do not stay in memory).
TEST_F(ClipWatchGroupTest, KeptThumbnailsGoWithTheLastCard) {
    const QString path = clips().add(QStringLiteral("t-notes"));
    for (int round = 1; round <= 2; ++round) {
        {
            // The page owns both groups through its layout, so the end of this inner block
            // destroys their cards before the count is read.
            QWidget page;
            auto* layout = new QVBoxLayout(&page);
            layout->addWidget(new ClipWatchGroup({QStringLiteral("t-notes")}));
            page.show();
            env().runPending();
            // Added while the first card still exists, so it takes the kept thumbnail and asks for
            // no frame of its own.
            auto* later = new ClipWatchGroup({QStringLiteral("t-notes")});
            layout->addWidget(later);
            later->show();
            env().runPending();
            EXPECT_FALSE(later->cards()[0]->thumbnail().isNull());
        }
        // The count is not reset between rounds: 1 after the first, 2 after the second. Staying at
        // 1 would mean that the picture outlived its cards; 3 or more, that cards did not share
        // it.
        EXPECT_EQ(desktop().media.frameRequests(path), round) << "once while cards show it, again after they all went";
    }
}

TEST_F(ClipWatchGroupTest, ThumbnailsAreMadeOncePerClipAndMissingFilesAreNeverKept) {
    const QString path = clips().add(QStringLiteral("t-notes"));
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* first = new ClipWatchGroup({QStringLiteral("t-notes"), QStringLiteral("t-missing")});
    layout->addWidget(first);
    page.show();
    env().runPending();
    EXPECT_FALSE(first->cards()[0]->thumbnail().isNull());
    // The bounds are upper limits; the exact size depends on the frame.
    EXPECT_LE(first->cards()[0]->thumbnail().width(), 640);
    EXPECT_LE(first->cards()[0]->thumbnail().height(), 360);
    EXPECT_TRUE(first->cards()[1]->thumbnail().isNull());

    // A second card of the same clip takes the kept picture at once; the missing one is
    // looked for again and still has none.
    auto* second = new ClipWatchGroup({QStringLiteral("t-notes"), QStringLiteral("t-missing")});
    layout->addWidget(second);
    second->show();
    // Checked before the pending work runs, which is what shows that the kept picture is there at
    // once.
    EXPECT_FALSE(second->cards()[0]->thumbnail().isNull());
    env().runPending();
    EXPECT_EQ(desktop().media.frameRequests(path), 1);
    EXPECT_TRUE(second->cards()[1]->thumbnail().isNull());

    // A frame that fails is not kept either: the next card asks again.
    clearClipThumbnails();
    desktop().media.setFailing(true);
    // Starts as a real 1 × 1 image, so a null image afterwards proves that the callback ran and
    // delivered the failure.
    QImage got(1, 1, QImage::Format_RGB32);
    clipThumbnail(QStringLiteral("t-notes"), [&](QImage image) { got = image; });
    env().runPending();
    EXPECT_TRUE(got.isNull());
    desktop().media.setFailing(false);
    clipThumbnail(QStringLiteral("t-notes"), [&](QImage image) { got = image; });
    env().runPending();
    EXPECT_FALSE(got.isNull());
    // One request from the first group, one that failed, and one made after the failure.
    EXPECT_EQ(desktop().media.frameRequests(path), 3);
}

TEST_F(ClipWatchGroupTest, CatalogueTextsAndTints) {
    // Unknown ids fall back to the title "Workspaces" with the Spaces tint; ids are
    // case-sensitive, so "7-Notes" is unknown. "9-workspace" has the same title by right, and its
    // Windows tint is what tells it from the fallback.
    struct Case {
        const char* clip;
        const char* title;
        bool windowsTone;
    } cases[] = {
        {"1-switch-spaces", "Switch in milliseconds", false}, {"3-pick-layout-drag", "Drag windows into a grid", true},
        {"4-edit-grid", "Change the grid live", true},        {"5-smart-arrange-swap", "Smart arrange", true},
        {"7-notes", "Notes per Space", false},                {"9-workspace", "Workspaces", true},
        {"10-mission-control-setting", "Workspaces", false},  {"", "Workspaces", false},
        {"7-Notes", "Workspaces", false},
    };
    for (const Case& c : cases) {
        const QString clip = QString::fromUtf8(c.clip);
        EXPECT_EQ(clipInfo(clip).title, QString::fromUtf8(c.title)) << c.clip;
        // Compares addresses: the tint must be the very object that toneColor() hands out, not a
        // colour that happens to be equal.
        EXPECT_EQ(&clipTint(clip), &toneColor(c.windowsTone ? Tone::Windows : Tone::Spaces)) << c.clip;
    }
    EXPECT_EQ(clipInfo(QStringLiteral("9-workspace")).subtitle,
              QStringLiteral("Save where your apps sit, bring it back later."));
    EXPECT_EQ(ClipCard(QStringLiteral("7-notes")).toolTip(), QStringLiteral("Watch: Notes per Space"));
}

// Headless on the sim: a watch control opens the lightbox over its host, growing from the
// control; the bar follows the player, Space toggles playback and Escape closes it.
TEST_F(ClipWatchGroupTest, AWatchButtonOpensTheLightboxOverItsHost) {
    clips().add(QStringLiteral("t-notes"));
    desktop().media.setDefaultDuration(12.0);
    QWidget window;
    window.resize(900, 600);
    auto* root = new QWidget(&window);
    root->setGeometry(0, 0, 900, 600);
    auto* button = new ClipWatchButton(QStringLiteral("t-notes"), root);
    button->move(300, 200);
    // Declared after the window, so it is destroyed first and takes itself out of its parent. In
    // the other order the window would delete this stack object as its child.
    ClipLightboxOverlay overlay(ClipLightboxPresenter::shared(), root);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Watch a short clip"));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(overlay.lightbox());
    LightboxView& lightbox = *overlay.lightbox();
    // The source is given in the coordinates of root, the overlay's host, where the button was
    // moved to (300, 200).
    EXPECT_EQ(lightbox.source(), QRectF(QPointF(300, 200), QSizeF(button->size())));
    EXPECT_EQ(lightbox.videoRect(), lightbox.source()) << "the first frame lies on the button";
    EXPECT_EQ(overlay.geometry(), root->rect());
    // Long enough for the open flag, which follows a turn later, and for a second of play that the
    // model can report.
    env().advance(1.0);
    EXPECT_TRUE(lightbox.isOpen());
    EXPECT_NEAR(lightbox.model().currentTime(), 1.0, 0.05);
    EXPECT_DOUBLE_EQ(lightbox.model().duration(), 12.0);

    // Sent straight to the lightbox, so the test does not depend on which widget has the focus.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&lightbox, &space);
    EXPECT_FALSE(lightbox.model().isPlaying());
    EXPECT_FALSE(lightbox.video()->player()->isPlaying());

    // A click on the bar stays there; one on the backdrop closes.
    QTest::mouseClick(lightbox.controls(), Qt::LeftButton, {}, QPoint(lightbox.controls()->width() - 2, 14));
    EXPECT_TRUE(ClipLightboxPresenter::shared().isOpen());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&lightbox, &escape);
    EXPECT_FALSE(ClipLightboxPresenter::shared().isOpen());
    // Just past the 0.3 s closing animation, after which the presenter lets the clip go and the
    // overlay drops its lightbox.
    env().advance(0.35);
    EXPECT_FALSE(overlay.lightbox());
    EXPECT_FALSE(overlay.isVisible());
}

}  // namespace
