#pragma once

#include "services/core/SpaceTracker.h"

#include "views/common/Popover.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>


class QLineEdit;

namespace wendlow {



namespace tilingmenu {
class PaintedButton;
}

// One Space of "Your Spaces": its number on its colour (or a full-screen Space's app icon),
// its icon and its name in place, and every per-Space action of the page: colour and icon
// popovers, the inactive moon, the automation editor, the Space sheet, the name reset on
// hover and the jump (or the current marker). Writes only through the settings store.
class SpaceNameRow : public QWidget {
    Q_OBJECT
public:
    SpaceNameRow(const SpaceTracker::SpaceInfo& space, std::function<void()> onSubmit, QWidget* parent = nullptr);

    const SpaceTracker::SpaceInfo& space() const { return space_; }
    void setSpace(const SpaceTracker::SpaceInfo& space);

    QLineEdit* nameField() const { return field_; }
    // Commits the field's text through the store.
    void commitName();
    // Re-reads the name shown in the field.
    void reloadName();

    bool showsFullscreenIcon() const;
    bool showsJumpButton() const;
    bool showsResetButton() const;
    QWidget* badgeButton() const { return badge_; }
    QWidget* iconButton() const;
    QWidget* resetButton() const;
    QWidget* moonButton() const;
    QWidget* automationsButton() const;
    QWidget* settingsButton() const;
    QWidget* jumpButton() const;
    // The icon glyph's description: "plus.circle.dashed", "emoji:…", "custom:…", "photo" for a
    // custom picture that does not load, or the symbol name.
    QString glyphKind() const;

    void openColorPicker();
    void openIconPicker();
    void openConfig();
    void openAutomationEditor();
    void jump();
    Popover* popover() const { return popover_; }
    QDialog* sheet() const { return sheet_; }

    // Hook for the automation editor: builds the editor for a Space in a sheet (the editor's
    // `dismiss` closes it). Set by default to the automations' own editor.
    static std::function<QWidget*(qint64 spaceID, qint64 spaceIndex, std::function<void()> dismiss)>&
    automationEditorFactory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showPopover(QWidget* content, QWidget* anchor, const QString& name);
    void showSheet(QWidget* content, const QString& title, const QSize& size);

    SpaceTracker::SpaceInfo space_;
    std::function<void()> onSubmit_;
    bool hovered_ = false;
    QWidget* badge_ = nullptr;
    tilingmenu::PaintedButton* icon_ = nullptr;
    QLineEdit* field_ = nullptr;
    tilingmenu::PaintedButton* reset_ = nullptr;
    tilingmenu::PaintedButton* moon_ = nullptr;
    tilingmenu::PaintedButton* automations_ = nullptr;
    tilingmenu::PaintedButton* settings_ = nullptr;
    tilingmenu::PaintedButton* jump_ = nullptr;
    QWidget* currentMarker_ = nullptr;
    QPointer<Popover> popover_;
    QPointer<QDialog> sheet_;
};

}  // namespace wendlow
