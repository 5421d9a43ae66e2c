#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace wendlow::test {

// A folder of feature clips on $XDG_DATA_DIRS for one test; the variable is put back after.
// Clip ids made here must not name a shipped clip, which is found first.
class ClipFolder {
public:
    explicit ClipFolder(const QString& home)
        : root_(home + QStringLiteral("/data")), saved_(qgetenv("XDG_DATA_DIRS")), hadValue_(qEnvironmentVariableIsSet("XDG_DATA_DIRS")) {
        QDir().mkpath(folder());
        qputenv("XDG_DATA_DIRS", root_.toUtf8());
    }
    ~ClipFolder() {
        if (hadValue_)
            qputenv("XDG_DATA_DIRS", saved_);
        else
            qunsetenv("XDG_DATA_DIRS");
    }
    ClipFolder(const ClipFolder&) = delete;
    ClipFolder& operator=(const ClipFolder&) = delete;

    QString folder() const { return root_ + QStringLiteral("/wendlow/OnboardingVideos"); }
    // Makes "<clip>.mp4" (the sim plays any file) and returns its path.
    QString add(const QString& clip) const {
        const QString path = folder() + QLatin1Char('/') + clip + QStringLiteral(".mp4");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("sim");
        return path;
    }

private:
    QString root_;
    QByteArray saved_;
    bool hadValue_;
};

}  // namespace wendlow::test
