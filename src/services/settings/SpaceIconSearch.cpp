/*
 * Finds emojis and symbols for the words typed into an icon picker, and turns an icon back into
 * words for a screen reader. A raw query is normalised, widened through the keyword index into a
 * list of terms, and held against category names, tags, symbol names or Unicode character names.
 * Emoji results combine a hand-written catalogue with an index generated from ICU, while symbol
 * results come from SpaceIcon's catalogue. Both emoji tables are built at first use and then only
 * read, so a search leaves no state behind. The flat-list functions reuse the grouped searches and
 * drop repeats.
 */
#include "services/settings/SpaceIconSearch.h"

#include "services/core/TextCharacters.h"

#include <QSet>

#include <unicode/uchar.h>

namespace wendlow {

using namespace Qt::StringLiterals;

namespace {

// clang-format off
QList<EmojiCategory> buildCatalogue() {
    // Joined sequences carry their zero-width joiners so each shows as one picture.
    return {
        {u"Work"_s,
         {u"💼"_s, u"📊"_s, u"📈"_s, u"📉"_s, u"💻"_s, u"🖥️"_s, u"📱"_s, u"☎️"_s, u"📧"_s, u"🏢"_s, u"🗂️"_s, u"📁"_s, u"📂"_s, u"🗃️"_s, u"✏️"_s, u"📝"_s},
         {u"work"_s, u"job"_s, u"office"_s, u"business"_s, u"professional"_s, u"career"_s, u"corporate"_s}},
        {u"Creative"_s,
         {u"🎨"_s, u"✏️"_s, u"🖌️"_s, u"📷"_s, u"📸"_s, u"🎬"_s, u"🎵"_s, u"🎸"_s, u"🎹"_s, u"🎤"_s, u"🎧"_s, u"🎭"_s, u"🎪"_s, u"✂️"_s, u"🖼️"_s, u"🎞️"_s},
         {u"creative"_s, u"art"_s, u"design"_s, u"music"_s, u"photo"_s, u"video"_s, u"draw"_s, u"paint"_s}},
        {u"Communication"_s,
         {u"💬"_s, u"📞"_s, u"📧"_s, u"✉️"_s, u"📨"_s, u"📩"_s, u"🗣️"_s, u"👥"_s, u"🤝"_s, u"📢"_s, u"📣"_s, u"💌"_s, u"📮"_s, u"📯"_s, u"🔔"_s, u"🔕"_s},
         {u"chat"_s, u"message"_s, u"call"_s, u"email"_s, u"talk"_s, u"social"_s, u"contact"_s}},
        {u"Planning"_s,
         {u"📅"_s, u"📆"_s, u"🗓️"_s, u"⏰"_s, u"⏱️"_s, u"⏲️"_s, u"📝"_s, u"✅"_s, u"☑️"_s, u"📋"_s, u"🎯"_s, u"📌"_s, u"🔖"_s, u"🏷️"_s, u"✔️"_s, u"❌"_s},
         {u"calendar"_s, u"schedule"_s, u"time"_s, u"todo"_s, u"plan"_s, u"organize"_s, u"task"_s}},
        {u"Learning"_s,
         {u"📚"_s, u"📖"_s, u"📕"_s, u"📗"_s, u"📘"_s, u"📙"_s, u"🎓"_s, u"✍️"_s, u"🧠"_s, u"💡"_s, u"🔬"_s, u"🔭"_s, u"🧪"_s, u"🧬"_s, u"📐"_s, u"📏"_s},
         {u"book"_s, u"read"_s, u"study"_s, u"school"_s, u"education"_s, u"learn"_s, u"science"_s}},
        {u"Tech"_s,
         {u"💻"_s, u"🖥️"_s, u"⌨️"_s, u"🖱️"_s, u"🖨️"_s, u"💾"_s, u"💿"_s, u"📀"_s, u"🔌"_s, u"🔋"_s, u"📡"_s, u"🛰️"_s, u"🤖"_s, u"⚙️"_s, u"🔧"_s, u"🔩"_s},
         {u"computer"_s, u"tech"_s, u"code"_s, u"programming"_s, u"developer"_s, u"hardware"_s, u"software"_s}},
        {u"Entertainment"_s,
         {u"🎮"_s, u"🎲"_s, u"🎯"_s, u"🏆"_s, u"🎖️"_s, u"🥇"_s, u"🥈"_s, u"🥉"_s, u"⚽"_s, u"🏀"_s, u"🏈"_s, u"⚾"_s, u"🎾"_s, u"🎳"_s, u"🎪"_s, u"🎡"_s},
         {u"game"_s, u"gaming"_s, u"play"_s, u"fun"_s, u"sport"_s, u"win"_s, u"trophy"_s}},
        {u"Nature"_s,
         {u"🌳"_s, u"🌲"_s, u"🌴"_s, u"🌸"_s, u"🌺"_s, u"🌻"_s, u"🌹"_s, u"🌷"_s, u"🍀"_s, u"🍁"_s, u"🍂"_s, u"🌙"_s, u"⭐"_s, u"🌟"_s, u"☀️"_s, u"🌈"_s},
         {u"nature"_s, u"plant"_s, u"tree"_s, u"flower"_s, u"sun"_s, u"moon"_s, u"star"_s, u"outdoor"_s}},
        {u"Food"_s,
         {u"☕"_s, u"🍵"_s, u"🧃"_s, u"🍔"_s, u"🍕"_s, u"🍜"_s, u"🍝"_s, u"🍣"_s, u"🍱"_s, u"🍰"_s, u"🎂"_s, u"🍪"_s, u"🍩"_s, u"🍷"_s, u"🍺"_s, u"🥤"_s},
         {u"food"_s, u"drink"_s, u"coffee"_s, u"tea"_s, u"eat"_s, u"restaurant"_s, u"meal"_s}},
        {u"Travel"_s,
         {u"✈️"_s, u"🛫"_s, u"🛬"_s, u"🚗"_s, u"🚕"_s, u"🚌"_s, u"🚂"_s, u"🚀"_s, u"🛸"_s, u"🏠"_s, u"🏡"_s, u"🏢"_s, u"🏝️"_s, u"⛰️"_s, u"🗺️"_s, u"🧭"_s},
         {u"travel"_s, u"flight"_s, u"car"_s, u"transport"_s, u"vacation"_s, u"trip"_s, u"rocket"_s, u"space"_s}},
        {u"People"_s,
         {u"😀"_s, u"😊"_s, u"🥰"_s, u"😎"_s, u"🤔"_s, u"😴"_s, u"🙋"_s, u"🙋‍♂️"_s, u"🙋‍♀️"_s, u"👨‍💻"_s, u"👩‍💻"_s, u"👨‍🎨"_s, u"👩‍🎨"_s, u"👨‍🔬"_s, u"👩‍🔬"_s, u"🧑‍💼"_s},
         {u"person"_s, u"face"_s, u"emoji"_s, u"people"_s, u"user"_s, u"happy"_s, u"smile"_s}},
        {u"Animals"_s,
         {u"🐶"_s, u"🐱"_s, u"🐭"_s, u"🐹"_s, u"🐰"_s, u"🦊"_s, u"🐻"_s, u"🐼"_s, u"🐨"_s, u"🦁"_s, u"🐯"_s, u"🐸"_s, u"🐵"_s, u"🦄"_s, u"🐝"_s, u"🦋"_s},
         {u"animal"_s, u"pet"_s, u"dog"_s, u"cat"_s, u"cute"_s, u"wildlife"_s}},
        {u"Weather"_s,
         {u"☀️"_s, u"🌤️"_s, u"⛅"_s, u"🌦️"_s, u"🌧️"_s, u"⛈️"_s, u"🌩️"_s, u"❄️"_s, u"🌨️"_s, u"💨"_s, u"🌪️"_s, u"🌫️"_s, u"☔"_s, u"⚡"_s, u"🌡️"_s, u"🔥"_s},
         {u"weather"_s, u"sun"_s, u"rain"_s, u"snow"_s, u"storm"_s, u"cloud"_s, u"hot"_s, u"cold"_s}},
        {u"Symbols"_s,
         {u"❤️"_s, u"🧡"_s, u"💛"_s, u"💚"_s, u"💙"_s, u"💜"_s, u"⚡"_s, u"🔥"_s, u"💎"_s, u"🎁"_s, u"🔔"_s, u"⚙️"_s, u"🔑"_s, u"🔒"_s, u"💯"_s, u"✨"_s},
         {u"heart"_s, u"love"_s, u"symbol"_s, u"star"_s, u"fire"_s, u"gift"_s, u"key"_s, u"lock"_s}},
        {u"Flags"_s,
         {u"🏁"_s, u"🚩"_s, u"🎌"_s, u"🏴"_s, u"🏳️"_s, u"🏳️‍🌈"_s, u"🇺🇸"_s, u"🇬🇧"_s, u"🇩🇪"_s, u"🇫🇷"_s, u"🇯🇵"_s, u"🇨🇳"_s, u"🇰🇷"_s, u"🇪🇸"_s, u"🇮🇹"_s, u"🇧🇷"_s},
         {u"flag"_s, u"country"_s, u"nation"_s, u"finish"_s, u"goal"_s}},
    };
}
// clang-format on

}  // namespace

// Scans 1,824 code points in six ranges. The ranges ascend and do not overlap, so the index needs
// neither sorting nor a check for duplicates.
QList<EmojiName> buildEmojiNameIndex() {
    static constexpr std::pair<UChar32, UChar32> kRanges[] = {
        {0x2600, 0x27BF}, {0x1F300, 0x1F5FF}, {0x1F600, 0x1F64F},
        {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    };
    QList<EmojiName> index;
    char buffer[256];
    for (const auto& [first, last] : kRanges) {
        for (UChar32 c = first; c <= last; ++c) {
            // The property holds for characters drawn as a picture without a selector. U+2600, a
            // sun shown as text by default, is skipped, and so are unassigned code points.
            if (!u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) continue;
            // ICU functions return at once when handed a failed status, so it has to start afresh
            // for each character; a single status outside the loop would let one failure suppress
            // the names after it.
            UErrorCode error = U_ZERO_ERROR;
            const int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &error);
            // A code point without a name yields length 0, and a name too long for the buffer sets
            // an error. Both are left out rather than indexed with partial text.
            if (U_FAILURE(error) || length <= 0) continue;
            const char32_t scalar = static_cast<char32_t>(c);
            index.append({QString::fromUcs4(&scalar, 1), QString::fromLatin1(buffer, length).toLower()});
        }
    }
    return index;
}

// Goes scalar by scalar, so a joined sequence reads as its parts: man, joiner and laptop give "man
// personal computer".
QString emojiWords(const QString& emoji) {
    QStringList words;
    QString flagLetters;
    char buffer[256];
    for (const char32_t scalar : emoji.toUcs4()) {
        // Joiners and presentation selectors say nothing of their own.
        if (scalar == 0x200D || scalar == 0xFE0E || scalar == 0xFE0F) continue;
        // Regional indicators are the letters A to Z moved to U+1F1E6. U+1F1FA lies 20 above that
        // and becomes U, U+1F1F8 lies 18 above and becomes S. They are collected across the loop
        // because a flag needs its two letters together.
        if (scalar >= 0x1F1E6 && scalar <= 0x1F1FF) {
            flagLetters.append(QChar(char16_t(u'A' + (scalar - 0x1F1E6))));
            continue;
        }
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length = u_charName(UChar32(scalar), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &error);
        if (U_SUCCESS(error) && length > 0) words.append(QString::fromLatin1(buffer, length).toLower());
    }
    if (!flagLetters.isEmpty()) words.append(QStringLiteral("flag ") + flagLetters);
    return words.isEmpty() ? emoji : words.join(QLatin1Char(' '));
}

QString symbolWords(const QString& symbol, const QStringList& tags) {
    QStringList words;
    for (const QString& part : symbol.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("fill")) continue;
        // A name of run-together words is split where its tags say the words are.
        QStringList split;
        QString rest = part;
        // Each round cuts off the first tag, in list order, that begins the remaining text,
        // without backtracking: "laptopcomputer" loses "laptop", then "computer". Empty tags are
        // passed over because they would match forever without shortening the text.
        for (bool found = true; found && !rest.isEmpty();) {
            found = false;
            for (const QString& tag : tags)
                if (!tag.isEmpty() && rest.startsWith(tag)) {
                    split.append(tag);
                    rest = rest.mid(tag.size());
                    found = true;
                    break;
                }
        }
        // The split counts only when tags cover the whole part. With just the tag "computer",
        // "computers" leaves "s", so the part stays as it is and no fragment is read out.
        if (rest.isEmpty() && split.size() > 1) words.append(split);
        else words.append(part);
    }
    // A symbol named just "fill" leaves no words, so its own name is returned.
    return words.isEmpty() ? symbol : words.join(QLatin1Char(' '));
}

namespace {

// Line breaks are not in the space separator category and so are not blanks, while a no-break
// space is.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// Literal, case-insensitive containment; an empty term is in nothing.
bool containsTerm(const QString& text, const QString& term) {
    // QString::contains reports an empty text as found, so without the first test an empty term
    // would match everything.
    return !term.isEmpty() && text.contains(term, Qt::CaseInsensitive);
}

bool anyContains(const QString& text, const QStringList& terms) {
    for (const QString& term : terms)
        if (containsTerm(text, term)) return true;
    return false;
}

bool anyContains(const QStringList& texts, const QStringList& terms) {
    for (const QString& text : texts)
        if (anyContains(text, terms)) return true;
    return false;
}

}  // namespace

const QList<EmojiCategory>& emojiCatalogue() {
    // C++ initialises a local static once even when several threads arrive together, and the list
    // is const afterwards, so callers can share the reference.
    static const QList<EmojiCategory> catalogue = buildCatalogue();
    return catalogue;
}

const QList<EmojiName>& emojiNameIndex() {
    static const QList<EmojiName> index = buildEmojiNameIndex();
    return index;
}

QString normalizedIconQuery(const QString& query) {
    // Lower-casing can change the length of a text, so the trim positions are taken from the
    // lowered copy.
    const QString lower = query.toLower();
    qsizetype begin = 0;
    qsizetype end = lower.size();
    while (begin < end && isBlank(lower.at(begin))) ++begin;
    while (end > begin && isBlank(lower.at(end - 1))) --end;
    return lower.mid(begin, end - begin);
}

QStringList expandedSearchTerms(const QString& normalizedQuery) {
    const QHash<QString, QStringList>& keywords = SpaceIcon::keywordIndex();
    // A query of several words enters as one phrase. "red heart" is searched as it stands, and
    // "red" or "heart" alone becomes a term only if a keyword's related words bring it in.
    QStringList terms{normalizedQuery};
    for (const QString& word : normalizedQuery.split(u' ', Qt::SkipEmptyParts)) {
        const auto related = keywords.constFind(word.toLower());
        if (related != keywords.cend()) terms += *related;
    }
    // The loop above has cut the query at its spaces, so only this lookup can reach a keyword that
    // contains one. For a one-word keyword it adds the same related words a second time, which the
    // searches tolerate.
    const auto whole = keywords.constFind(normalizedQuery);
    if (whole != keywords.cend()) terms += *whole;
    return terms;
}

QStringList emojiNameMatches(const QString& query) {
    const QString q = normalizedIconQuery(query);
    // Returning here also spares building the name index until a longer query arrives.
    if (characterCount(q) < 2) return {};
    const QStringList terms = expandedSearchTerms(q);
    QStringList longTerms;
    QSet<QString> shortTerms;
    for (const QString& term : terms) {
        if (term.isEmpty()) continue;
        // As a term, "car" finds names with the word "car" but not "card index", while "card" may
        // match anywhere in a name. The set lookup is case-sensitive, so short related words must
        // be lower case like the indexed names.
        if (characterCount(term) > 3)
            longTerms.append(term);
        else
            shortTerms.insert(term);
    }
    QStringList matches;
    for (const EmojiName& entry : emojiNameIndex()) {
        bool match = anyContains(entry.name, longTerms);
        if (!match && !shortTerms.isEmpty()) {
            for (const QString& word : entry.name.split(u' ', Qt::SkipEmptyParts))
                if (shortTerms.contains(word)) { match = true; break; }
        }
        if (match) matches.append(entry.emoji);
    }
    return matches;
}

QList<EmojiCategory> emojiCategories(const QString& matching) {
    if (matching.isEmpty()) return emojiCatalogue();
    const QStringList terms = expandedSearchTerms(normalizedIconQuery(matching));
    QList<EmojiCategory> kept;
    QSet<QString> shown;
    for (const EmojiCategory& entry : emojiCatalogue()) {
        // Terms also match inside a tag: "car" keeps Travel through its tag "car" and Work through
        // "career". A kept category comes with its full set of emojis.
        if (!anyContains(entry.category, terms) && !anyContains(entry.tags, terms)) continue;
        kept.append(entry);
        for (const QString& emoji : entry.emojis) shown.insert(emoji);
    }
    QStringList rest;
    // The raw query is passed on because emojiNameMatches normalises it itself. Emojis already
    // present in a kept category are left out so the extra entry does not repeat them.
    for (const QString& emoji : emojiNameMatches(matching))
        if (!shown.contains(emoji)) rest.append(emoji);
    if (!rest.isEmpty()) kept.append({u"Matching names"_s, rest, {}});
    return kept;
}

// The catalogue lists some emojis under two categories, such as 💻 in Work and Tech. The first
// place wins, so the flat list follows category order.
QStringList emojiIcons(const QString& matching) {
    QStringList icons;
    QSet<QString> seen;
    const auto add = [&](const QString& emoji) {
        if (!seen.contains(emoji)) {
            seen.insert(emoji);
            icons.append(emoji);
        }
    };
    for (const EmojiCategory& entry : emojiCategories(matching))
        for (const QString& emoji : entry.emojis) add(emoji);
    for (const QString& emoji : emojiNameMatches(matching)) add(emoji);
    return icons;
}

QList<SpaceIcon::Category> symbolIcons(const QString& matching) {
    if (matching.isEmpty()) return SpaceIcon::categories();
    const QStringList terms = expandedSearchTerms(normalizedIconQuery(matching));
    QList<SpaceIcon::Category> kept;
    for (const SpaceIcon::Category& category : SpaceIcon::categories()) {
        // A match on the category name bypasses the icon filter below, so icons that match nothing
        // themselves are included. Unlike emoji categories, these have no tags of their own to
        // test.
        if (anyContains(category.first, terms)) {
            kept.append(category);
            continue;
        }
        QList<SpaceIcon> icons;
        for (const SpaceIcon& icon : category.second)
            if (anyContains(icon.symbol, terms) || anyContains(icon.tags, terms)) icons.append(icon);
        // The filtered copy keeps the category's name and icon order, and an empty one is dropped
        // so that no heading appears without icons.
        if (!icons.isEmpty()) kept.append({category.first, icons});
    }
    return kept;
}

QStringList symbolNames(const QString& matching) {
    QStringList names;
    QSet<QString> seen;
    // A symbol listed in more than one category keeps its first position.
    for (const SpaceIcon::Category& category : symbolIcons(matching))
        for (const SpaceIcon& icon : category.second)
            if (!seen.contains(icon.symbol)) {
                seen.insert(icon.symbol);
                names.append(icon.symbol);
            }
    return names;
}

}  // namespace wendlow
