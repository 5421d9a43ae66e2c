#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>

namespace wendlow {

// The user's Shortcuts as the shortcuts tool lists them ("shortcuts list"), for the
// editors' Shortcut picker. One listing runs at a time, ended after the runner's time limit;
// its result is published on the main queue. A failure keeps the earlier list.
class LocalShortcutsCatalog : public QObject {
    Q_OBJECT
public:
    static LocalShortcutsCatalog& shared();
    explicit LocalShortcutsCatalog(platform::Platform& platform, QObject* parent = nullptr);

    static const QString errorText;

    const QStringList& names() const { return names_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& error() const { return error_; }
    // A listing has succeeded at least once.
    bool hasLoaded() const { return hasLoaded_; }

    // Starts a listing unless one runs.
    void load();

    // The names of the tool's output: UTF-8, split at every newline kind, empty lines
    // dropped, kept as written, each once, in the file browser's order (case-insensitive,
    // digit runs by value). None when the output is not valid UTF-8.
    static std::optional<QStringList> parseList(const QByteArray& output);

signals:
    void namesChanged();
    void isLoadingChanged();
    void errorChanged();

private:
    void finish(std::optional<QStringList> names);

    platform::Platform& platform_;
    QStringList names_;
    bool isLoading_ = false;
    std::optional<QString> error_;
    bool hasLoaded_ = false;
};

}  // namespace wendlow
