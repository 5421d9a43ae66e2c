#pragma once

#include "views/windowsettings/SetupAppInfo.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace wendlow {

// Chooses one app for a cell: running apps as icon chips, a search field and the installed
// apps below "Any app". The lists load each time it comes on screen.
class SetupAppPicker : public QWidget {
    Q_OBJECT
public:
    SetupAppPicker(std::optional<QString> current, std::function<void(std::optional<QString>)> choose,
                   QWidget* parent = nullptr);

    const QList<SetupAppInfo::App>& running() const { return running_; }
    const QList<SetupAppInfo::App>& installed() const { return installed_; }
    QString query() const;
    void setQuery(const QString& query);
    // The rows shown after "Any app".
    QList<SetupAppInfo::App> filteredApps() const;
    bool showsRunningChips() const;
    // Loads the lists (as coming on screen does).
    void load();
    QLineEdit* searchField() const { return search_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    QWidget* row(const std::optional<SetupAppInfo::App>& app, QWidget* parent);

    std::optional<QString> current_;
    std::function<void(std::optional<QString>)> choose_;
    QList<SetupAppInfo::App> running_;
    QList<SetupAppInfo::App> installed_;
    QLabel* runningCaption_ = nullptr;
    QScrollArea* chipsScroll_ = nullptr;
    QLineEdit* search_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
};

}  // namespace wendlow
