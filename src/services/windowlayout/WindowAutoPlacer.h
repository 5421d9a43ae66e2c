#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// Places newly opened windows into the cell of the current layout that names their app. The
// tiling manager starts it and asks it to follow its settings; the placing itself comes with
// its own feature, so until then these calls only keep its state. Virtual so a test can
// record them.
class WindowAutoPlacer : public QObject {
    Q_OBJECT
public:
    static WindowAutoPlacer& shared();
    explicit WindowAutoPlacer(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowAutoPlacer() override = default;

    virtual void start();
    // Starts or stops watching for new windows to match the tiling settings.
    virtual void refresh();
    bool isStarted() const { return started_; }

protected:
    platform::Platform& platform_;

private:
    bool started_ = false;
};

}  // namespace wendlow
