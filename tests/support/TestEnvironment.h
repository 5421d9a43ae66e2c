#pragma once

#include "platform/sim/SimDesktop.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace wendlow::test {

// One test's world: a temporary HOME with its own XDG folders and settings file, a simulated
// desktop on virtual time installed as the current platform, and fresh shared objects. The
// log and standard-output lines of the test are captured.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    platform::sim::SimDesktop& desktop() { return *desktop_; }
    platform::Platform& platform() { return desktop_->platform(); }
    platform::sim::VirtualScheduler& clock() { return *desktop_->virtualScheduler(); }
    platform::Defaults& defaults() { return platform().defaults->standard(); }
    QString home() const { return home_.path(); }

    // Lines logged (messages only) and printed to standard output so far.
    QStringList logLines() const;
    QStringList printedLines() const;
    void clearCaptured();
    bool logContains(const QString& fragment) const;

    // Advances virtual time, running every due task.
    void advance(double seconds) { clock().advanceSeconds(seconds); }
    void runPending() { clock().runPending(); }

private:
    QTemporaryDir home_;
    QHash<QString, QByteArray> savedEnv_;
    std::unique_ptr<platform::sim::SimDesktop> desktop_;
};

// A gtest fixture holding a TestEnvironment per test.
class WendlowTest : public ::testing::Test {
protected:
    void SetUp() override { env_ = std::make_unique<TestEnvironment>(); }
    void TearDown() override { env_.reset(); }
    TestEnvironment& env() { return *env_; }
    platform::sim::SimDesktop& desktop() { return env_->desktop(); }

private:
    std::unique_ptr<TestEnvironment> env_;
};

}  // namespace wendlow::test
