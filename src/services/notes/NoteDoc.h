#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace wendlow {

// One checklist item. Every key is required when read.
struct TodoItem {
    QUuid id = QUuid::createUuid();
    QString text;
    bool done = false;
    bool operator==(const TodoItem&) const = default;
};

// One tab of a note: rich text (our RTF, see RichTextCodec) or a checklist.
struct NoteTab {
    enum class Kind { text, todo };

    QUuid id = QUuid::createUuid();
    QString title = QStringLiteral("Note");
    QByteArray rtfData;
    Kind kind = Kind::text;
    QList<TodoItem> todos;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);
    bool operator==(const NoteTab&) const = default;
};

// One note: an ordered list of tabs plus where and how its window was last shown.
struct NoteDoc {
    QUuid id = QUuid::createUuid();
    QString title = QStringLiteral("Note");
    std::optional<QString> frameString;
    qint64 activeTab = 0;
    QList<NoteTab> tabs = {NoteTab{}};
    bool isOpen = true;
    std::optional<QDateTime> closedAt;
    bool docked = false;
    std::optional<double> nubPosY;
    std::optional<qint64> nubDisplayID;
    bool userMoved = false;

    // Holds nothing the user wrote: no checklist item, no picture and no character beyond
    // blanks and list markers in any text tab. A text tab whose data cannot be read is
    // not blank, so it is never thrown away.
    bool isBlank() const;
    // The first tab's title, else the note's own.
    QString displayTitle() const;
    // Sum of the tabs' rich-text bytes and of their checklist items (log lines).
    qint64 rtfByteCount() const;
    qint64 todoCount() const;
    bool operator==(const NoteDoc&) const = default;
};

// A tab is blank by the same rule as a note.
bool isBlankTab(const NoteTab& tab);

}  // namespace wendlow
