#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace wendlow {

// Keeps "wendlow-state.json" in the temporary folder: every Space with its name, icon,
// colour and whether it is current, so outside tools can read them without talking to the
// app. Rewritten 2 s after start, on every active-Space signal, on every publish of the
// tracker's Spaces and current Space, after every change of the stored names, icons and
// colours, and after the URL commands that change something.
// Nothing in the app reads it back. Main thread only.
class WendlowState : public QObject {
    Q_OBJECT
public:
    // An icon the `seticon` command refused for a Space, with the reason in words.
    struct IconRefusal {
        QString icon;
        QString reason;
        bool operator==(const IconRefusal&) const = default;
    };

    // One Space as the file lists it.
    struct SpaceState {
        qint64 id = 0;
        qint64 index = 0;  // position on its display, from 1
        QString name;
        bool isCurrent = false;
        QString displayUUID;
        qint64 displayIndex = 0;  // from 1
        std::optional<QString> icon;
        std::optional<qint64> colorIndex;  // none while the colour is automatic
        QString colorHex;                  // the effective colour, "#RRGGBB"
        // "iconRefused": {"icon", "reason"}, left out when the last `seticon` was taken.
        std::optional<IconRefusal> iconRefused = std::nullopt;
        bool operator==(const SpaceState&) const = default;

        // Absent optionals are left out.
        QJsonObject toJson() const;
        static std::optional<SpaceState> fromJson(const QJsonValue& value);
    };

    static const QString fileName;

    static WendlowState& shared();
    explicit WendlowState(platform::Platform& platform, QObject* parent = nullptr);

    // Arranges every automatic rewrite. Called once, at the end of launch.
    void startObserving();
    // Builds the records from the tracker and the settings and replaces the file atomically;
    // a failure is logged and leaves the previous file as it was.
    void writeStateJSON();

    // What the file says of the last `seticon` for a Space: refused (and why), or none once one
    // is taken. Kept while the app runs and while the Space keeps the icon it had then.
    void setIconRefusal(qint64 spaceID, const std::optional<IconRefusal>& refusal);

    // Where the file goes: the temporary folder the platform was made with ("/tmp" in the app).
    QString statePath() const;
    // The records for the tracker's Spaces now, in its order.
    QList<SpaceState> spaceStates() const;

    // The file's content: a pretty-printed array with sorted keys.
    static QByteArray encode(const QList<SpaceState>& states);
    // "#RRGGBB" from components in 0…1, each multiplied by 255 and cut toward zero (0.5 gives 7F).
    static QString colorHex(double red, double green, double blue);

private:
    void queueWrite();
    void queueSettingsWrite();

    platform::Platform& platform_;
    bool observing_ = false;
    bool settingsWritePending_ = false;
    struct HeldRefusal {
        IconRefusal refusal;
        std::optional<QString> iconThen;  // the Space's icon when it was refused
    };
    QHash<qint64, HeldRefusal> iconRefusals_;
};

}  // namespace wendlow
