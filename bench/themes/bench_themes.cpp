// Theme model costs: laying out every built-in theme for a screen, and
// reading a folder of twenty user theme files (each with a 1200 x 750 picture
// and twelve widgets), as the app does at start on a worker.
// Run: build/bench/quorlet_bench_themes
#include "core/AppConfig.h"
#include "platform/ScreenGeometry.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/UsersSkinManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void useScreen(double w, double h)
{
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S"), QRectF(0, 0, w, h), QRectF(0, 0, w, h)}}));
}

void Themes_AllLayouts(benchmark::State &state)
{
    useScreen(double(state.range(0)), double(state.range(1)));
    for (auto _ : state) {
        int items = 0;
        for (quint64 type : OmbrelThemeInfo::allThemes())
            items += OmbrelThemeInfo::themeWithType(type, 2)->skinInfos().size();
        benchmark::DoNotOptimize(items);
    }
    state.SetLabel("17 themes");
}
BENCHMARK(Themes_AllLayouts)->Args({1440, 900})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// One theme's place of one kind, asked as the engine asks it (all references again).
void Themes_OneDefaultPosition(benchmark::State &state)
{
    useScreen(1440, 900);
    const auto theme = OmbrelThemeInfo::themeWithType(0, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(theme->defaultPositionToWidget(4));
}
BENCHMARK(Themes_OneDefaultPosition)->Unit(benchmark::kMicrosecond);

QImage picture()
{
    QImage image(1200, 750, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int i = 0; i < 12; ++i)
        p.fillRect(QRect(40 + (i % 4) * 280, 40 + (i / 4) * 230, 240, 180), QColor(30 + i * 15, 60, 120, 220));
    return image;
}

void Themes_Load20Files(benchmark::State &state)
{
    useScreen(1440, 900);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("SavedSkins"));
    {
        UsersSkinManager store(folder);
        store.waitUntilLoaded();
        const QImage preview = picture();
        for (int n = 0; n < 20; ++n) {
            QList<std::shared_ptr<WidgetsSkinInfos>> items;
            for (int i = 0; i < 12; ++i)
                items.append(std::make_shared<WidgetsSkinInfoItem>(i, BaseSkinHelper::nibName(1, i), true,
                                                                   QRectF(40 + i * 90, 100 + i * 50, 264, 40), 1.0));
            store.saveCustomTheme(std::make_shared<OmbrelUsersSkins>(QStringLiteral("Theme %1").arg(n), items,
                                                                     QUrl(), preview));
        }
    }
    for (auto _ : state) {
        UsersSkinManager store(folder);
        store.waitUntilLoaded();
        benchmark::DoNotOptimize(store.userThemes().size());
    }
    state.SetLabel("20 files");
}
BENCHMARK(Themes_Load20Files)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
