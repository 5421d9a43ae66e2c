#pragma once

#include "views/settingskit/SettingsSection.h"

#include <QDialog>

#include <optional>

namespace wendlow {

// One help entry: an optional symbol badge, a title and a paragraph.
struct HelpItemText {
    std::optional<QString> icon;
    QString title;
    QString description;
};

// The help texts of a section, in order, and the spacing between them.
QList<HelpItemText> helpItems(SettingsSection section);
int helpItemSpacing(SettingsSection section);

// A help entry as drawn: the badge (when there is a symbol), then the title over the text.
class HelpItem : public QWidget {
    Q_OBJECT
public:
    explicit HelpItem(const HelpItemText& text, QWidget* parent = nullptr);
    const HelpItemText& text() const { return text_; }

private:
    HelpItemText text_;
};

// The help of the section on show: a 440 × 440 sheet with the section's symbol and name at the
// top and its help items scrolling below. The close button and Escape dismiss it.
class HelpSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetSize = 440;

    explicit HelpSheet(SettingsSection section, QWidget* parent = nullptr);

    SettingsSection section() const { return section_; }
    QString headerTitle() const;
    QList<HelpItem*> items() const;
    QWidget* closeButton() const { return close_; }

private:
    SettingsSection section_;
    QWidget* close_;
    QWidget* content_;
};

}  // namespace wendlow
