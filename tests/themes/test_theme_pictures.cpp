// Built-in theme pictures drawn without holding the event loop: a widget per
// turn, the same pixels as a picture drawn at once, one drawing for two asks,
// and no drawing for a tab that closed.
#include "core/AppConfig.h"
#include "engine/PreviewWidgetFactory.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "platform/time/WallClock.h"
#include "support/EventLoop.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/ThemePictures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A built-in theme less the widgets whose demonstration figures are random
// (two renders differ), so that two drawings can be compared.
class SteadyTheme : public OmbrelThemeInfo
{
public:
    SteadyTheme() : OmbrelThemeInfo(1)
    {
        for (const auto &item : OmbrelThemeInfo::skinInfos()) {
            auto render = [&item] {
                return PreviewWidgetFactory::renderPreview(item->type(), item->nibName(), item->isWhite(),
                                                           item->savedAppereance(), item->scale());
            };
            if (item && render() == render())
                m_items.append(item);
        }
    }
    QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos() const override { return m_items; }

private:
    QList<std::shared_ptr<WidgetsSkinInfos>> m_items;
};

class ThemePicturesDrawn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(QList<FakeScreenProvider::QtScreen>{
            {QStringLiteral("S"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
        BaseSkinAvailability::shaerd().resetForTesting();
        BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
        // One moment for every picture: clocks and calendars read the same.
        const QTimeZone zone("Europe/Berlin");
        WallClock::setLocalZoneForTesting(zone);
        WallClock::setNowForTesting([zone] { return QDateTime(QDate(2026, 3, 14), QTime(10, 5), zone); });
        ThemePictures::clearCache();
        theme = std::make_shared<SteadyTheme>();
        for (const auto &item : theme->skinInfos())
            if (item && item->frame().intersects(QRectF(0, 0, 1440, 900)))
                ++widgets;
    }
    void TearDown() override
    {
        ThemePictures::clearCache();
        WallClock::resetForTesting();
        BaseSkinAvailability::shaerd().resetForTesting();
        ScreenGeometry::setProvider(nullptr);
    }
    std::shared_ptr<OmbrelThemeInfo> theme;
    int widgets = 0;
};

TEST_F(ThemePicturesDrawn, AWidgetPerTurnToThePixelsOfAPictureDrawnAtOnce)
{
    ASSERT_GE(widgets, 3);
    QObject tab;
    QImage first, second;
    int answers = 0;
    ThemePictures::drawPictureOf(*theme, &tab, [&](const QImage &p) {
        first = p;
        ++answers;
    });
    ThemePictures::drawPictureOf(*theme, &tab, [&](const QImage &p) {
        second = p;
        ++answers;
    });
    // Nothing is drawn in the call, and a turn of the event loop draws at
    // most one widget: input and painting go on in between.
    EXPECT_EQ(answers, 0);
    for (int turn = 1; turn < widgets; ++turn) {
        QCoreApplication::processEvents();
        ASSERT_EQ(answers, 0) << "the whole picture was drawn by turn " << turn << " of " << widgets;
    }
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers == 2; }));
    ASSERT_FALSE(first.isNull());
    // Two asks, one drawing; kept for the next ask.
    EXPECT_EQ(second.cacheKey(), first.cacheKey());
    EXPECT_EQ(ThemePictures::keptPictureOf(*theme).cacheKey(), first.cacheKey());
    auto now = theme->previewImageLater(&tab, [](const QImage &) { ADD_FAILURE() << "drawn again"; });
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->cacheKey(), first.cacheKey());

    ThemePictures::clearCache();
    const QImage atOnce = ThemePictures::pictureOf(*theme);
    ASSERT_EQ(atOnce.size(), first.size());
    EXPECT_TRUE(atOnce == first) << "the picture drawn a widget at a time differs from the one drawn at once";
}

TEST_F(ThemePicturesDrawn, NotDrawnForATabThatClosed)
{
    auto tab = std::make_unique<QObject>();
    bool answered = false;
    auto now = theme->previewImageLater(tab.get(), [&](const QImage &) { answered = true; });
    EXPECT_FALSE(now.has_value());
    QCoreApplication::processEvents();
    tab.reset();
    // Well past the turns a whole drawing takes.
    for (int turn = 0; turn < 3 * widgets; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(PictureQueue::waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(ThemePictures::keptPictureOf(*theme).isNull());
}

} // namespace
