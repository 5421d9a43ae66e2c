/*
 * Feeds a LazyRowList from a Source of callbacks and checks that it knows its full height while
 * only the rows near the visible part exist as widgets. The count and heightClass describe the
 * rows, build makes one on demand, and key and stillShows decide whether a built row survives a
 * new source. The tests change the source, the scroll position or the focus, call settle(), and
 * then look at the built rows and the builds counter.
 */
#include "views/settingskit/LazyRowList.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace wendlow;

namespace WENDLOW_UNIT {

// 1000 rows, every third 40 high and the others 20, in a 300 × 200 scroll area below a
// heading, as a settings page holds its list.
class LazyRowListTest : public test::WendlowTest {
protected:
    static constexpr int kRows = 1000;
    static int heightOf(int index) { return index % 3 == 0 ? 40 : 20; }

    void SetUp() override {
        WendlowTest::SetUp();
        host.setWidgetResizable(true);
        host.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* heading = new QLabel("Heading");
        heading->setFixedHeight(50);
        column->addWidget(heading);
        list = new LazyRowList;
        column->addWidget(list);
        column->addStretch(1);
        host.setWidget(page);
        host.resize(300, 200);
        list->setSource(source());
        host.show();
        settle();
    }
    LazyRowList::Source source(QString version = {}) {
        LazyRowList::Source s;
        s.count = kRows;
        // Must split the rows the same way as heightOf(): class 1 for the rows 40 high, class 0
        // for those 20 high.
        s.heightClass = [](int index, int) { return index % 3 == 0 ? 1 : 0; };
        s.key = [](int index) { return QString::number(index); };
        // A row counts as current while it carries the version it was built with, so a source with
        // another version makes each built row out of date.
        s.stillShows = [version](QWidget* row, int) { return row->property("version").toString() == version; };
        s.build = [this, version](int index) {
            ++builds;
            auto* row = new QLabel(QString::number(index));
            row->setFixedHeight(heightOf(index));
            row->setProperty("version", version);
            return row;
        };
        return s;
    }
    void settle() {
        QCoreApplication::sendPostedEvents();
        // Rows let go through a deferred delete remain children of the list until this second
        // call, and builtIndexes() would still find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The rows built now, by their text.
    QList<int> builtIndexes() const {
        QList<int> indexes;
        for (QLabel* row : list->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) indexes.append(row->text().toInt());
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }
    // Three rows take 40 + 20 + 20 = 80. Row 500 is the third of its group: 166 * 80 + 40 + 20 =
    // 13340.
    static int top(int index) { return (index / 3) * 80 + (index % 3 == 0 ? 0 : 40 + (index % 3 - 1) * 20); }

    QScrollArea host;
    LazyRowList* list = nullptr;
    int builds = 0;
};

TEST_F(LazyRowListTest, BuildsTheRowsNearTheScreenAtTheirPlaces) {
    const int width = list->width();
    // Of the indexes 0 to 999, 334 divide by 3, which makes 13360 + 13320 = 26680.
    EXPECT_EQ(list->heightForWidth(width), 334 * 40 + 666 * 20);
    EXPECT_EQ(list->height(), 334 * 40 + 666 * 20);
    const QList<int> built = builtIndexes();
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(built.first(), 0);
    EXPECT_LT(built.size(), 40) << "a 200-point window needs a handful of rows";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list->rowRect(i), QRect(0, top(i), width, heightOf(i))) << i;
    EXPECT_EQ(list->row(4)->geometry(), list->rowRect(4));

    // Scrolled to the middle: rows there are built and placed, those at the top let go.
    host.verticalScrollBar()->setValue(top(500) + 50);
    settle();
    const QList<int> after = builtIndexes();
    EXPECT_TRUE(after.contains(500));
    EXPECT_FALSE(after.contains(0));
    EXPECT_LT(after.size(), 60);
    QWidget* middle = list->row(500);
    EXPECT_EQ(middle->geometry(), QRect(0, top(500), width, heightOf(500)));
    EXPECT_TRUE(middle->isVisible());

    // Every row on request (as tests ask), in order.
    const QList<QWidget*> all = list->allRows();
    ASSERT_EQ(all.size(), kRows);
    EXPECT_EQ(static_cast<QLabel*>(all[999])->text(), "999");
}

TEST_F(LazyRowListTest, KeepsRowsThatStillShowTheirContentAcrossNewSources) {
    const int before = builds;
    const QList<int> shown = builtIndexes();
    QWidget* first = list->row(0);
    list->setSource(source());
    settle();
    EXPECT_EQ(builds, before) << "nothing changed: every row kept";
    EXPECT_EQ(list->row(0), first);
    EXPECT_EQ(builtIndexes(), shown);

    list->setSource(source("changed"));
    settle();
    EXPECT_EQ(builds, before + shown.size()) << "changed content: rebuilt";
    EXPECT_EQ(builtIndexes(), shown);

    // Fewer rows: what is gone is let go.
    LazyRowList::Source fewer = source("changed");
    // Same version as before, so the two remaining rows are kept, with heights 40 + 20 = 60.
    fewer.count = 2;
    list->setSource(fewer);
    settle();
    EXPECT_EQ(builtIndexes(), (QList<int>{0, 1}));
    EXPECT_EQ(list->height(), 60);
}

TEST_F(LazyRowListTest, KeysOfBuiltRowsAreTheOnesTheyWereBuiltUnder) {
    // The owner's keys read its content, which it replaces before it hands over the new rows.
    QStringList names;
    for (int i = 0; i < kRows; ++i) names.append(QStringLiteral("name %1").arg(i));
    int staleReads = 0;
    const auto keyed = [&](int count) {
        LazyRowList::Source s = source();
        s.count = count;
        s.key = [&](int index) {
            // After the names shrink to one, an index of 1 or more here means the list asked for
            // an old row's key again instead of using the one it had stored.
            if (index >= names.size()) ++staleReads;
            return names.value(index);
        };
        return s;
    };
    list->setSource(keyed(kRows));
    settle();
    const int before = builds;
    names = {QStringLiteral("name 1")};  // the first row went, the second is now the first
    list->setSource(keyed(1));
    settle();
    EXPECT_EQ(staleReads, 0);
    // The indexes come from the label texts, so the kept row still reads 1 although it now stands
    // at index 0.
    EXPECT_EQ(builtIndexes(), (QList<int>{1})) << "the row of name 1 kept at its new place";
    EXPECT_EQ(builds, before);
}

TEST_F(LazyRowListTest, TheRowHoldingTheFocusStaysWhenScrolledAway) {
    auto* row = list->row(1);
    row->setFocusPolicy(Qt::StrongFocus);
    row->setFocus();
    ASSERT_EQ(host.focusWidget(), row);
    host.verticalScrollBar()->setValue(top(700));
    settle();
    EXPECT_TRUE(builtIndexes().contains(1));
    // Row 2 is the counterpart: next to the focused row but without the focus, it is let go as
    // usual.
    EXPECT_FALSE(builtIndexes().contains(2));
}

}  // namespace
