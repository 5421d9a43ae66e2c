/*
 * Checks the icon catalogue and the keyword table of SpaceIcon as plain data. One test walks the
 * categories in list order and counts symbols and tags, the next compares chosen rows in full, and
 * the last goes through the keyword entries and looks each one up in the index. The two helpers
 * hold no state and the tests only read, so no test depends on another having run.
 */
#include "services/settings/SpaceIcon.h"

#include <QSet>

#include <gtest/gtest.h>

using wendlow::SpaceIcon;

namespace WENDLOW_UNIT {

// Takes the first icon in the named category that has the symbol. The category is needed because a
// symbol can occur in two of them with different tags: "heart.fill" has five tags under both
// Social and Health, but not the same five. Without a match the list is empty, which equals no row
// of the table below.
QStringList tagsOf(const QString& category, const QString& symbol) {
    for (const auto& [name, icons] : SpaceIcon::categories())
        if (name == category)
            for (const SpaceIcon& icon : icons)
                if (icon.symbol == symbol) return icon.tags;
    return {};
}

// Fails an empty string, one with a capital, and one with white space at either end. Inner spaces
// pass, so "apple music" is a valid tag.
bool isLowerCase(const QString& s) { return !s.isEmpty() && s == s.toLower() && s.trimmed() == s; }

TEST(SpaceIconTest, CatalogueShape) {
    const auto& categories = SpaceIcon::categories();
    struct Expected {
        const char* name;
        int count;
    };
    const Expected expected[] = {
        {"Work", 10}, {"Code", 10}, {"Communication", 8}, {"Creative", 10}, {"Music", 10}, {"Social", 9},
        {"Reading", 9}, {"Web", 10}, {"Gaming", 9}, {"Finance", 10}, {"Health", 10}, {"Travel", 10},
        {"Space", 10}, {"Home", 10}, {"Security", 8}, {"Arrows", 7},
    };
    // Stops the test here on a wrong count, because the loop below indexes both lists up to 15.
    ASSERT_EQ(categories.size(), 16);
    QHash<QString, int> occurrences;
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(categories[i].first, expected[i].name);
        EXPECT_EQ(categories[i].second.size(), expected[i].count) << expected[i].name;
        QSet<QString> inCategory;
        for (const SpaceIcon& icon : categories[i].second) {
            ++total;
            ++occurrences[icon.symbol];
            // The occurrence count further down can't tell two uses in one category from one use
            // in each of two, so repeats inside a category are caught here.
            EXPECT_FALSE(inCategory.contains(icon.symbol)) << icon.symbol.toStdString();
            inCategory.insert(icon.symbol);
            EXPECT_GE(icon.tags.size(), 4) << icon.symbol.toStdString();
            EXPECT_LE(icon.tags.size(), 10) << icon.symbol.toStdString();
            for (const QString& tag : icon.tags) EXPECT_TRUE(isLowerCase(tag)) << tag.toStdString();
        }
    }
    // The expected counts above add up to 150. With three symbols listed twice, that leaves 147
    // different ones, so an added icon changes both the table and this number.
    EXPECT_EQ(total, 150);
    for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it) {
        const bool twice = it.key() == "heart.fill" || it.key() == "star.fill" || it.key() == "key.fill";
        EXPECT_EQ(it.value(), twice ? 2 : 1) << it.key().toStdString();
    }
    EXPECT_EQ(categories.front().second.front().symbol, "briefcase.fill");
    EXPECT_EQ(categories.back().second.back().symbol, "paperplane.fill");
}

TEST(SpaceIconTest, FixedRowsKeepTheirTagsInOrder) {
    struct Row {
        const char* category;
        const char* symbol;
        QStringList tags;
    };
    const Row rows[] = {
        {"Work", "briefcase.fill", {"work", "job", "business", "office", "career", "professional", "corporate", "portfolio"}},
        {"Code", "chevron.left.forwardslash.chevron.right", {"code", "programming", "developer", "html", "web", "coding", "software", "engineer", "vscode", "script"}},
        {"Communication", "video.fill", {"video", "call", "facetime", "zoom", "meeting", "camera", "teams", "conference", "webinar"}},
        {"Music", "music.note", {"music", "song", "audio", "sound", "note", "spotify", "apple music", "listen", "tune"}},
        {"Social", "heart.fill", {"heart", "love", "like", "favorite", "health"}},
        {"Health", "heart.fill", {"heart", "health", "love", "cardio", "life"}},
        {"Web", "magnifyingglass", {"search", "find", "google", "lookup", "magnify"}},
        {"Gaming", "dice.fill", {"dice", "game", "random", "chance", "board game"}},
        {"Finance", "creditcard.fill", {"credit card", "payment", "card", "bank", "visa"}},
        {"Space", "moon.stars.fill", {"moon", "stars", "night", "sky", "space"}},
        {"Home", "cup.and.saucer.fill", {"coffee", "tea", "cup", "drink", "cafe", "break", "morning", "espresso", "latte"}},
        {"Security", "faceid", {"face id", "biometric", "security", "unlock", "apple"}},
        {"Arrows", "paperplane.fill", {"send", "paper plane", "message", "mail", "rocket", "launch"}},
    };
    // QStringList compares element by element, so the same tags in another order fail too.
    for (const Row& r : rows) EXPECT_EQ(tagsOf(r.category, r.symbol), r.tags) << r.symbol;
}

TEST(SpaceIconTest, KeywordIndex) {
    const auto& entries = SpaceIcon::keywordEntries();
    const auto& index = SpaceIcon::keywordIndex();
    // Must hold before the reads of the first, 48th and last entries below.
    ASSERT_EQ(entries.size(), 127);
    EXPECT_EQ(index.size(), 127);  // distinct keys: nothing replaced
    EXPECT_EQ(entries.front().first, "home");
    EXPECT_EQ(entries[47].first, "personal");
    EXPECT_EQ(entries.back().first, "snack");
    for (const auto& [keyword, related] : entries) {
        // A keyword is a single word, while the words related to it may contain spaces, as "ice
        // cream" does under "sweet".
        EXPECT_TRUE(isLowerCase(keyword) && !keyword.contains(' ')) << keyword.toStdString();
        EXPECT_GE(related.size(), 3) << keyword.toStdString();
        EXPECT_LE(related.size(), 11) << keyword.toStdString();
        for (const QString& word : related) EXPECT_TRUE(isLowerCase(word)) << word.toStdString();
        EXPECT_EQ(index.value(keyword), related);
    }
    // Singular and plural are separate keys that must carry the same list, so both rows share this
    // one.
    const QStringList meeting = {"video", "call", "zoom", "facetime", "calendar", "people", "team"};
    const std::pair<const char*, QStringList> fixed[] = {
        {"home", {"house", "residence", "sofa", "living"}},
        {"work", {"briefcase", "office", "job", "business", "career", "professional", "corporate"}},
        {"coding", {"code", "programming", "developer", "terminal", "curlybraces"}},
        {"meeting", meeting},
        {"meetings", meeting},
        {"focus", {"moon", "target", "bullseye", "concentrate"}},
        {"spotify", {"music", "headphones", "playlist"}},
        {"share", {"send", "export", "paper plane", "upload"}},
        {"dark", {"moon", "night", "sleep"}},
        {"sweet", {"candy", "lollipop", "chocolate", "cake", "cookie", "doughnut", "dessert", "ice cream", "custard", "honey", "pie"}},
    };
    for (const auto& [keyword, related] : fixed) EXPECT_EQ(index.value(keyword), related) << keyword;
    EXPECT_FALSE(index.contains("Home"));  // searches lower-case first
}

}  // namespace
