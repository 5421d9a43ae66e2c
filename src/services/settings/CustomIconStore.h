#pragma once

#include "platform/Platform.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// The user's own Space icon pictures: PNG files of 64 × 64 in the folder "CustomIcons" of
// the app's data folder, named "custom_" + 8 upper-case hex digits + ".png". A "custom:"
// icon value names one of them. Every reader of such a value goes through
// customIconImage(named:), which refuses names that could reach outside the folder.
class CustomIconStore {
public:
    explicit CustomIconStore(const platform::Platform& platform = platform::Platform::current());

    static constexpr QStringView kIconValuePrefix = u"custom:";
    // The file name of a "custom:" icon value; none for any other value.
    static std::optional<QString> fileName(const QString& iconValue);

    // The folder's path; none when there is no data folder. Neither checks nor creates it.
    std::optional<QString> customIconsFolderURL() const;
    // Names in the folder ending in ".png", ".jpg" or ".jpeg" (case-sensitive), in the file
    // system's order; empty when there is no folder or it cannot be read. Never creates it.
    QStringList customIconFileNames() const;
    // The path of a file of the folder. None when there is no folder or the name is empty,
    // ".", "..", holds '/', '\' or NUL, or the file (links followed) lies outside the folder.
    std::optional<QString> customIconPath(const QString& fileName) const;
    // The picture of a file of the folder; a null image when the name is refused (see
    // customIconPath) or the file is missing or unreadable. Never logs, never caches.
    QImage customIconImage(const QString& fileName) const;

    // A new image of width × height pixels with the whole source stretched into it.
    static QImage resizeImage(const QImage& image, int width, int height);
    // Scales the picture to 64 × 64 and writes it under a new name (creating the folder on
    // first use); the file name, or none on any failure. Prints "[IconPicker] …" lines.
    std::optional<QString> saveCustomImage(const QImage& image) const;

    // Reads and saves each file in order, skipping those that cannot be read; the names
    // added, in order. Prints "[IconPicker] …" lines.
    QStringList importImages(const QStringList& paths) const;
    // Asks for pictures with the multi-file open panel and imports them; none when the
    // panel was cancelled.
    std::optional<QStringList> chooseAndImportImages() const;
    // Removes the file of that name from the folder; errors are ignored.
    void deleteCustomImage(const QString& fileName) const;

    // The suffixes the open panel allows: PNG, JPEG, TIFF when Qt reads it here, and HEIC
    // when the build has libheif.
    static QStringList importableSuffixes();

    static constexpr int kIconSide = 64;

private:
    QString dataFolder_;
    platform::FilePanels* panels_ = nullptr;
};

}  // namespace wendlow
