#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "views/common/InlineRenameField.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SwitcherTheme.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;

namespace wendlow {

class FlowLayout;

// One window layout inside the quick switcher: its picture, its name (stored layouts only) and
// the desktop Spaces whose grid opens with it by default. Every way out saves the name and the
// Spaces and then reports `onDone`; only a confirmed delete leaves without saving them.
class LayoutEditPage : public QWidget {
    Q_OBJECT
public:
    enum class Focus { name, chips };

    LayoutEditPage(const WindowGridLayout& layout, const SwitcherTheme& theme, std::function<void()> onBack,
                   std::function<void()> onDone, QWidget* parent = nullptr);

    // The Spaces the chips stand for: desktop Spaces with a tiling key, in the tracker's order.
    static QList<SpaceTracker::SpaceInfo> eligibleSpaces();

    // ---- state ----
    bool isCustom() const { return isCustom_; }
    Focus focus() const { return focus_; }
    const QString& name() const { return name_; }
    const QSet<qint64>& selected() const { return selected_; }
    const QSet<qint64>& initiallySelected() const { return initiallySelected_; }
    int chipCursor() const { return chipCursor_; }
    bool confirmingDelete() const { return confirmingDelete_; }
    QString summaryText() const;
    // The text each chip shows, in chip order.
    QStringList chipTexts() const;

    // ---- what the keys and clicks do ----
    void moveChipCursor(int delta);
    void toggleChip(int index);
    void toggleChipAtCursor();
    void tapChip(int index);
    void toggleFocus();
    void handleReturn();
    void handleEscape();
    void setConfirmingDelete(bool confirming);
    void saveAndClose();
    void deleteAndClose();

    InlineRenameField* nameField() const { return nameField_; }
    KeyView* keyView() const { return keyView_; }

protected:
    // The page covers the switcher's list behind it.
    void paintEvent(QPaintEvent* event) override;

private:
    void setFocusPart(Focus focus);
    void rebuildChips();
    void stateChanged();
    void finish();

    WindowGridLayout layout_;
    SwitcherTheme theme_;
    std::function<void()> onBack_;
    std::function<void()> onDone_;
    bool isCustom_ = false;
    QString name_;
    Focus focus_ = Focus::chips;
    QSet<qint64> selected_;
    QSet<qint64> initiallySelected_;
    int chipCursor_ = 0;
    bool confirmingDelete_ = false;
    bool left_ = false;

    QPointer<InlineRenameField> nameField_;
    QPointer<KeyView> keyView_;
    QPointer<QWidget> nameBox_;
    QPointer<QWidget> chipArea_;
    FlowLayout* chipFlow_ = nullptr;
    QPointer<QLabel> noSpaces_;
    QPointer<QLabel> summary_;
    QPointer<QWidget> deleteButton_;
    QPointer<QWidget> confirmRow_;
};

}  // namespace wendlow
