/*
 * Shows a list of desktops with an editable name for each, and hands the names to a callback. The
 * constructor fills namesByUUID_ with the suggestions and builds one row per item; typing in a row
 * updates its entry. Saving, by button or by Return, passes the whole map to onSave, while
 * declining calls onNotNow without it. The view neither stores names nor closes itself: both are
 * left to the callbacks.
 */
#include "views/recovery/LegacyDesktopNameRecoveryView.h"

#include "platform/SystemFont.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Starts from the label's own font, so the family stays as it was and just size and weight change.
QLabel* text(const QString& content, int pointSize, QFont::Weight weight, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    QFont font = label->font();
    platform::setLayoutPointSize(font, pointSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

// Borrows the palette's placeholder colour instead of a fixed grey, so the text suits the colours
// in use when the label is made.
void makeSecondary(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
}

QFrame* sunkenDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// The first display goes unnamed: display 1, desktop 3 gives "Desktop 3", while display 2, desktop
// 1 gives "Display 2 · Desktop 1".
QString LegacyDesktopNameRecoveryView::rowTitle(const Item& item) {
    if (item.displayIndex == 1) return QStringLiteral("Desktop %1").arg(item.indexOnDisplay);
    return QStringLiteral("Display %1 · Desktop %2").arg(item.displayIndex).arg(item.indexOnDisplay);
}

QString LegacyDesktopNameRecoveryView::sourceHint(Item::Source source) {
    // There is no default case, so a compiler that checks enum switches can point out a source
    // added later. The none case leaves the switch for the text below.
    switch (source) {
    case Item::Source::stableUUID:
        return QStringLiteral("Already stored by stable desktop identity");
    case Item::Source::position:
        return QStringLiteral("Suggested from saved display position");
    case Item::Source::managedSpaceID:
        return QStringLiteral("Suggested from an old space ID — please check");
    case Item::Source::none:
        break;
    }
    return QStringLiteral("No reliable suggestion — enter a name if needed");
}

LegacyDesktopNameRecoveryView::LegacyDesktopNameRecoveryView(const QList<Item>& items, QWidget* parent)
    : QWidget(parent), items_(items) {
    // Filled before any editing, so saving also hands over the rows the user did not touch.
    for (const Item& item : items_) namesByUUID_.insert(item.uuid, item.suggestedName);
    setMinimumSize(580, 420);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(24, 24, 24, 16);
    header->setSpacing(8);
    header->addWidget(text(QStringLiteral("Review desktop names"), 22, QFont::Bold, this));
    QLabel* intro = text(QStringLiteral("Older Wendlow versions saved some names using identifiers that the desktop can change "
                                        "after a restart. Review the complete desktop list, then save the names to each "
                                        "desktop’s stable identity."),
                         13, QFont::Normal, this);
    QLabel* note = text(QStringLiteral("Duplicate names are allowed. Leave a field empty if that desktop should have no "
                                       "custom name."),
                        12, QFont::Normal, this);
    for (QLabel* label : {intro, note}) {
        label->setWordWrap(true);
        makeSecondary(label);
        header->addWidget(label);
    }
    root->addLayout(header);
    root->addWidget(sunkenDivider(this));

    auto* scroll = new QScrollArea(this);
    // Lets the list follow the width of the scroll area, so the name fields stretch with the
    // window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 18, 0, 18);
    rows->setSpacing(12);
    for (const Item& item : items_) {
        auto* row = new QVBoxLayout;
        row->setContentsMargins(24, 0, 24, 0);
        row->setSpacing(5);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        titleLine->addWidget(text(rowTitle(item), 13, QFont::DemiBold, list), 0, Qt::AlignBaseline);
        QLabel* hint = text(sourceHint(item.source), 11, QFont::Normal, list);
        QPalette palette = hint->palette();
        // The colour shows how far to rely on the name: green for a stable identity, muted for a
        // saved position. The default covers managedSpaceID and none, which ask the user to check
        // or type, in orange.
        switch (item.source) {
        case Item::Source::stableUUID:
            palette.setColor(QPalette::WindowText, QColor(0x34, 0xC7, 0x59));
            break;
        case Item::Source::position:
            palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
            break;
        default:
            palette.setColor(QPalette::WindowText, QColor(0xFF, 0x95, 0x00));
            break;
        }
        hint->setPalette(palette);
        titleLine->addWidget(hint, 0, Qt::AlignBaseline);
        titleLine->addStretch(1);
        row->addLayout(titleLine);

        auto* field = new QLineEdit(item.suggestedName, list);
        field->setPlaceholderText(QStringLiteral("No custom name"));
        // Copied by value for the closure below, which outlives this turn of the loop.
        const QString uuid = item.uuid;
        // textEdited fires for the user's typing but not for setText, so code that fills a field
        // through nameField leaves the map unchanged. A cleared field is kept as an empty string
        // rather than removed, so the callback can tell that the desktop should have no name.
        connect(field, &QLineEdit::textEdited, this, [this, uuid](const QString& name) { namesByUUID_.insert(uuid, name); });
        fields_.insert(uuid, field);
        row->addWidget(field);
        rows->addLayout(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch(1);
    scroll->setWidget(list);
    root->addWidget(scroll, 1);
    root->addWidget(sunkenDivider(this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 20, 20);
    auto* notNow = new QPushButton(QStringLiteral("Not now"), this);
    auto* save = new QPushButton(QStringLiteral("Save stable mappings"), this);
    save->setDefault(true);
    buttons->addWidget(notNow);
    buttons->addStretch(1);
    buttons->addWidget(save);
    root->addLayout(buttons);

    connect(notNow, &QPushButton::clicked, this, &LegacyDesktopNameRecoveryView::notNow);
    connect(save, &QPushButton::clicked, this, &LegacyDesktopNameRecoveryView::save);
}

// Names go out as typed, with no trimming or check for duplicates. Without a callback nothing
// happens.
void LegacyDesktopNameRecoveryView::save() {
    if (onSave) onSave(namesByUUID_);
}

void LegacyDesktopNameRecoveryView::notNow() {
    if (onNotNow) onNotNow();
}

// The text fields and buttons pass Return and Escape on, so they arrive here wherever the
// focus is.
void LegacyDesktopNameRecoveryView::keyPressEvent(QKeyEvent* event) {
    // The handled keys return without calling the base class, so the event stays accepted and goes
    // no further. Other keys reach QWidget, which ignores them and lets the parent have them.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        save();
        return;
    case Qt::Key_Escape:
        notNow();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Gives null for a UUID that has no row, so callers must check the result.
QLineEdit* LegacyDesktopNameRecoveryView::nameField(const QString& uuid) const { return fields_.value(uuid); }

}  // namespace wendlow

#include "moc_LegacyDesktopNameRecoveryView.cpp"
