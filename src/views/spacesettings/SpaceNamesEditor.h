#pragma once

#include <QMap>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace wendlow {

class SpaceNameRow;

// The list of "Your Spaces": one name row per Space the tracker knows, under a header per
// display when there are two or more, Return moving on to the next Space's name, and
// "Reset Names" behind a confirmation. Rows are kept per Space ID while their Space stays.
class SpaceNamesEditor : public QWidget {
    Q_OBJECT
public:
    explicit SpaceNamesEditor(QWidget* parent = nullptr);

    // The name field to give the keyboard: none clears the focus of every name field.
    void setFocusedSpaceID(std::optional<qint64> spaceID);
    std::optional<qint64> focusedSpaceID() const;
    // Return in a row: the next Space's field, or none after the last.
    void submitted(qint64 spaceID);

    // The confirmation's "Reset": drops every stored name and reloads the rows.
    void resetAllNames();
    // Asks through an alert, then resets on "Reset".
    void confirmReset();

    QList<SpaceNameRow*> rows() const;
    SpaceNameRow* row(qint64 spaceID) const { return rows_.value(spaceID); }
    // The display headers shown, top to bottom ("Display 1", …).
    QStringList displayHeaders() const;
    QWidget* resetButton() const { return resetButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // Puts the rows' controls in the Tab order as the rows are drawn, the reset button last.
    void orderTabStops();

    QVBoxLayout* list_;
    QWidget* resetButton_;
    QMap<qint64, SpaceNameRow*> rows_;
    QList<QWidget*> headers_;
};

}  // namespace wendlow
