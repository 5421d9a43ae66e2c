#include "platform/TextMetrics.h"
#include "services/settings/CustomIconStore.h"
#include "support/TestEnvironment.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"

#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// One symbol drawn at 16 points, medium weight, tinted, at a backing scale of 2.
void BM_SymbolRender(benchmark::State& state) {
    SymbolImages::image("star.fill", 16, 500, Qt::red, 2);  // loads the font once
    for (auto _ : state) benchmark::DoNotOptimize(SymbolImages::image("briefcase.fill", 16, 500, QColor(106, 90, 224), 2));
}
BENCHMARK(BM_SymbolRender);

// measureText over 64 Space names with the system font (14 pt semibold, 230 wide), as the
// switcher asks while full names are shown.
void BM_MeasureText64Names(benchmark::State& state) {
    test::TestEnvironment env;
    platform::QtTextMetrics real;
    env.platform().textMetrics = &real;
    QStringList names;
    for (int i = 0; i < 64; ++i)
        names.append(i % 4 == 0 ? QStringLiteral("Research notes and long reading list number %1").arg(i)
                                : QStringLiteral("Desktop %1").arg(i));
    const platform::FontSpec font{14, 600};
    for (auto _ : state) benchmark::DoNotOptimize(measureText(names, font, 230));
}
BENCHMARK(BM_MeasureText64Names);

// Importing one 8000 × 6000 JPEG as a custom icon: read, scale to 64 × 64, write the PNG.
void BM_ImportLargeJpeg(benchmark::State& state) {
    test::TestEnvironment env;
    QImage photo(8000, 6000, QImage::Format_RGB32);
    {
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 8000, 6000);
        gradient.setColorAt(0, QColor(30, 120, 200));
        gradient.setColorAt(1, QColor(240, 160, 40));
        painter.fillRect(photo.rect(), gradient);
    }
    const QString path = env.home() + "/photo.jpg";
    photo.save(path, "JPEG", 90);
    photo = QImage();
    const CustomIconStore store;
    for (auto _ : state) {
        const QStringList added = store.importImages({path});
        if (added.size() != 1) state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportLargeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
