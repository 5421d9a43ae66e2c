/*
 * Copies a settings fixture into an "old" folder below the preferences folder, decodes its values,
 * and only then opens a simulated desktop on that folder. Tests can so compare original() with
 * what bytes() and values() read from disk afterwards.
 */
#include "support/OlderSettingsFile.h"

#include "platform/FileDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace wendlow::test {

OlderSettingsFile::OlderSettingsFile(const QString& fixture) {
    platform::UserFolders folders = platform::UserFolders::fromEnvironment();
    folders.preferences += QStringLiteral("/old");
    path_ = folders.preferences + QStringLiteral("/com.corvalen.wendlow.json");
    QDir().mkpath(folders.preferences);
    // QFile::copy does not overwrite, so a file left by an earlier object in this folder has to go
    // first.
    QFile::remove(path_);
    EXPECT_TRUE(QFile::copy(fixture, path_)) << fixture.toStdString();
    original_ = values();
    desktop_ = std::make_unique<platform::sim::SimDesktop>(platform::sim::SimDesktop::Clock::Virtual, folders);
}

OlderSettingsFile::~OlderSettingsFile() = default;

platform::sim::MemoryRecordStore& OlderSettingsFile::records() {
    // Requires the simulated platform's record store to be a MemoryRecordStore.
    return *dynamic_cast<platform::sim::MemoryRecordStore*>(platform().records);
}

QByteArray OlderSettingsFile::bytes() const {
    QFile f(path_);
    // The marker tells a file that cannot be opened from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QVariantMap OlderSettingsFile::values() const {
    QVariantMap values;
    QString error;
    QStringList skipped;
    EXPECT_TRUE(platform::FileDefaults::decode(bytes(), &values, &error, &skipped)) << error.toStdString();
    EXPECT_TRUE(skipped.isEmpty()) << skipped.join(", ").toStdString();
    return values;
}

}  // namespace wendlow::test
