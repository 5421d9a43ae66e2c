#pragma once

#include <QDialog>

class QVBoxLayout;

namespace wendlow {

// Every finished session, newest start first, as a sheet over the settings window; resume
// and delete act on the shared tracker, and the list follows it.
class SessionHistoryView : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 350;
    static constexpr int height = 400;

    explicit SessionHistoryView(QWidget* parent = nullptr);

private:
    void rebuild();

    QVBoxLayout* rows_;
};

}  // namespace wendlow
