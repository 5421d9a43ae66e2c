/*
 * Shows an alert as a modal message box and returns once exec() ends. The buttons are kept in the
 * order of their titles, because the answer names the clicked one by its index. Text fields are
 * fitted into the box's own grid layout before it is shown, and their contents are read back
 * whichever button was clicked.
 */
#include "platform/QtAlerts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace wendlow::platform {

namespace {

QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
    case AlertStyle::informational: return QMessageBox::Information;
    case AlertStyle::warning: return QMessageBox::Warning;
    case AlertStyle::critical: return QMessageBox::Critical;
    }
    return QMessageBox::Information;
}

}  // namespace

AlertAnswer QtAlerts::run(const Alert& alert) {
    QMessageBox box;
    box.setIcon(iconFor(alert.style));
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    // Left to detect the format itself, Qt would render a message that looks like markup as rich
    // text.
    box.setTextFormat(Qt::PlainText);

    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first is the default, the others sit beside it; the role only places them.
        QPushButton* b = box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (i == 0) box.setDefaultButton(b);
        buttons.append(b);
    }

    QLineEdit* field = nullptr;
    QLineEdit* second = nullptr;
    if (alert.textField) {
        field = new QLineEdit(*alert.textField, &box);
        field->setPlaceholderText(alert.textFieldPlaceholder);
        field->setMinimumWidth(260);
        QList<QLineEdit*> fields{field};
        // The second field exists only beside a first one.
        if (alert.secondTextField) {
            second = new QLineEdit(*alert.secondTextField, &box);
            second->setPlaceholderText(alert.secondTextFieldPlaceholder);
            fields.append(second);
        }
        // Below the texts, above the buttons: the button row moves down.
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        auto* row = box.findChild<QDialogButtonBox*>();
        if (grid && row) {
            // With 3 rows in the grid and two fields, the fields take rows 3 and 4 and the button
            // row moves to 5. The fields start at column 1, leaving column 0 empty beside them.
            const int last = grid->rowCount();
            grid->removeWidget(row);
            for (qsizetype i = 0; i < fields.size(); ++i)
                grid->addWidget(fields[i], last + int(i), 1, 1, grid->columnCount() - 1);
            grid->addWidget(row, last + int(fields.size()), 0, 1, grid->columnCount());
        } else if (grid) {
            for (QLineEdit* f : fields) grid->addWidget(f, grid->rowCount(), 0, 1, grid->columnCount());
        }
        field->setFocus();
    }

    box.exec();
    AlertAnswer answer;
    // The index is -1 when the box closed without one of these buttons being clicked.
    answer.button = static_cast<int>(buttons.indexOf(box.clickedButton()));
    if (field) answer.text = field->text();
    if (second) answer.secondText = second->text();
    return answer;
}

}  // namespace wendlow::platform
