/*
 * Builds each player design by number and checks it without a screen. The fixture first resets the
 * stored settings and prepares the fonts. The render test makes a view with makeVariant, gives it
 * a look and a mock model through fill, then draws it and counts inked pixels. Further tests cover
 * the time texts, the geometry of the designs and the line widths under scaling.
 */
#include "support/WidgetPictures.h"

#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "support/TestEnvironment.h"
#include "uikit/ScaledControls.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/player/ColorArtwork.h"
#include "widgets/player/PlayerContentView.h"
#include "widgets/player/PlayerSlider.h"
#include "widgets/player/PlayerTitleLabel.h"
#include "widgets/player/PlayerVariants.h"

#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

using namespace WidgetPictures;

namespace {

class PlayerViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
        // The app's font registry also resolves a shipped family with a style
        // ("Rowdies Bold"); the shared test hooks know the Apple faces only.
        FontResolver::Hooks hooks = FontResolver::hooks();
        // Copied out before the member is overwritten, so the new hook can hand on every name it
        // doesn't know.
        auto apple = hooks.substitute;
        hooks.substitute = [apple](const QString &name, double size) -> std::optional<QFont> {
            if (name == QLatin1String("Rowdies Bold")) {
                QFont f(QStringLiteral("Rowdies"));
                // Pixel sizes are whole numbers in QFont, so the size is rounded: 12.5 becomes 13.
                f.setPixelSize(int(std::lround(size)));
                f.setWeight(QFont::Bold);
                return f;
            }
            // The earlier hook may be empty, and calling an empty std::function throws.
            return apple ? apple(name, size) : std::nullopt;
        };
        FontResolver::setHooks(hooks);
        // Comes after the hooks are set, so names resolved before are looked up again through the
        // new one.
        FontResolver::clearCache();
    }
};

std::unique_ptr<PlayerContentView> makeVariant(int variant)
{
    // Variants count from 1 and the name list from 0, so variant 1 takes entry 0. The caller owns
    // the view.
    return std::unique_ptr<PlayerContentView>(PlayerLayouts::table().make(PlayerLayouts::table().names().value(variant - 1)));
}

// A two-colour cover: a warm square with a dark band.
QImage sampleCover()
{
    QImage cover(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&cover);
    QLinearGradient g(0, 0, 300, 300);
    g.setColorAt(0, QColor(0xE8603C));
    g.setColorAt(1, QColor(0x7B2C8F));
    // The gradient must cover the whole picture, because a new QImage starts with undefined
    // pixels. The dark disc and the small light one are then painted over its centre, in that
    // order.
    p.fillRect(cover.rect(), g);
    p.setBrush(QColor(0x1B1B2F));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(150, 150), 90, 90);
    p.setBrush(QColor(0xF2E5C9));
    p.drawEllipse(QPointF(150, 150), 18, 18);
    return cover;
}

struct Shown
{
    bool playing;
    bool withTrack;
};

// Brings a view to a complete state: look and colour first, then the model through every update
// call. Without a track the times are zero and the shuffle button is half transparent.
void fill(PlayerContentView *view, bool white, bool withTrack)
{
    view->updateAppereance(view->defaultAppereance(), white);
    view->updateAppereanceWithColor(white ? Qt::white : Qt::black, white, withTrack);
    MockPlayerContentViewModel model;
    if (withTrack) {
        model.artwork = sampleCover();
        // 3725 s is 1:02:05 and 4210 s is 1:10:10, so both times need the longer form with hours.
        // The progress is about 0.88.
        model.time = 3725;
        model.length = 4210;
        model.progress = 3725.0f / 4210.0f;
    } else {
        model.time = 0;
        model.length = 0;
        model.progress = 0;
        model.repeatMode = 0;
    }
    view->configureWith(nullptr, model);
    view->updatePlayingButton(withTrack);
    view->updateRepeatButtonWithViewModel(model);
    view->updateShuffleWithAlpha(withTrack ? 1.0 : 0.5);
    view->didChangedCurrentPlaylistWithViewModel(model);
    view->didChangedPlayingProgressWithViewModel(model);
    view->didChangedTrackWithViewModel(model);
    view->updateTrackWithTitle(withTrack ? std::optional<QString>(QStringLiteral("Nina Simone - Feeling Good (Remastered 2013 Edition)"))
                                         : std::optional<QString>(QStringLiteral("-")));
}

} // namespace

TEST_F(PlayerViews, TrackTimeTexts)
{
    // The hour appears only from 3600 on and isn't padded; minutes and seconds keep two digits.
    // 3725 is 3600 + 2 * 60 + 5, and a negative time reads as zero.
    const std::pair<qint64, const char *> cases[] = {
        {0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {-5, "00:00"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(PlayerContentView::trackTimeText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST_F(PlayerViews, EveryVariantHasItsSizeAndLook)
{
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(variant);
        auto view = makeVariant(variant);
        // ASSERT rather than EXPECT, since the next lines use the pointer; a failure ends the
        // whole test, not just this variant.
        ASSERT_TRUE(view);
        EXPECT_EQ(view->size(), PlayerLayouts::table().designSize(variant));
        ASSERT_TRUE(view->defaultAppereance()) << "a face of the look is missing";
        // Each key of the default look must lead to at least one view.
        for (const QString &key : view->defaultAppereance()->keys())
            EXPECT_FALSE(view->viewsforAppereanceKey(key).isEmpty()) << key.toStdString();
        // Every control lies inside the design.
        for (QWidget *w : view->findChildren<QWidget *>())
            EXPECT_TRUE(view->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    // An unknown name gives null instead of some default design.
    EXPECT_FALSE(PlayerLayouts::table().make(QStringLiteral("PlayerWindow9")));
}

TEST_F(PlayerViews, RendersEveryVariantWithATrackAndWithNone)
{
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool white : {true, false}) {
            for (bool withTrack : {true, false}) {
                SCOPED_TRACE(QStringLiteral("variant %1 %2 %3").arg(variant).arg(white ? "light" : "dark",
                                                                                  withTrack ? "track" : "none").toStdString());
                // A new view for each combination, so nothing carries over from the one before.
                // The three scales below do share a view.
                auto view = makeVariant(variant);
                fill(view.get(), white, withTrack);
                EXPECT_TRUE(clippedLabels(view.get()).isEmpty()) << clippedLabels(view.get()).join("; ").toStdString();
                for (double scale : {0.75, 1.0, 1.5}) {
                    view->setScale(scale);
                    view->updateScale(scale);
                    const QImage img = render(view.get(), scale);
                    // The repeat button shows at every scale, also dimmed ("off").
                    const QRectF r = QRectF(view->repeatButton->geometry());
                    // The geometry is in design units and the picture in pixels, so corner and
                    // size are both scaled: at 1.5, x 20 and width 16 become 30 and 24.
                    const QImage repeat = img.copy(QRectF(r.topLeft() * scale, r.size() * scale).toRect());
                    // A tenth is enough, as an icon leaves much of its rectangle empty: 57 pixels
                    // of a 24 by 24 button.
                    EXPECT_GT(opaquePixels(repeat, 20), repeat.width() * repeat.height() / 10) << scale;
                    EXPECT_EQ(img.size(), (QSizeF(view->size()) * scale).toSize());
                    EXPECT_GT(opaquePixels(img), img.width() * img.height() / 40) << scale;
                    // The name holds all four loop values, for example player3_dark_none_0.75, so
                    // no picture replaces another.
                    writeGallery(img, QStringLiteral("player%1_%2_%3_%4")
                                          .arg(variant)
                                          .arg(white ? "light" : "dark", withTrack ? "track" : "none")
                                          .arg(scale));
                }
            }
        }
    }
}

TEST_F(PlayerViews, HairlinesFollowTheScale)
{
    PlayerContentView6 six;
    // Widths are in design units and shrink as the scale grows, which keeps them even on screen:
    // the separator is 1.5 * 2 = 3 at scale 2 and 3 * 1 = 3 at scale 1. Scale 0 comes right after
    // 2 on the same view, so it must bring back the full width and not merely leave the last one.
    const std::tuple<double, double, double, double> cases[] = {{2, 1, 1.5, 1}, {0, 2, 3, 2}, {1, 2, 3, 2}};
    for (const auto &[scale, slider, separator, line] : cases) {
        six.setScale(scale);
        EXPECT_DOUBLE_EQ(six.sliderLine->lineHeight(), slider) << scale;
        EXPECT_DOUBLE_EQ(six.separatorView->lineWidth(), separator) << scale;
        EXPECT_DOUBLE_EQ(six.playingSlider->lineHeight(), line) << scale;
    }
    PlayerContentView5 five;
    const double before = five.controlButtonsView->borderWidth();
    five.setScale(0);
    EXPECT_DOUBLE_EQ(five.controlButtonsView->borderWidth(), before);
    five.setScale(0.5);
    // 2 units at half scale are 2 * 0.5 = 1 on screen.
    EXPECT_DOUBLE_EQ(five.controlButtonsView->borderWidth(), 2);
}
