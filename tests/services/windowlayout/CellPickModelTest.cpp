/*
 * Checks the list behind the cell picker on its own, without a controller or a panel. The query
 * narrows the rows, the arrows move a selection within the narrowed list, and choosing or closing
 * reports through two callbacks, which the fixture records.
 */
#include "services/windowlayout/CellPickModel.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

CellPickRow row(quint32 id, const QString& app, const QString& title) {
    CellPickRow r;
    r.window.id = id;
    r.appName = app;
    r.title = title;
    return r;
}

QList<quint32> ids(const QList<CellPickRow>& rows) {
    QList<quint32> out;
    for (const CellPickRow& r : rows) out.append(r.window.id);
    return out;
}

class CellPickModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.setRows({row(1, "Files", "Documents"), row(2, "Café Notes", "Shopping list"), row(3, "Terminal", "make — build"),
                       row(4, "Files", "Café menu")});
        model.onChoose = [this](const CellPickRow& r) { chosen.append(r.window.id); };
        model.onClose = [this] { ++closed; };
    }
    CellPickModel model{3, QPointF(0, 0.5)};
    QList<quint32> chosen;
    int closed = 0;
};

// The query is split at whitespace and each word is looked for on its own, ignoring case and
// accents. "FILES cafe" finds row 4, with one word in the app name and one in the title, and "make
// build" matches across the dash. "docs" isn't in "Documents", so that query finds nothing.
TEST_F(CellPickModelTest, EveryWordMustOccurInTheAppNameOrTheTitle) {
    const struct {
        QString query;
        QList<quint32> rows;
    } cases[] = {
        {"", {1, 2, 3, 4}},      {"   ", {1, 2, 3, 4}}, {"files", {1, 4}},  {"FILES cafe", {4}},
        {"cafe", {2, 4}},        {"notes shop", {2}},  {"make build", {3}}, {"nothing", {}},
        {"\tfiles\n docs", {}},  {"doc", {1}},
    };
    for (const auto& c : cases) {
        model.setQuery(c.query);
        EXPECT_EQ(ids(model.filtered()), c.rows) << c.query.toStdString();
    }
}

TEST_F(CellPickModelTest, ArrowsMoveWithinTheFilteredRowsAndTypingStartsOver) {
    const struct {
        const char* key;
        qint64 selected;
    } steps[] = {{"up", 0}, {"down", 1}, {"down", 2}, {"down", 3}, {"down", 3}, {"up", 2}};
    // The selection stops at both ends, 0 and 3, and doesn't wrap.
    for (const auto& s : steps) {
        if (QString(s.key) == "up") model.moveUp();
        else model.moveDown();
        EXPECT_EQ(model.selected(), s.selected) << s.key;
    }
    model.setQuery("files");
    EXPECT_EQ(model.selected(), 0);
    model.moveDown();
    model.chooseSelected();
    EXPECT_EQ(chosen, (QList<quint32>{4})) << "the second of the filtered rows";
}

TEST_F(CellPickModelTest, ReturnWithoutAMatchDoesNothingAndEscapeCloses) {
    model.setQuery("zzz");
    model.moveDown();
    model.moveUp();
    EXPECT_EQ(model.selected(), 0);
    model.chooseSelected();
    EXPECT_TRUE(chosen.isEmpty());
    model.close();
    EXPECT_EQ(closed, 1);
    model.setQuery("");
    // Counts from 0 in the filtered rows, so with the query cleared index 2 is window 3.
    model.choose(2);
    EXPECT_EQ(chosen, (QList<quint32>{3})) << "a click on a row places it";
}

}  // namespace
}  // namespace wendlow
