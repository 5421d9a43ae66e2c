#pragma once

#include "platform/Services.h"

namespace wendlow::platform {

// The crash reporter of the desktop backends. Its endpoint is a setting with no built-in
// value; it keeps what it was started with and sends nothing on its own.
class LocalCrashReporter final : public CrashReporter {
public:
    void start(const QString& endpoint, bool captureFailedHTTPRequests, double tracesSampleRate) override {
        started_ = true;
        endpoint_ = endpoint;
        captureFailedHTTPRequests_ = captureFailedHTTPRequests;
        tracesSampleRate_ = tracesSampleRate;
    }
    bool isStarted() const { return started_; }
    QString endpoint() const { return endpoint_; }
    bool capturesFailedHTTPRequests() const { return captureFailedHTTPRequests_; }
    double tracesSampleRate() const { return tracesSampleRate_; }

private:
    bool started_ = false;
    QString endpoint_;
    bool captureFailedHTTPRequests_ = false;
    double tracesSampleRate_ = 0;
};

}  // namespace wendlow::platform
