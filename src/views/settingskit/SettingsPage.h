#pragma once

#include <QWidget>

class QVBoxLayout;

namespace wendlow {

class SettingsGroup;

// A settings page: its groups (and a banner, normally first) stacked top to bottom. The
// first 16 points of the content and its last point are cut off, so the first group's
// top padding shows as 4 points and the last group's bottom hairline is hidden.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    // Appends a group, a banner or any other widget of the page.
    void addWidget(QWidget* widget);
    void addGroup(SettingsGroup* group);
    QWidget* stack() const { return stack_; }

private:
    QWidget* stack_;
    QVBoxLayout* layout_;
};

}  // namespace wendlow
