#pragma once

#include <QWidget>

#include <functional>

namespace wendlow {

// The automation editor of one Space, shown as a sheet. Its editing controls are not built
// yet; "Done" (or Escape) closes it.
class SpaceAutomationEditor : public QWidget {
    Q_OBJECT
public:
    SpaceAutomationEditor(qint64 spaceID, qint64 spaceIndex, std::function<void()> dismiss, QWidget* parent = nullptr);
    qint64 spaceID() const { return spaceID_; }
    qint64 spaceIndex() const { return spaceIndex_; }

private:
    qint64 spaceID_;
    qint64 spaceIndex_;
};

}  // namespace wendlow
