/*
 * Drives the shared lightbox presenter through opening, closing and reopening on the simulated
 * clock. present() sets the clip and its source rectangle at once but flips the open flag a turn
 * later, and close() flips it back at once but keeps the clip until the closing animation is over.
 */
#include "views/clips/ClipLightboxPresenter.h"

#include "support/TestEnvironment.h"

using wendlow::ClipLightboxPresenter;

namespace WENDLOW_UNIT {

class ClipLightboxPresenterTest : public wendlow::test::WendlowTest {};

TEST_F(ClipLightboxPresenterTest, OpensOnTheNextTurnAndCleansUpAfterTheCloseCurve) {
    ClipLightboxPresenter& presenter = ClipLightboxPresenter::shared();
    presenter.present(QStringLiteral("7-notes"), QRectF(10, 20, 160, 90));
    EXPECT_EQ(presenter.clip(), QStringLiteral("7-notes"));
    EXPECT_EQ(presenter.from(), QRectF(10, 20, 160, 90));
    EXPECT_FALSE(presenter.isOpen()) << "first shown collapsed onto its source";
    EXPECT_FALSE(presenter.openAnimation());
    env().runPending();
    EXPECT_TRUE(presenter.isOpen());
    ASSERT_TRUE(presenter.openAnimation());
    EXPECT_TRUE(presenter.openAnimation()->spring);

    presenter.close();
    EXPECT_FALSE(presenter.isOpen());
    ASSERT_TRUE(presenter.openAnimation());
    EXPECT_DOUBLE_EQ(presenter.openAnimation()->duration, 0.3);
    // 0.29 s lies just inside the 0.3 s curve; the further 0.02 s makes 0.31 s and passes it.
    env().advance(0.29);
    EXPECT_TRUE(presenter.clip()) << "kept while it shrinks";
    env().advance(0.02);
    EXPECT_FALSE(presenter.clip());
}

TEST_F(ClipLightboxPresenterTest, AReopenWithinTheCleanUpDelayKeepsTheLightbox) {
    ClipLightboxPresenter& presenter = ClipLightboxPresenter::shared();
    presenter.present(QStringLiteral("7-notes"), QRectF());
    env().runPending();
    presenter.close();
    env().advance(0.1);
    presenter.present(QStringLiteral("4-edit-grid"), QRectF(1, 2, 3, 4));
    // The first close would clean up 0.3 s after it was called. This goes to 0.6 s, so a clean-up
    // left pending by the reopen would have dropped the new clip.
    env().advance(0.5);
    EXPECT_EQ(presenter.clip(), QStringLiteral("4-edit-grid"));
    EXPECT_TRUE(presenter.isOpen());
}

}  // namespace
