#pragma once

#include "platform/Platform.h"
#include "services/settings/SettingsManager.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace wendlow {

class LegacyDesktopNameRecoveryView;

// Owns the "Recover Desktop Names" window: one at a time, brought to the front when shown
// again while visible. A close is debounced for 0.1 s so that the window's own close event
// and a button's close do not run twice.
class LegacyDesktopNameRecoveryWindowController : public QObject {
    Q_OBJECT
public:
    using Item = SettingsManager::LegacyDesktopNameRecoveryItem;

    static LegacyDesktopNameRecoveryWindowController& shared();
    explicit LegacyDesktopNameRecoveryWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~LegacyDesktopNameRecoveryWindowController() override;

    void show(const QList<Item>& items);
    void close();

    // The window, none before the first show and 0.1 s after a close.
    QWidget* window() const { return window_.get(); }
    LegacyDesktopNameRecoveryView* view() const;
    bool isClosing() const { return isClosing_; }

    // 265 + 62 per item, kept within 440 … 760 points.
    static int windowHeight(qsizetype itemCount);
    static constexpr int kWindowWidth = 680;

private:
    void activate();

    platform::Platform& platform_;
    std::unique_ptr<QWidget> window_;
    bool isClosing_ = false;
};

}  // namespace wendlow
