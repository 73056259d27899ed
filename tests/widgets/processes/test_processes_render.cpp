// Every processes variant rendered off-screen in both forms, with live rows
// and with the preview rows: real pixels must show the design, at scale 1 and
// 1.5. Pictures of every design for a person to look at come from
// build/quorlet_gallery.
#include "ProcessesTestSupport.h"

#include "support/TestEnvironment.h"
#include "widgets/processes/ProcessesVariants.h"
#include "support/WidgetPictures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QString layoutName(int variant)
{
    return variant == 1 ? QStringLiteral("ProcessesWindow") : QStringLiteral("ProcessesWindow%1").arg(variant);
}

std::unique_ptr<ProcessesContentView> liveView(int variant, bool isWhite, FakeProcessesSource *source)
{
    std::unique_ptr<ProcessesContentView> v(ProcessesLayouts::table().make(layoutName(variant)));
    v->setDataSource(source);
    v->configure();
    v->updateAppereance(v->defaultAppereance(), isWhite);
    v->updateAppereanceWithColor(isWhite ? QColor(Qt::white) : QColor(Qt::black), isWhite);
    v->processViewDidUpdateDataWithIsAvailableCPUData(source->cpuData);
    return v;
}

using WidgetPictures::Ink;
using WidgetPictures::inkOf;

// Rows of the list that hold ink: one band per drawn row.
int inkedRows(const QImage &image, const QRect &table, double rowHeight, double scale)
{
    int rows = 0;
    for (double y = 0; (y + rowHeight) * scale <= table.height() * scale + 0.5; y += rowHeight) {
        const QRect band(int(table.x() * scale), int((table.y() + y) * scale), int(table.width() * scale),
                         int(rowHeight * scale));
        if (WidgetPictures::opaquePixels(image.copy(band), 100) > 10)
            ++rows;
    }
    return rows;
}

class ProcessesRender : public ::testing::TestWithParam<std::tuple<int, bool, double>>
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        WidgetPictures::installFonts();
    }
};

} // namespace

TEST_P(ProcessesRender, ShowsItsDesign)
{
    const auto [variant, isWhite, scale] = GetParam();
    FakeProcessesSource source = FakeProcessesSource::desktop();
    auto view = liveView(variant, isWhite, &source);
    SCOPED_TRACE(testing::Message() << "variant " << variant << (isWhite ? " white" : " dark") << " x" << scale);
    ASSERT_TRUE(view->defaultAppereance()) << "the default look needs its faces";
    const QImage image = WidgetPictures::render(view.get(), scale);
    ASSERT_EQ(image.width(), int(std::ceil(view->width() * scale)));
    const Ink ink = inkOf(image);
    const int area = image.width() * image.height();
    EXPECT_GT(ink.opaque, area / 60);
    if (variant != 6 && variant != 8) { // skins 6 and 8 lie on a panel that covers the widget
        EXPECT_LT(ink.opaque, area * 95 / 100);
    }
    // Texts in the form's ink: light in the white form, dark otherwise (the
    // panels of variants 7 and 8 carry white text in both).
    if (isWhite || variant == 7 || variant == 8)
        EXPECT_GT(ink.bright, area / 300);
    else
        EXPECT_GT(ink.dark, area / 300);
    // The list is filled: every row that fits wholly shows ink.
    ProcessTableView *table = view->processesTable();
    const int fits = int(table->height() / table->rowHeight() + 1e-6);
    EXPECT_EQ(inkedRows(image, table->geometry(), table->rowHeight(), scale), std::min<qint64>(fits, 12));
    // No title is cut.
    EXPECT_EQ(WidgetPictures::clippedLabels(view.get()).join(", ").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(AllVariants, ProcessesRender,
                         ::testing::Combine(::testing::Range(1, 9), ::testing::Bool(),
                                            ::testing::Values(1.0, 1.5)));


// Without CPU figures the CPU title is dimmed, not lost, and the no-data mark
// shows beside it; when figures come the title is whole again.
TEST(ProcessesRender, CpuTitleStaysWhileFiguresAreMissing)
{
    WidgetPictures::installFonts();
    for (int variant : {1, 2, 3, 4, 6, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        FakeProcessesSource source = FakeProcessesSource::desktop();
        source.cpuData = false;
        auto view = liveView(variant, true, &source);
        auto *titles = static_cast<ProcessesWithLabelsContentView *>(view.get());
        const QRect cpu = titles->cpuLabel()->geometry();
        const QRect ram = titles->ramLabel()->geometry();
        auto inkIn = [&](const QRect &r) {
            return WidgetPictures::opaquePixels(WidgetPictures::render(view.get(), 1).copy(r), 30);
        };
        const int ramInk = inkIn(ram);
        ASSERT_GT(ramInk, 20);
        EXPECT_GT(inkIn(cpu), ramInk / 3);
        ASSERT_TRUE(view->noDataView()->isVisibleTo(view.get()));
        EXPECT_FALSE(view->noDataView()->geometry().intersects(ram));
        view->processViewDidUpdateDataWithIsAvailableCPUData(true);
        EXPECT_GT(inkIn(cpu), ramInk / 2);
        EXPECT_FALSE(view->noDataView()->isVisibleTo(view.get()));
    }
}
