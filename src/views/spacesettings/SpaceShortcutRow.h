#pragma once

#include <QWidget>

namespace wendlow {

class SettingsRow;
class ShortcutRecorder;

// The Shortcut tab of the Space sheet: one row recording the chord that jumps to the Space.
// A chord the Space itself holds is accepted again; any other use is refused in words.
class SpaceShortcutRow : public QWidget {
    Q_OBJECT
public:
    SpaceShortcutRow(qint64 spaceID, qint64 spaceIndex, QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const { return recorder_; }
    SettingsRow* row() const { return row_; }

private:
    qint64 spaceID_;
    qint64 spaceIndex_;
    SettingsRow* row_;
    ShortcutRecorder* recorder_;
};

}  // namespace wendlow
