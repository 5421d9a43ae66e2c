#pragma once

#include "services/settings/KeyboardShortcut.h"

#include <QWidget>

#include <optional>

namespace wendlow {

class CheckRow;
class ShortcutField;

// "NOW TRY IT": the quick-switcher and jump-back shortcuts, each recorded in a field and
// checked against every other shortcut of the app before it is stored, and two check rows
// for what the Spaces page has seen happen.
class SpacesTryOutCard : public QWidget {
    Q_OBJECT
public:
    explicit SpacesTryOutCard(bool compact, QWidget* parent = nullptr);
    ~SpacesTryOutCard() override;

    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    void setSwitcherOpened(bool opened);
    void setJumped(bool jumped);

    // A chord captured in either field: stored when free, else its conflict is shown.
    void captureQuickSwitcher(const KeyboardShortcut& chord);
    void captureJumpBack(const KeyboardShortcut& chord);

    bool recording() const { return recording_; }
    bool toggleRecording() const { return toggleRecording_; }
    const std::optional<QString>& conflict() const { return conflict_; }
    const std::optional<QString>& toggleConflict() const { return toggleConflict_; }
    ShortcutField* switcherField() const { return switcherField_; }
    ShortcutField* jumpBackField() const { return jumpBackField_; }
    CheckRow* switcherRow() const { return switcherRow_; }
    CheckRow* jumpedRow() const { return jumpedRow_; }
    // Ends recordings still running (the page is going away).
    void endRecordings();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshFields();

    bool compact_;
    bool recording_ = false;
    bool toggleRecording_ = false;
    std::optional<QString> conflict_;
    std::optional<QString> toggleConflict_;
    ShortcutField* switcherField_;
    ShortcutField* jumpBackField_;
    CheckRow* switcherRow_;
    CheckRow* jumpedRow_;
};

}  // namespace wendlow
