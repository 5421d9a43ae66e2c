#pragma once

#include <QWidget>

class QVBoxLayout;

namespace wendlow {

// Rarely used rows behind a header ("More options") that opens and closes them. It starts
// closed each time it is made; nothing is remembered.
class SettingsMoreOptions : public QWidget {
    Q_OBJECT
public:
    explicit SettingsMoreOptions(const QString& title, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    bool isOpen() const { return open_; }
    void toggle();
    QString title() const { return title_; }
    QWidget* header() const { return header_; }
    QWidget* content() const { return content_; }

signals:
    void openChanged(bool open);

private:
    QString title_;
    bool open_ = false;
    QWidget* header_;
    QWidget* content_;
    QVBoxLayout* rows_;
};

}  // namespace wendlow
