#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace wendlow {

class LayoutsBySpaceList;
class SettingsSegmentedControl;
class WindowTilingSectionContent;

// The rows of the "Layouts" group: the view picker, all layouts grouped by grid (or the
// by-Space list), "Create layout…" and "Restore". It works on its section's state.
class WindowLayoutsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double revealDelay = 0.25;
    static constexpr double highlightSeconds = 1.6;

    explicit WindowLayoutsPage(WindowTilingSectionContent& section, QWidget* parent = nullptr);

    // Moves a group (or a child of it) up (-1) or down (+1).
    void move(int group, std::optional<int> child, int delta);
    // Runs when the list of layout ids changed: a new layout is stored beside its grid's
    // group, then scrolled to and highlighted for a moment.
    void revealNewLayout(const QStringList& now, const QStringList& before);

    SettingsSegmentedControl* viewControl() const { return view_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* restoreButton() const { return restore_; }
    LayoutsBySpaceList* bySpaceList() const { return bySpace_; }
    // The rows of the all-layouts list now: layout ids, and their detail and "same as" texts.
    QStringList rowIDs() const { return rowIDs_; }
    QWidget* row(const QString& id) const;
    bool hasStorageNotice() const { return notice_ != nullptr; }

private:
    void rebuild();
    QWidget* buildRow(const WindowGridLayout& layout, int group, std::optional<int> child, int count, bool first,
                      bool last);

    WindowTilingSectionContent& section_;
    QVBoxLayout* list_;
    QWidget* content_ = nullptr;
    QWidget* notice_ = nullptr;
    SettingsSegmentedControl* view_;
    QPushButton* create_;
    QPushButton* restore_;
    LayoutsBySpaceList* bySpace_ = nullptr;
    QStringList rowIDs_;
    QList<QWidget*> rows_;
    QStringList knownIDs_;
};

}  // namespace wendlow
