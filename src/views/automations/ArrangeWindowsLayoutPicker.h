#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

namespace wendlow {

// The layout of an "Arrange windows" action: "This Space's layout" (the empty id) or one of
// the tiling manager's layouts, the user's own first. Follows the manager's list; writes
// only when the user picks.
class ArrangeWindowsLayoutPicker : public QWidget {
    Q_OBJECT
public:
    ArrangeWindowsLayoutPicker(const QString& layoutID, std::function<void(const QString&)> changed,
                               QWidget* parent = nullptr);

    QString layoutID() const { return layoutID_; }
    QComboBox* comboBox() const { return combo_; }
    // The option texts in order ("" for the separator).
    QStringList optionTitles() const;
    // Picks an option as the user does.
    void pick(int index);

private:
    void rebuild();

    QString layoutID_;
    std::function<void(const QString&)> changed_;
    QComboBox* combo_ = nullptr;
    bool rebuilding_ = false;
};

}  // namespace wendlow
