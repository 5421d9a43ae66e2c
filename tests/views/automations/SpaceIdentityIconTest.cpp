/*
 * Checks which source SpaceIdentityIcon picks for a Space's icon, and that the picked source is
 * what reaches the pixels. A table of Spaces goes through the settings store and back into kind();
 * afterwards some of the same Spaces are rendered off screen and searched for a telltale colour.
 * The render checks need the icons that the table loop has stored, since paint() is handed just
 * the Space, a rectangle and a tint.
 */
#include "views/automations/SpaceIdentityIcon.h"

#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

using namespace wendlow;
using Kind = SpaceIdentityIcon::Kind;

class SpaceIdentityIconTest : public wendlow::test::WendlowTest {
protected:
    static SpaceTracker::SpaceInfo space(qint64 id, bool fullscreen = false, std::optional<QString> app = {}) {
        SpaceTracker::SpaceInfo s;
        s.id = id;
        s.isFullscreen = fullscreen;
        s.fullscreenAppBundleID = app;
        return s;
    }
    static QImage render(const SpaceTracker::SpaceInfo& s, const QColor& color) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent, so an opaque pixel found later was put there by paint().
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SpaceIdentityIcon::paint(painter, QRectF(0, 0, 24, 24), s, color);
        return image;
    }
    static bool hasPixelNear(const QImage& image, const QColor& color) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Faint edge pixels are passed over by the alpha bound. Each channel may be off by
                // up to 39: against a red of 255, 216 still matches and 215 does not.
                if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                    std::abs(c.blue() - color.blue()) < 40)
                    return true;
            }
        return false;
    }
};

TEST_F(SpaceIdentityIconTest, TheFirstRuleThatAppliesChoosesWhatIsDrawn) {
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const std::optional<QString> saved = CustomIconStore().saveCustomImage(picture);
    // Asserted, not expected, because *saved is read in the table below.
    ASSERT_TRUE(saved);
    QPixmap appPixmap(16, 16);
    appPixmap.fill(Qt::green);
    desktop().appCatalog.setIcon("org.example.Player", QIcon(appPixmap));

    struct Case {
        SpaceTracker::SpaceInfo space;
        std::optional<QString> icon;
        Kind kind;
    };
    // Space 7 has the same app as 6 but also a stored icon, and the stored icon wins. Space 8
    // names an app that was given no icon above, so it ends at the placeholder. A custom name that
    // cannot be used, absent or leading out of the folder, stays a missing custom image and does
    // not turn into a symbol.
    const QList<Case> cases = {
        {space(1), QStringLiteral("emoji:🇫🇷"), Kind::Emoji},
        {space(2), "custom:" + *saved, Kind::CustomImage},
        {space(3), QStringLiteral("custom:custom_DEADBEEF.png"), Kind::MissingCustomImage},
        {space(4), QStringLiteral("custom:../escape.png"), Kind::MissingCustomImage},
        {space(5), QStringLiteral("star.fill"), Kind::Symbol},
        {space(6, true, "org.example.Player"), std::nullopt, Kind::AppIcon},
        {space(7, true, "org.example.Player"), QStringLiteral("star.fill"), Kind::Symbol},
        {space(8, true, "org.example.Missing"), std::nullopt, Kind::Placeholder},
        {space(9), std::nullopt, Kind::Placeholder},
        {space(10), QStringLiteral("Emoji:x"), Kind::Symbol},  // prefixes are case-sensitive
    };
    for (const Case& c : cases) {
        SettingsManager::shared().setIcon(c.icon, c.space.id);
        EXPECT_EQ(SpaceIdentityIcon::kind(c.space, SettingsManager::shared().icon(c.space.id)), c.kind)
            << c.space.id;
    }

    // What is drawn: the picture itself, the app's icon, the tint for symbols.
    EXPECT_TRUE(hasPixelNear(render(space(2), Qt::blue), Qt::red));
    // The tint is blue in these calls, so red or green cannot come from it.
    EXPECT_TRUE(hasPixelNear(render(space(6, true, "org.example.Player"), Qt::blue), Qt::green));
    EXPECT_TRUE(hasPixelNear(render(space(3), Qt::blue), Qt::blue));  // the "photo" symbol, tinted
    EXPECT_TRUE(hasPixelNear(render(space(5), Qt::blue), Qt::blue));
    // The placeholder grid is drawn at 0.65 of the colour's opacity.
    const QImage placeholder = render(space(9), Qt::blue);
    int maxAlpha = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) maxAlpha = std::max(maxAlpha, placeholder.pixelColor(x, y).alpha());
    // 255 × 0.65 is about 166, so 170 leaves room for rounding and fails a grid drawn at full
    // opacity, while 100 fails an empty image.
    EXPECT_GT(maxAlpha, 100);
    EXPECT_LE(maxAlpha, 170);
}
