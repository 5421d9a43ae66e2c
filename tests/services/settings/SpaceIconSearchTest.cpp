/*
 * Exercises icon search over two sources: a catalogue of emoji categories with an index of emoji
 * names, and categories of named symbols. A query is trimmed and lower-cased, expanded with
 * related words, then matched against categories and names; the tests check these stages
 * separately and through the combined results. The last test covers the reverse direction, turning
 * an icon into words. Small helpers flatten results into name lists or look up one category.
 */
#include "services/settings/SpaceIconSearch.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

QStringList categoryNames(const QList<EmojiCategory>& list) {
    QStringList names;
    for (const EmojiCategory& c : list) names << c.category;
    return names;
}

QStringList symbolCategoryNames(const QList<SpaceIcon::Category>& list) {
    QStringList names;
    for (const auto& c : list) names << c.first;
    return names;
}

// Returns a pointer into the list, or null when no category has that name. The list must outlive
// the pointer, so callers keep the search result in a named variable instead of passing a
// temporary.
const EmojiCategory* find(const QList<EmojiCategory>& list, const QString& name) {
    for (const EmojiCategory& c : list)
        if (c.category == name) return &c;
    return nullptr;
}

// A set drops duplicates, so a smaller size than the list means something occurred twice.
bool hasRepeats(const QStringList& list) { return QSet<QString>(list.begin(), list.end()).size() != list.size(); }

// Scalars above U+FFFF become two UTF-16 units, which a single QChar could not hold.
QString emoji(char32_t scalar) { return QString::fromUcs4(&scalar, 1); }

TEST(SpaceIconSearchTest, CatalogueHoldsFifteenCategoriesOfSixteen) {
    const auto& catalogue = emojiCatalogue();
    // The size is asserted first because first(), last() and the fixed indexes below need a filled
    // list.
    ASSERT_EQ(catalogue.size(), 15);
    EXPECT_EQ(catalogue.first().category, "Work");
    EXPECT_EQ(catalogue.last().category, "Flags");
    for (const EmojiCategory& c : catalogue) {
        EXPECT_EQ(c.emojis.size(), 16) << c.category.toStdString();
        EXPECT_GE(c.tags.size(), 5);
    }
    // Joined sequences are kept whole, variation selectors included.
    EXPECT_EQ(catalogue[10].emojis[9], QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB"));
    EXPECT_EQ(catalogue[0].emojis[5], QString::fromUtf8("\xF0\x9F\x96\xA5\xEF\xB8\x8F"));
}

TEST(SpaceIconSearchTest, NameIndexCoversEmojiPresentationScalarsInOrder) {
    const auto& index = emojiNameIndex();
    ASSERT_FALSE(index.isEmpty());
    EXPECT_LT(index.size(), 1824);
    // Set only when the scalar is met with the right name, so the check after the loop catches a
    // missing entry as well as a wrong name.
    bool grinning = false;
    char32_t previous = 0;
    for (const EmojiName& entry : index) {
        // An entry with no emoji yields 0, which fails the comparison with previous even on the
        // first pass.
        const char32_t scalar = entry.emoji.toUcs4().value(0);
        // Strictly rising order also rules out two entries for the same scalar.
        EXPECT_GT(scalar, previous);
        previous = scalar;
        EXPECT_EQ(entry.name, entry.name.toLower());
        if (scalar == 0x1F600) grinning = entry.name == "grinning face";
    }
    EXPECT_TRUE(grinning);
    // Text-presentation characters such as the black sun (U+2600) are left out.
    for (const EmojiName& entry : index) EXPECT_NE(entry.emoji, emoji(0x2600));
}

TEST(SpaceIconSearchTest, NormalisingAndTerms) {
    // The tab, the blanks and the no-break space at the ends go, while the space between the words
    // stays.
    EXPECT_EQ(normalizedIconQuery(u"  \tHome Office\u00A0"_qs), "home office");
    EXPECT_EQ(normalizedIconQuery("\n fire"), "\n fire");  // only blanks are trimmed
    const QStringList home = expandedSearchTerms("home");
    ASSERT_GE(home.size(), 3);
    EXPECT_EQ(home[0], "home");
    // The word and the whole query both expand, so the related words repeat.
    EXPECT_EQ(home.count("house"), 2);
    // The whole query comes first with its double space intact. Next is "house", reached from the
    // word "home"; "my" adds nothing before it.
    EXPECT_EQ(expandedSearchTerms("my  home").mid(0, 2), (QStringList{"my  home", "house"}));
    EXPECT_EQ(expandedSearchTerms("zzz"), QStringList{"zzz"});
}

TEST(SpaceIconSearchTest, EmptyAndBlankQueries) {
    // An empty query means no filter and returns everything. A query of blanks is different: it
    // finds nothing, even though trimming leaves it empty too, so the two must be told apart
    // before trimming.
    EXPECT_EQ(emojiCategories(""), emojiCatalogue());
    EXPECT_EQ(symbolIcons("").size(), SpaceIcon::categories().size());
    EXPECT_EQ(emojiIcons("").size(), 227);  // the catalogue's 240 emojis, each once
    for (const char* blank : {" ", "   ", "\t"}) {
        EXPECT_TRUE(emojiCategories(blank).isEmpty()) << blank;
        EXPECT_TRUE(emojiIcons(blank).isEmpty());
        EXPECT_TRUE(symbolIcons(blank).isEmpty());
        EXPECT_TRUE(symbolNames(blank).isEmpty());
        EXPECT_TRUE(emojiNameMatches(blank).isEmpty());
    }
}

TEST(SpaceIconSearchTest, OneLetterSelectsCategoriesButNeverNames) {
    // One letter is enough to select a category but too short for names, so no "Matching names"
    // group appears. Two letters, as in "ox", do search names.
    const QList<EmojiCategory> result = emojiCategories("w");
    EXPECT_TRUE(categoryNames(result).contains("Work"));
    EXPECT_TRUE(categoryNames(result).contains("Weather"));
    EXPECT_FALSE(categoryNames(result).contains("Matching names"));
    EXPECT_TRUE(emojiNameMatches("w").isEmpty());
    EXPECT_FALSE(emojiNameMatches("ox").isEmpty());
}

TEST(SpaceIconSearchTest, FireKeepsSymbolsWholeAndAddsOtherNames) {
    const QList<EmojiCategory> result = emojiCategories("fire");
    const EmojiCategory* symbols = find(result, "Symbols");
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->emojis.size(), 16);
    const EmojiCategory* names = find(result, "Matching names");
    ASSERT_NE(names, nullptr);
    // Name matches form an extra category at the end, without tags of its own.
    EXPECT_EQ(result.last().category, "Matching names");
    EXPECT_TRUE(names->tags.isEmpty());
    const QString fire = emoji(0x1F525);
    // Fire itself already comes with a selected category, so the names group leaves it out. That
    // keeps it to one occurrence in the flat list below.
    EXPECT_FALSE(names->emojis.contains(fire));
    EXPECT_TRUE(names->emojis.contains(emoji(0x1F692)));  // fire engine
    EXPECT_TRUE(names->emojis.contains(emoji(0x1F386)));  // fireworks
    // Capitals and the trailing blank are normalised away, so this is the same search as "fire".
    const QStringList flat = emojiIcons("FIRE ");
    EXPECT_FALSE(hasRepeats(flat));
    EXPECT_EQ(flat.count(fire), 1);
    EXPECT_TRUE(symbolNames("fire").contains("flame.fill"));
}

TEST(SpaceIconSearchTest, ShortTermsMatchWholeWordsLongTermsAnywhere) {
    // Three letters still need a whole word, while the four of "card" match inside "cards".
    const QStringList car = emojiNameMatches("car");
    EXPECT_TRUE(car.contains(emoji(0x1F693)));    // police car
    EXPECT_FALSE(car.contains(emoji(0x1F3B4)));   // flower playing cards: "cards" is not "car"
    EXPECT_TRUE(emojiNameMatches("card").contains(emoji(0x1F3B4)));
    EXPECT_TRUE(emojiNameMatches("ox").contains(emoji(0x1F402)));
    EXPECT_FALSE(emojiNameMatches("ox").contains(emoji(0x1F98A)));  // fox face
}

TEST(SpaceIconSearchTest, KeywordExpansionAndCategoryNames) {
    // "home" reaches "house" through the keyword map, in symbols and in emoji names.
    const QStringList names = symbolNames("home");
    EXPECT_TRUE(names.contains("house.fill"));
    EXPECT_TRUE(emojiNameMatches("home").contains(emoji(0x1F3E0)));  // house building
    // A category whose name matches comes whole, even if none of its icons match alone.
    const auto& all = SpaceIcon::categories();
    // Looked up in the full list to get the unfiltered icon count that the search result is
    // compared with.
    const auto arrows = std::find_if(all.begin(), all.end(), [](const auto& c) { return c.first == "Arrows"; });
    ASSERT_NE(arrows, all.end());
    const QList<SpaceIcon::Category> result = symbolIcons("arrows");
    // Without this check the loop below would pass without comparing anything if the category were
    // absent.
    ASSERT_TRUE(symbolCategoryNames(result).contains("Arrows"));
    for (const auto& c : result) {
        if (c.first == "Arrows") { EXPECT_EQ(c.second.size(), arrows->second.size()); }
    }
    // Each name once even when several categories hold it; repeated terms change nothing.
    EXPECT_FALSE(hasRepeats(symbolNames("computer")));
    EXPECT_EQ(emojiIcons("home"), emojiIcons("home  "));
}

TEST(SpaceIconWords, IconsAreSaidInWords) {
    const struct {
        QString icon;
        bool emoji;
        QString words;
        // The default lets rows without tags leave them out; they are used for symbols only. Tags
        // decide how a run-together name splits: "laptop" and "computer" together make up
        // "laptopcomputer" and give two words, but with "laptop" and "work" the name stays whole.
        // Dots become spaces, and a "fill" ending is dropped.
        QStringList tags = {};
    } cases[] = {
        {u"💼"_qs, true, "briefcase"},
        {u"😀"_qs, true, "grinning face"},
        {u"🇺🇸"_qs, true, "flag US"},
        {u"🏳️‍🌈"_qs, true, "waving white flag rainbow"},
        {"paintbrush.fill", false, "paintbrush"},
        {"display.2", false, "display 2"},
        {"star", false, "star"},
        {"laptopcomputer", false, "laptop computer", {"laptop", "computer", "mac"}},
        {"laptopcomputer", false, "laptopcomputer", {"laptop", "work"}},
    };
    // The emoji flag picks the function under test, as joined emojis and flags need different
    // handling from dotted symbol names.
    for (const auto& c : cases)
        EXPECT_EQ(c.emoji ? emojiWords(c.icon) : symbolWords(c.icon, c.tags), c.words) << c.icon.toStdString();
}

}  // namespace
