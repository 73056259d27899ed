// Every CPU variant rendered off-screen in both forms: real pixels must show
// the design (texts, bars, gauges), at scale 1 and 1.5. Pictures of every
// design for a person to look at come from build/quorlet_gallery.
#include "support/CpuTestFonts.h"

#include "support/TestEnvironment.h"
#include "widgets/cpu/CPUContentView.h"
#include "support/WidgetPictures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QString layoutName(int variant)
{
    return variant == 1 ? QStringLiteral("CPUWindow") : QStringLiteral("CPUWindow%1").arg(variant);
}

// A view as the window controller leaves it after a few samples.
std::unique_ptr<CPUContentView> liveView(int variant, bool isWhite)
{
    std::unique_ptr<CPUContentView> v(CPULayouts::table().make(layoutName(variant)));
    v->configure();
    v->updateAppereance(v->defaultAppereance(), isWhite);
    v->updateAppereanceWithColor(isWhite ? QColor(Qt::white) : QColor(Qt::black), isWhite);
    v->configureLoadLine();
    const float loads[8] = {0.92f, 0.35f, 0.61f, 0.12f, 0.78f, 0.44f, 0.97f, 0.28f};
    for (int tick = 0; tick < 30; ++tick) {
        v->configureLoadWithCoresCount(8);
        for (unsigned c = 0; c < 8; ++c)
            v->updateProgressLoad(std::fmod(loads[c] + tick * 0.037f, 1.0f), c);
        v->updateStatsWithIsActive(true, false, 52 + tick % 7);
        v->updateTotalLoad(0.40f + 0.2f * std::sin(tick * 0.4f), QString(), true);
    }
    return v;
}

using WidgetPictures::Ink;
using WidgetPictures::inkOf;

class CpuRender : public ::testing::TestWithParam<std::tuple<int, bool, double>>
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        CpuTestFonts::install();
    }
};

} // namespace

TEST_P(CpuRender, ShowsItsDesign)
{
    const auto [variant, isWhite, scale] = GetParam();
    auto view = liveView(variant, isWhite);
    const QImage image = WidgetPictures::render(view.get(), scale);
    ASSERT_EQ(image.width(), int(std::ceil(view->width() * scale)));
    const Ink ink = inkOf(image);
    const int area = image.width() * image.height();
    SCOPED_TRACE(testing::Message() << "variant " << variant << (isWhite ? " white" : " dark") << " x" << scale);
    // Something substantial is drawn, and it is not a solid block.
    EXPECT_GT(ink.opaque, area / 40);
    EXPECT_LT(ink.opaque, area * 95 / 100);
    // Texts show in the form's ink (variant 7 writes white on its gauges in both forms).
    if (isWhite || variant == 7 || variant == 8) {
        EXPECT_GT(ink.bright, area / 400);
    } else {
        EXPECT_GT(ink.dark, area / 400);
    }
    // Every variant but the monochrome ones shows colour (bars, gauges, accents).
    if (variant != 5 || isWhite) {
        EXPECT_GT(ink.coloured, area / 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, CpuRender,
                         ::testing::Combine(::testing::Range(1, 9), ::testing::Bool(),
                                            ::testing::Values(1.0, 1.5)));

// The look's opacity at 50 % dims every element of every variant in its
// widget window, at every scale, and blanks none of them.
TEST(CpuOpacity, HalfOpacityDimsTheWholeDesignInItsWindow)
{
    CpuTestFonts::install();
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool isWhite : {true, false}) {
            auto view = liveView(variant, isWhite);
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(testing::Message() << "variant " << variant << (isWhite ? " white" : " dark") << " x" << scale);
                const QImage opaque = WidgetPictures::windowImage(view.get(), scale, 100, isWhite);
                const QImage dimmed = WidgetPictures::windowImage(view.get(), scale, 50, isWhite);
                EXPECT_EQ(WidgetPictures::dimmedCompared(opaque, dimmed, 0.5).toStdString(), "");
            }
        }
    }
}

// Without a temperature reading variant 7 dims its temperature gauge; the
// gauge stays whole in the widget window at every scale (it was cut to its
// unscaled size and blurred).
TEST(CpuOpacity, Variant7WithoutAReadingKeepsItsWholeGaugeAtEveryScale)
{
    CpuTestFonts::install();
    for (bool isWhite : {true, false}) {
        auto view = liveView(7, isWhite);
        view->updateStatsWithIsActive(true, true, 0);
        for (double scale : {0.75, 1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << (isWhite ? "white" : "dark") << " x" << scale);
            const QImage window = WidgetPictures::windowImage(view.get(), scale, 100, isWhite);
            const QImage direct = WidgetPictures::render(view.get(), scale);
            ASSERT_EQ(window.size(), direct.size());
            // The temperature half: the same pixels drawn either way.
            const QRect half(window.width() / 2, 0, window.width() - window.width() / 2, window.height());
            const int inWindow = WidgetPictures::opaquePixels(window.copy(half));
            const int drawn = WidgetPictures::opaquePixels(direct.copy(half));
            EXPECT_GT(drawn, half.width() * half.height() / 10);
            EXPECT_NEAR(inWindow, drawn, drawn * 0.03);
        }
    }
}
