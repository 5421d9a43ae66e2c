/*
 * Times the emoji and symbol searches for one word, the building of the emoji name index, and the
 * painting of custom icons. The emoji search has its index ready before timing starts, while the
 * build benchmark makes a new one in every iteration. The glyph benchmark first saves its pictures
 * through the store, then paints them by the names the store returned.
 */
#include "services/settings/CustomIconStore.h"
#include "services/settings/SpaceIconSearch.h"
#include "support/TestEnvironment.h"
#include "views/common/SpaceGlyph.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace wendlow;

static void BM_EmojiIconsFire(benchmark::State& state) {
    emojiNameIndex();  // built once per process, measured on its own below
    for (auto _ : state) benchmark::DoNotOptimize(emojiIcons(QStringLiteral("fire")));
}
BENCHMARK(BM_EmojiIconsFire)->Unit(benchmark::kMicrosecond);

static void BM_SymbolNamesFire(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(symbolNames(QStringLiteral("fire")));
}
BENCHMARK(BM_SymbolNamesFire)->Unit(benchmark::kMicrosecond);

static void BM_EmojiNameIndexBuild(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildEmojiNameIndex());
}
BENCHMARK(BM_EmojiNameIndexBuild)->Unit(benchmark::kMillisecond);

// A 30-row list of custom-icon glyphs drawn once: every glyph reads its picture from disk.
static void BM_CustomIconGlyphList30(benchmark::State& state) {
    test::TestEnvironment env;
    CustomIconStore store;
    QStringList names;
    QImage picture(64, 64, QImage::Format_ARGB32);
    for (int i = 0; i < 30; ++i) {
        // Hues run from 0 to 348, within QColor's limit of 359, so no two pictures are alike.
        picture.fill(QColor::fromHsv(i * 12, 160, 200));
        if (const std::optional<QString> name = store.saveCustomImage(picture)) names << *name;
    }
    // A failed save adds no name, so the count shows it. After SkipWithError the timed loop runs
    // no iterations, so no return is needed.
    if (names.size() != 30) state.SkipWithError("custom icons could not be written");
    QImage canvas(40, 30 * 40, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&canvas);
        for (int i = 0; i < names.size(); ++i)
            SpaceGlyph::paint(painter, QRectF(0, i * 40, 40, 40), QStringLiteral("custom:") + names[i], 22, Qt::black);
    }
}
BENCHMARK(BM_CustomIconGlyphList30)->Unit(benchmark::kMillisecond);
