#pragma once

#include "services/settings/SpaceIcon.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace wendlow {

// One entry of the built-in emoji catalogue, or the trailing "Matching names" entry of a search.
struct EmojiCategory {
    QString category;
    QStringList emojis;
    QStringList tags;

    bool operator==(const EmojiCategory&) const = default;
};

// An emoji of the name index with its Unicode character name in lower case.
struct EmojiName {
    QString emoji;
    QString name;
};

// The 15 built-in emoji categories of 16 emojis each, in picker order. Built once, on first
// use, and safe to read from any thread.
const QList<EmojiCategory>& emojiCatalogue();

// Every emoji-presentation scalar of the emoji blocks that has a Unicode name, in scalar order.
// Built once, on the first name search, and safe to read from any thread afterwards.
const QList<EmojiName>& emojiNameIndex();
// Builds the name index afresh from the Unicode character database (what the first name
// search does once).
QList<EmojiName> buildEmojiNameIndex();

// The words that say what an emoji or a symbol shows, for a screen reader: an emoji's Unicode
// names ("grinning face", "flag US"), a symbol's name in words ("paintbrush" for
// "paintbrush.fill", "laptop computer" for "laptopcomputer" with its tags "laptop" and
// "computer"). Never empty for a non-empty icon.
QString emojiWords(const QString& emoji);
QString symbolWords(const QString& symbol, const QStringList& tags = {});

// Lower-cases a typed query and trims blanks (space separators and tab) from both ends.
QString normalizedIconQuery(const QString& query);

// The words a normalised query searches for: the query itself, then the related words of each
// of its space-separated words that is a keyword, then those of the whole query when it is one.
// Terms may repeat.
QStringList expandedSearchTerms(const QString& normalizedQuery);

// Emojis of the name index whose names match the query (at least 2 characters): a term longer
// than 3 characters anywhere in the name, a shorter one only as a whole word of it.
QStringList emojiNameMatches(const QString& query);

// The catalogue filtered by the query (the whole catalogue for an empty one), followed by a
// "Matching names" entry with the name matches not already shown, when there are any.
QList<EmojiCategory> emojiCategories(const QString& matching);
// One flat list of the emojis for the query, each once, for the switcher's icon grid.
QStringList emojiIcons(const QString& matching);

// The symbol catalogue filtered by the query: a category whose name matches comes whole,
// others keep only their matching icons or are dropped.
QList<SpaceIcon::Category> symbolIcons(const QString& matching);
// One flat list of the symbol names for the query, each once.
QStringList symbolNames(const QString& matching);

}  // namespace wendlow
