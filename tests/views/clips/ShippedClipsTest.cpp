#include "platform/QtScheduler.h"
#include "platform/SystemMedia.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "views/clips/WelcomeArea.h"

#include "TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Every clip the app looks for, and whether one ships. The overview's reordering setting
// exists on no desktop here, so its clip is never made.
struct ShippedClip {
    const char* id;
    bool made;
};
constexpr ShippedClip kShippedClips[] = {
    {"1-switch-spaces", true},    {"2-name-spaces", true}, {"3-pick-layout-drag", true},
    {"4-edit-grid", true},        {"5-smart-arrange-swap", true}, {"6-icons-colors", true},
    {"7-notes", true},            {"8-automations", true}, {"9-workspace", true},
    {"10-mission-control-setting", false},
};

QString sourceClip(const char* id) {
    return QStringLiteral(WENDLOW_TESTS_DIR "/../share/wendlow/OnboardingVideos/") + QLatin1String(id) +
           QStringLiteral(".mp4");
}

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// One run of an ffmpeg tool; the decoders there are the reference the files are held to.
ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

QString probeField(const QString& probe, const QString& key) {
    for (const QString& line : probe.split(u'\n'))
        if (line.startsWith(key + u'=')) return line.mid(key.size() + 1).trimmed();
    return {};
}

// The frames a viewer can tell apart: every frame is decoded, and one that differs from the
// last kept frame by no more than the encoder's noise (ffmpeg's mpdecimate rule) is dropped.
int distinctFrames(const QString& file, QString* errors) {
    const ToolRun run = runTool(QStringLiteral("ffmpeg"),
                            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                             file, QStringLiteral("-an"), QStringLiteral("-vf"), QStringLiteral("mpdecimate"),
                             QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-f"),
                             QStringLiteral("framemd5"), QStringLiteral("-")});
    *errors = run.exitCode == 0 ? run.err : QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err);
    int frames = 0;
    for (const QString& line : run.out.split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#')) ++frames;
    return frames;
}

// The picture a clip card shows, made by the app's own media backend.
QImage thumbnail(const QString& file) {
    platform::QtScheduler scheduler;
    auto media = platform::makeSystemMedia(&scheduler);
    if (!media->isAvailable()) return {};
    QImage result;
    bool done = false;
    media->frameAt(QUrl::fromLocalFile(file), 0.5, QSize(640, 360), [&](QImage image) {
        result = image;
        done = true;
    });
    // Bounded: the decoding runs on a thread of the media backend.
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 20000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result;
}

bool isOneColour(const QImage& image) {
    const QImage small = image.scaled(32, 18).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (small.pixel(x, y) != small.pixel(0, 0)) return false;
    return true;
}

// A test world around the real media backend, so that the event loop it runs finds one.
class ShippedClipsTest : public test::WendlowTest {};

TEST_F(ShippedClipsTest, EveryClipIsAShortSequenceThatDecodesCleanlyAndGivesItsThumbnail) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        << "ffmpeg is missing: scripts/deps installs it";
    for (const ShippedClip& clip : kShippedClips) {
        SCOPED_TRACE(clip.id);
        const QString file = sourceClip(clip.id);
        if (!clip.made) {
            EXPECT_FALSE(QFileInfo::exists(file)) << "a clip of a setting no desktop here has";
            EXPECT_FALSE(onboardingVideoURL(QLatin1String(clip.id)));
            continue;
        }
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        EXPECT_TRUE(onboardingVideoURL(QLatin1String(clip.id))) << "found beside the built programs";

        const ToolRun probe = runTool(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                   QStringLiteral("format=duration:stream=codec_type,codec_name,width,height"),
                                   QStringLiteral("-of"), QStringLiteral("default=nw=1"), file});
        ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
        EXPECT_EQ(probe.err, QString());
        EXPECT_EQ(probe.out.count(QStringLiteral("codec_type=")), 1) << "one video stream, no sound";
        EXPECT_EQ(probeField(probe.out, QStringLiteral("codec_name")), QStringLiteral("h264"));
        EXPECT_EQ(probeField(probe.out, QStringLiteral("width")), QStringLiteral("960"));
        EXPECT_EQ(probeField(probe.out, QStringLiteral("height")), QStringLiteral("540"));
        const double seconds = probeField(probe.out, QStringLiteral("duration")).toDouble();
        EXPECT_GE(seconds, 3.0);
        EXPECT_LE(seconds, 20.0);

        QString errors;
        EXPECT_GE(distinctFrames(file, &errors), 20);
        EXPECT_EQ(errors, QString()) << "decodes without an error";

        const QImage picture = thumbnail(file);
        ASSERT_FALSE(picture.isNull()) << "no frame at 0.5 s through the app's media backend";
        EXPECT_EQ(picture.size(), QSize(640, 360));
        EXPECT_FALSE(isOneColour(picture));
    }
}

}  // namespace WENDLOW_UNIT
