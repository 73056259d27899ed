// Theme model costs: laying out every built-in theme for a screen, reading a
// folder of twenty user theme files (each with a 1200 x 750 picture and
// twelve widgets), as the app does at start on a worker, and drawing the
// themes tab's pictures. Work that runs on other threads is counted: the CPU
// column of those benchmarks is the whole process's CPU time.
// Run: build/bench/quorlet_bench_themes
#include "core/AppConfig.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "shell/FontRegistry.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/ThemePictures.h"
#include "themes/UsersSkinManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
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
// The files are read on a worker while this thread waits: the process's CPU
// time, not this thread's, is what the load costs.
BENCHMARK(Themes_Load20Files)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The pictures of the built-in themes the themes tab lists, on a 1920 x 1080
// screen, each drawn anew. "longest_turn_ms" is the longest the event loop
// went without turning (a 1 ms probe timer's longest gap): how long input
// and painting wait while the pictures are drawn.
QList<std::shared_ptr<OmbrelThemeInfo>> listedThemes()
{
    QList<std::shared_ptr<OmbrelThemeInfo>> themes;
    for (quint64 type : {0, 1, 2, 3, 4, 5, 7, 9, 13, 15, 16})
        themes.append(OmbrelThemeInfo::themeWithType(type, 2));
    return themes;
}

template <typename Draw>
void drawPictures(benchmark::State &state, Draw draw)
{
    useScreen(1920, 1080);
    const auto themes = listedThemes();
    qint64 longest = 0;
    for (auto _ : state) {
        ThemePictures::clearCache();
        QEventLoop loop;
        QElapsedTimer sinceTurn;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
            longest = std::max(longest, sinceTurn.restart());
        });
        probe.start(1);
        sinceTurn.start();
        draw(themes, loop);
        loop.exec();
        longest = std::max(longest, sinceTurn.elapsed());
    }
    PictureQueue::waitForDone(10000);
    state.counters["longest_turn_ms"] = double(longest);
    state.SetLabel(QStringLiteral("%1 themes").arg(themes.size()).toStdString());
}

// As the tab draws them: a widget per turn of the event loop, the wallpapers
// and the composing on the picture threads.
void Themes_TabPictures(benchmark::State &state)
{
    drawPictures(state, [](const QList<std::shared_ptr<OmbrelThemeInfo>> &themes, QEventLoop &loop) {
        auto left = std::make_shared<qsizetype>(themes.size());
        for (const auto &theme : themes)
            ThemePictures::drawPictureOf(*theme, &loop, [left, &loop](const QImage &) {
                if (--*left == 0)
                    loop.quit();
            });
    });
}
BENCHMARK(Themes_TabPictures)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Each picture drawn at once (the full-screen preview's way, and the tab's
// before it drew them a widget at a time).
void Themes_PicturesAtOnce(benchmark::State &state)
{
    drawPictures(state, [](const QList<std::shared_ptr<OmbrelThemeInfo>> &themes, QEventLoop &loop) {
        QTimer::singleShot(0, &loop, [&themes, &loop] {
            for (const auto &theme : themes)
                benchmark::DoNotOptimize(ThemePictures::pictureOf(*theme));
            loop.quit();
        });
    });
}
BENCHMARK(Themes_PicturesAtOnce)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORLET_OFFLINE", "1");
    // The pictures draw with the faces the app ships, as it draws them: the
    // build's, from a folder of the build.
    if (qEnvironmentVariableIsEmpty("QUORLET_BUILD_TREE"))
        qputenv("QUORLET_BUILD_TREE", QUORLET_BINARY_DIR);
    QApplication app(argc, argv);
    FontRegistry::registerShippedFonts();
    FontRegistry::installResolverHooks();
    BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
