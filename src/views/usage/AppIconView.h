#pragma once

#include <QWidget>

namespace wendlow {

// The icon of an app given by its bundle ID, stretched to the widget; an app that is not
// installed shows the "app.fill" symbol instead.
class AppIconView : public QWidget {
    Q_OBJECT
public:
    explicit AppIconView(QString bundleID, QWidget* parent = nullptr);
    QString bundleID() const { return bundleID_; }
    // True when the catalogue had an icon for the app.
    bool hasAppIcon() const { return !icon_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString bundleID_;
    QIcon icon_;
};

}  // namespace wendlow
