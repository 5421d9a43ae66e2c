/*
 * Checks storing, listing, importing, choosing and deleting custom icon pictures in a folder below
 * the test platform's application-support path. Small red and blue pictures are made in memory and
 * reach the store directly, as files in the test home, or through a scripted file panel. Results
 * are read back from the returned names, the folder's contents and the printed lines. Tests may
 * use a new store for each step because what the steps share is the folder on disk, not the
 * object.
 */
#include "services/settings/CustomIconStore.h"

#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#ifdef WENDLOW_HAVE_LIBHEIF
#include <libheif/heif.h>
#endif

namespace wendlow {
namespace WENDLOW_UNIT {

class CustomIconStoreTest : public test::WendlowTest {
protected:
    // Dereferences the optional unchecked, so it may be called only while the platform has an
    // application-support path. It computes the path without creating the folder, which lets a
    // test assert that the folder is still absent.
    QString folder() { return *CustomIconStore().customIconsFolderURL(); }

    // A picture: the left half red, the right half blue.
    static QImage twoColours(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // With a width of 200, columns 0 to 99 turn red and 100 to 199 stay blue. An odd width
        // gives the extra column to blue, because the division rounds down.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, Qt::red);
        return image;
    }

    // The file is closed when f goes out of scope, so the bytes are on disk before the caller uses
    // the returned path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = env().home() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(CustomIconStoreTest, FirstSaveCreatesTheFolderAndStoresAStretchedSquare) {
    const CustomIconStore store;
    EXPECT_EQ(folder(), desktop().platform().folders.applicationSupport + "/CustomIcons");
    // Must hold before the first save, otherwise the "Created directory" line expected below would
    // prove nothing.
    ASSERT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(store.customIconFileNames().isEmpty());

    const std::optional<QString> name = store.saveCustomImage(twoColours(200, 100));
    ASSERT_TRUE(name);
    // The name is generated, so only its form can be checked: eight upper-case hexadecimal digits
    // between the prefix and the suffix.
    EXPECT_TRUE(QRegularExpression("^custom_[0-9A-F]{8}\\.png$").match(*name).hasMatch()) << name->toStdString();
    EXPECT_TRUE(env().printedLines().contains("[IconPicker] Created directory: " + folder()));
    EXPECT_TRUE(env().printedLines().contains("[IconPicker] Saved image to: " + folder() + "/" + *name));

    const QImage saved = store.customIconImage(*name);
    ASSERT_EQ(saved.size(), QSize(64, 64));
    // The colours meet at column 32 of 64, so columns 4 and 60 lie well clear of pixels blended by
    // scaling.
    EXPECT_EQ(saved.pixelColor(4, 32), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(60, 32), QColor(Qt::blue));
    // Tells stretching from fitting: 200x100 fitted into the square with its proportions kept
    // would cover only 32 rows, leaving row 60 outside the picture if centred.
    EXPECT_EQ(saved.pixelColor(4, 60), QColor(Qt::red));

    // The same picture again gets a second name; the folder is not created twice.
    env().clearCaptured();
    const std::optional<QString> again = store.saveCustomImage(twoColours(200, 100));
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *name);
    // The lines are joined because contains() on a list matches whole entries, while the phrase is
    // followed by the path.
    EXPECT_FALSE(env().printedLines().join('\n').contains("Created directory"));
}

TEST_F(CustomIconStoreTest, ListsOnlyExactSuffixes) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The files are empty, so listing must go by name alone. Upper-case suffixes, a suffix that is
    // not the last one, and heic are all left out.
    for (const char* n : {"a.png", "b.PNG", "c.jpg", "d.jpeg", "e.heic", "f.png.txt", "g.JPG"})
        QFile(folder() + "/" + n).open(QIODevice::WriteOnly);
    QDir().mkpath(folder() + "/h.png");  // a folder is not a picture
    QStringList names = CustomIconStore().customIconFileNames();
    // Sorted because the test does not rely on the order of the listing.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.png", "c.jpg", "d.jpeg"}));
}

TEST_F(CustomIconStoreTest, ImportSkipsFilesThatAreNotPictures) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        twoColours(30, 30).save(&buffer, "PNG");
    }
    const QString good1 = writeFile("one.png", png);
    const QString text = writeFile("notes.png", "this is not a picture");
    // A PNG signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the size and
    // format but break off before any complete pixel data.
    const QString broken = writeFile("broken.png", png.left(40));
    const QString good2 = writeFile("two.jpg", [] {
        QByteArray jpg;
        QBuffer buffer(&jpg);
        buffer.open(QIODevice::WriteOnly);
        twoColours(50, 20).save(&buffer, "JPEG");
        return jpg;
    }());

    // Both bad files stand between the good ones, so finding two results shows that a failure
    // skips one file and does not end the import.
    const QStringList added = CustomIconStore().importImages({good1, text, broken, good2});
    ASSERT_EQ(added.size(), 2);
    QStringList listed = CustomIconStore().customIconFileNames();
    listed.sort();
    QStringList sortedAdded = added;
    sortedAdded.sort();
    EXPECT_EQ(listed, sortedAdded);
    const QStringList lines = env().printedLines();
    EXPECT_TRUE(lines.contains("[IconPicker] Loading image from: " + text));
    EXPECT_TRUE(lines.contains("[IconPicker] Failed to load image from: " + text));
    EXPECT_TRUE(lines.contains("[IconPicker] Image is invalid or has no representations"));
    EXPECT_TRUE(lines.contains("[IconPicker] Successfully added: " + added.first()));
    EXPECT_EQ(CustomIconStore().customIconImage(added.last()).size(), QSize(64, 64));
}

#ifdef WENDLOW_HAVE_LIBHEIF
// Writes the picture as HEIC; false when libheif has no HEVC encoder here.
bool writeHeic(const QImage& picture, const QString& path) {
    // Three packed bytes per pixel in red, green, blue order, as the interleaved RGB plane and the
    // row copy below expect.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    // The chain stops at the first failure, so no call receives an image that was not created.
    // Both pointers start as null so the clean-up can tell what exists.
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
              heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image)
                      .code == heif_error_Ok &&
              heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Copied row by row because either side may pad its rows: at 128 pixels, 384 bytes are
        // copied while each row starts at its own stride.
        for (int y = 0; y < rgb.height(); ++y) memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 95);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
             heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    }
    // Reached on success and failure alike, since errors are only recorded in ok and nothing
    // returns early.
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

TEST_F(CustomIconStoreTest, ImportsHeicPictures) {
    EXPECT_TRUE(CustomIconStore::importableSuffixes().contains("heic"));
    const QString path = env().home() + "/photo.HEIC";
    // The skip leaves the test at once, so a libheif build without the encoder reports a skipped
    // test and not a failed one.
    if (!writeHeic(twoColours(128, 64), path)) GTEST_SKIP() << "no HEVC encoder";
    const QStringList added = CustomIconStore().importImages({path, env().home() + "/missing.heic"});
    ASSERT_EQ(added.size(), 1);
    const QImage saved = CustomIconStore().customIconImage(added.first());
    ASSERT_EQ(saved.size(), QSize(64, 64));
    // HEIC is encoded with loss here, so the colours are compared with a threshold and not with
    // exact red and blue.
    EXPECT_GT(saved.pixelColor(4, 32).red(), 200);
    EXPECT_GT(saved.pixelColor(60, 32).blue(), 200);
    EXPECT_TRUE(env().printedLines().contains("[IconPicker] Failed to load image from: " + env().home() + "/missing.heic"));
}
#endif

TEST_F(CustomIconStoreTest, ChoosesFilesWithTheMultiFilePanel) {
    const CustomIconStore store;
    EXPECT_FALSE(store.chooseAndImportImages());  // cancelled
    EXPECT_EQ(desktop().filePanels.lastMessage(), "Choose images for space icons");
    EXPECT_TRUE(desktop().filePanels.lastSuffixes().contains("png"));
    EXPECT_TRUE(desktop().filePanels.lastSuffixes().contains("jpeg"));
    // Cancelling must leave no trace, not even an empty folder.
    EXPECT_FALSE(QFileInfo::exists(folder()));

    const QString path = env().home() + "/pic.png";
    ASSERT_TRUE(twoColours(8, 8).save(path));
    desktop().filePanels.scriptFileSelections({{path}});
    const std::optional<QStringList> added = store.chooseAndImportImages();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->size(), 1);
}

TEST_F(CustomIconStoreTest, RefusesNamesThatLeaveTheFolder) {
    const CustomIconStore store;
    const std::optional<QString> good = store.saveCustomImage(twoColours(4, 4));
    ASSERT_TRUE(good);
    // A picture outside the folder, one level up, and a link to it inside the folder.
    const QString outside = QFileInfo(folder()).path() + "/secret.png";
    ASSERT_TRUE(twoColours(4, 4).save(outside));
    // Its name alone looks acceptable; only following the link shows that the picture lies outside
    // the folder.
    ASSERT_TRUE(QFile::link(outside, folder() + "/link.png"));

    // The explicit length of 7 keeps the zero byte inside the last name; without it the text would
    // end after "a".
    for (const QString& name : {QString(), QString("."), QString(".."), QString("../secret.png"),
                                QString("sub/x.png"), QString("..\\secret.png"), outside,
                                QString("link.png"), QString::fromUtf8("a\0b.png", 7)}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(store.customIconPath(name));
        EXPECT_TRUE(store.customIconImage(name).isNull());
        // Returns nothing to check, so the effect is judged after the loop: the outside picture
        // and the good icon must both still be there.
        store.deleteCustomImage(name);
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(store.customIconImage(*good).isNull());
    EXPECT_TRUE(store.customIconImage("custom_FFFFFFFF.png").isNull());  // missing

    store.deleteCustomImage(*good);
    EXPECT_FALSE(QFileInfo::exists(folder() + "/" + *good));
    store.deleteCustomImage(*good);  // already gone: nothing happens
}

TEST_F(CustomIconStoreTest, WithoutADataFolderNothingIsStored) {
    // A copy, so clearing the path leaves the fixture's own platform as it was.
    platform::Platform bare = desktop().platform();
    bare.folders.applicationSupport.clear();
    const CustomIconStore store(bare);
    EXPECT_FALSE(store.customIconsFolderURL());
    EXPECT_TRUE(store.customIconFileNames().isEmpty());
    EXPECT_FALSE(store.saveCustomImage(twoColours(4, 4)));
    EXPECT_TRUE(env().printedLines().contains("[IconPicker] Could not get custom icons directory"));
}

TEST_F(CustomIconStoreTest, IconValues) {
    EXPECT_EQ(CustomIconStore::fileName("custom:custom_12345678.png"), "custom_12345678.png");
    // The bare prefix gives a present but empty name, unlike values without the prefix, which give
    // no name at all. The empty name is then refused by customIconPath.
    EXPECT_EQ(CustomIconStore::fileName("custom:"), "");
    EXPECT_FALSE(CustomIconStore::fileName("emoji:🚀"));
    EXPECT_FALSE(CustomIconStore::fileName("star.fill"));
}

}  // namespace
}  // namespace wendlow
