#pragma once

#include "views/common/Tone.h"

#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace wendlow {

struct SettingsGroupOptions {
    std::optional<QString> summary{};  // a line (or more) under the title
    bool stacked = false;            // header above the body even when the page is wide
    bool framed = false;             // the body on a bordered card
    std::optional<Tone> titleTone{};   // the title in the tone's gradient
};

// Options of a framed group with a summary under its title.
inline SettingsGroupOptions framedGroup(const QString& summary) {
    SettingsGroupOptions o;
    o.summary = summary;
    o.framed = true;
    return o;
}

// A group of a settings page: a title column on the left (230 points) and the body of rows
// beside it, or the header above the body while the page is narrow or the group stacked.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerWidth = 230;

    explicit SettingsGroup(const QString& title, const SettingsGroupOptions& options = {}, QWidget* parent = nullptr);
    // A framed group with a summary under its title.
    static SettingsGroup* framed(const QString& title, const QString& summary, QWidget* parent);

    // The summary under the title, for a group made with one.
    void setSummary(const QString& summary);

    // Appends a row, block, notice row or more-options section to the body.
    void addRow(QWidget* row);

    QString title() const { return title_; }
    const SettingsGroupOptions& options() const { return options_; }
    // True while the header stands above the body.
    bool isStackedNow() const;
    QWidget* header() const { return header_; }
    QWidget* body() const { return body_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();

    QString title_;
    SettingsGroupOptions options_;
    QWidget* header_;
    QLabel* summary_ = nullptr;
    QWidget* body_;          // what sits in the arrangement (the card when framed)
    QVBoxLayout* rows_;      // where rows go
    QBoxLayout* arrangement_;
};

}  // namespace wendlow
