/*
 * Turns picture files into small PNG icons in one folder, and lists, reads and deletes them there.
 * An import runs from the open panel through importImages, which decodes each file, to
 * saveCustomImage, which scales and writes it. Reading and deleting take a bare file name and pass
 * it through customIconPath first, so the name check sits in one place. The object keeps just the
 * data folder path and a panel pointer, and the folder is looked at afresh on each call.
 */
#include "services/settings/CustomIconStore.h"

#include "platform/HeifImages.h"
#include "services/core/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace wendlow {

namespace {

const QString kFolderName = QStringLiteral("CustomIcons");

void say(const QString& line) { printLine(QStringLiteral("[IconPicker] ") + line); }

bool hasListedSuffix(const QString& name) {
    return name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg")) ||
           name.endsWith(QLatin1String(".jpeg"));
}

bool isHeif(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return platform::heifSupported() && (suffix == QLatin1String("heic") || suffix == QLatin1String("heif"));
}

// The added slash keeps "/a/CustomIcons2/x.png" from passing as inside "/a/CustomIcons", and the
// size test refuses the folder path with nothing after its slash. Both paths must already be
// canonical, since this compares plain text.
bool isInside(const QString& path, const QString& folder) {
    return path.startsWith(folder + QLatin1Char('/')) && path.size() > folder.size() + 1;
}

}  // namespace

// The panel pointer is not owned, so what it points to must outlive this store; null turns
// chooseAndImportImages off.
CustomIconStore::CustomIconStore(const platform::Platform& platform)
    : dataFolder_(platform.folders.applicationSupport), panels_(platform.filePanels) {}

// Only strips the prefix: "custom:a.png" gives "a.png" and "custom:" gives an empty name, which
// customIconPath refuses later.
std::optional<QString> CustomIconStore::fileName(const QString& iconValue) {
    if (!iconValue.startsWith(kIconValuePrefix)) return std::nullopt;
    return iconValue.mid(kIconValuePrefix.size());
}

std::optional<QString> CustomIconStore::customIconsFolderURL() const {
    if (dataFolder_.isEmpty()) return std::nullopt;
    return QDir(dataFolder_).filePath(kFolderName);
}

QStringList CustomIconStore::customIconFileNames() const {
    const std::optional<QString> folder = customIconsFolderURL();
    if (!folder || !QFileInfo(*folder).isDir()) return {};
    QStringList names;
    for (const QString& name : QDir(*folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        if (hasListedSuffix(name)) names.append(name);
    return names;
}

std::optional<QString> CustomIconStore::customIconPath(const QString& fileName) const {
    const std::optional<QString> folder = customIconsFolderURL();
    if (!folder || fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return std::nullopt;
    const QString path = QDir(*folder).filePath(fileName);
    // A link in the folder may point anywhere: the file it reaches must lie in the folder too.
    const QString realFolder = QFileInfo(*folder).canonicalFilePath();
    const QString realFile = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so such a name still gets a path and
    // customIconImage tests for the file itself.
    if (!realFile.isEmpty() && (realFolder.isEmpty() || !isInside(realFile, realFolder))) return std::nullopt;
    return path;
}

QImage CustomIconStore::customIconImage(const QString& fileName) const {
    const std::optional<QString> path = customIconPath(fileName);
    if (!path || !QFileInfo(*path).isFile()) return {};
    return QImage(*path);
}

QImage CustomIconStore::resizeImage(const QImage& image, int width, int height) {
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode copies the picture's pixels with their alpha instead of blending them over the
    // background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(0, 0, width, height), image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    return result;
}

std::optional<QString> CustomIconStore::saveCustomImage(const QImage& image) const {
    const std::optional<QString> folder = customIconsFolderURL();
    if (!folder) {
        say(QStringLiteral("Could not get custom icons directory"));
        return std::nullopt;
    }
    say(QStringLiteral("Saving to directory: ") + *folder);
    if (!QFileInfo::exists(*folder)) {
        // The error_code form reports failure without throwing, and missing parent folders are
        // created too.
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(*folder).toStdString(), error);
        if (error) {
            say(QStringLiteral("Failed to create directory: ") + QString::fromLocal8Bit(error.message()));
            return std::nullopt;
        }
        say(QStringLiteral("Created directory: ") + *folder);
    }
    // The first 8 characters of a UUID end before its first dash, so 1a2b3c4d-… gives
    // "custom_1A2B3C4D.png".
    const QString name = QStringLiteral("custom_") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() + QStringLiteral(".png");
    const QString path = QDir(*folder).filePath(name);
    const QImage scaled = resizeImage(image, kIconSide, kIconSide);
    if (scaled.isNull()) {
        say(QStringLiteral("Failed to get PNG representation"));
        return std::nullopt;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failed encode leaves no
    // half-written icon under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !scaled.save(&file, "PNG") || !file.commit()) {
        say(QStringLiteral("Failed to save image: ") + file.errorString());
        return std::nullopt;
    }
    say(QStringLiteral("Saved image to: ") + path);
    return name;
}

QStringList CustomIconStore::importImages(const QStringList& paths) const {
    QStringList added;
    for (const QString& path : paths) {
        say(QStringLiteral("Loading image from: ") + path);
        QImage image;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            // Only 64 × 64 is kept: readers that can (JPEG) decode straight to that size.
            if (reader.size().isValid()) reader.setScaledSize(QSize(kIconSide, kIconSide));
            image = reader.read();
        } else if (isHeif(path) && !(image = platform::readHeifImage(path)).isNull()) {
            // Decoded by libheif.
        } else {
            // Reached when Qt cannot read the file and it is either not HEIF or its decode, done
            // inside the condition above, gave a null image.
            say(QStringLiteral("Failed to load image from: ") + path);
            continue;
        }
        // This must come before saving: resizeImage would turn an empty picture into a fully
        // transparent icon instead of failing.
        if (image.isNull() || image.width() == 0 || image.height() == 0) {
            say(QStringLiteral("Image is invalid or has no representations"));
            continue;
        }
        const std::optional<QString> name = saveCustomImage(image);
        if (!name) continue;
        added.append(*name);
        say(QStringLiteral("Successfully added: ") + *name);
    }
    return added;
}

// An empty list differs from none: files were chosen, but not one could be imported.
std::optional<QStringList> CustomIconStore::chooseAndImportImages() const {
    if (!panels_) return std::nullopt;
    const QStringList paths =
        panels_->runOpenFilesPanel(QStringLiteral("Choose images for space icons"), importableSuffixes());
    if (paths.isEmpty()) return std::nullopt;
    return importImages(paths);
}

void CustomIconStore::deleteCustomImage(const QString& fileName) const {
    if (const std::optional<QString> path = customIconPath(fileName)) QFile::remove(*path);
}

QStringList CustomIconStore::importableSuffixes() {
    QStringList suffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    if (formats.contains("tiff")) suffixes << QStringLiteral("tiff") << QStringLiteral("tif");
    // Either decoder is enough, because importImages tries Qt first and libheif after it.
    if (platform::heifSupported() || formats.contains("heic")) suffixes << QStringLiteral("heic") << QStringLiteral("heif");
    return suffixes;
}

}  // namespace wendlow
