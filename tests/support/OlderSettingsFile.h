#pragma once

#include "platform/sim/MemoryRecordStore.h"
#include "platform/sim/SimDesktop.h"

#include <QVariantMap>

#include <memory>

namespace wendlow::test {

// A settings file an older build wrote (the fixture at that path), put in a settings folder of
// its own before a simulated desktop, and so its settings file, is opened on it: nothing of
// the test's own desktop writes there.
class OlderSettingsFile {
public:
    explicit OlderSettingsFile(const QString& fixture);
    ~OlderSettingsFile();

    platform::sim::SimDesktop& desktop() { return *desktop_; }
    platform::Platform& platform() { return desktop_->platform(); }
    platform::sim::MemoryRecordStore& records();
    // The file's values as they were before the desktop opened it.
    const QVariantMap& original() const { return original_; }
    // The file as it is now: its bytes, and its values (every one of which must decode).
    QByteArray bytes() const;
    QVariantMap values() const;

private:
    QString path_;
    QVariantMap original_;
    std::unique_ptr<platform::sim::SimDesktop> desktop_;
};

}  // namespace wendlow::test
