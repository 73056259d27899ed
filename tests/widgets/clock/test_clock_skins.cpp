/*
 * Exercises the clock's eight layouts from the outside: their pictures, texts, hand angles,
 * previews, timers and repaints. The tests mostly build a view through the layout table, give it a
 * look and a date, then read the labels and child views or render the result. Time is either
 * passed in as a date or pinned through WallClock, which is global and is reset after each test.
 * The later tests turn to the widget kind registered under number 0, to cached theme pictures, and
 * to the rule that a repaint touches only what changed and still gives the same pixels.
 */
#include "support/SkinTestSupport.h"

#include "appearance/ApplyAppearance.h"
#include "appearance/FontList.h"
#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "core/AppConfig.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetFactory.h"
#include "platform/system/MachineInfo.h"
#include "platform/time/WallClock.h"
#include "support/LookFaces.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/ThemePictures.h"
#include "uikit/BorderedText.h"
#include "uikit/CapHeightLabel.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/QRLLabel.h"
#include "widgets/clock/ClockContentView.h"
#include "widgets/clock/ClockViews.h"
#include "widgets/clock/ClockWidgetKind.h"
#include "widgets/clock/ClockWindow.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMap>
#include <QPaintEvent>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

class ClockSkins : public ::testing::Test
{
protected:
    // Defaults and fonts are shared by the whole process, so each test starts by resetting the one
    // and installing the other. Without the fonts a look may lack a face, and widths measured here
    // would belong to a substitute.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        SkinTestSupport::installFonts();
    }
    // Some tests pin the clock with a lambda that holds a reference to their local `now`. That
    // variable is gone once the test body returns, so the lambda has to be dropped here, before
    // anything asks for the time again.
    void TearDown() override { WallClock::resetForTesting(); }

    // Variants count from 1, while the table's names count from 0. The isAM argument chooses the
    // 12-hour form and does not mean morning: 15:40 with true reads 03:40 with a mark, with false
    // 15:40. The look is applied before the date, and the caller owns the view.
    static std::unique_ptr<ClockContentView> make(int variant, bool isWhite, const QDateTime &date, bool isAM,
                                                   const QString &place)
    {
        std::unique_ptr<ClockContentView> v(ClockLayouts::table().make(ClockLayouts::table().names().at(variant - 1)));
        v->updateAppereance(v->defaultAppereance(), isWhite);
        v->updateAppereanceWithIsWhite(isWhite, isWhite ? Qt::white : Qt::black);
        v->updateWithDate(date, place, isAM);
        return v;
    }
};

// An afternoon hour, so that the two forms of the hour differ (03 and 15), with 20 seconds past
// the minute, so that a few seconds can be added without reaching 15:41.
const QDateTime kAfternoon(QDate(2026, 11, 25), QTime(15, 40, 20), QTimeZone("Asia/Kathmandu"));

TEST_F(ClockSkins, EverySkinHasItsLookAndDrawsInBothForms)
{
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool isWhite : {true, false}) {
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(QStringLiteral("skin %1 %2 at %3").arg(variant).arg(isWhite ? "light" : "dark").arg(scale).toStdString());
                // Even skins are drawn in the 12-hour form and odd ones in the 24-hour form, so
                // both forms appear in the gallery without doubling the number of pictures.
                auto v = make(variant, isWhite, kAfternoon, variant % 2 == 0, "Kathmandu");
                ASSERT_TRUE(v->defaultAppereance()) << "a face of the look is missing";
                EXPECT_EQ(v->size(), ClockLayouts::table().designSize(variant));
                const QImage image = v->renderImage(scale);
                // The picture is the design size times the scale, rounded to whole pixels by
                // toSize(). It is an ASSERT because the ink limit below is worked out from these
                // dimensions.
                ASSERT_EQ(image.size(), (QSizeF(v->size()) * scale).toSize());
                const int ink = SkinTestSupport::opaquePixels(image);
                // A rough floor that catches a skin drawing next to nothing: a picture of 600 by
                // 300 pixels would need more than 3000 opaque ones.
                EXPECT_GT(ink, image.width() * image.height() / 60) << "nearly blank";
                SkinTestSupport::writeGallery(
                    image, "clock", QStringLiteral("clock%1_%2_%3").arg(variant).arg(isWhite ? "light" : "dark").arg(scale));
            }
        }
    }
}

TEST_F(ClockSkins, DigitsAndHandsFollowTheTime)
{
    // Skin 1 in both forms of the hour.
    auto v1 = make(1, true, kAfternoon, true, "Kathmandu");
    // The table returns the base class, so the cast is right only as long as the variant number
    // and the class number agree. The same holds for the casts further down.
    auto *s1 = static_cast<ClockContentView1 *>(v1.get());
    EXPECT_EQ(s1->hoursLabel->text(), "03");
    EXPECT_EQ(s1->minutesLabel->text(), "40");
    EXPECT_FALSE(s1->amPMLabel->text().isEmpty());
    // The same view is updated again rather than rebuilt, which also shows that the mark and the
    // place are emptied when the new values have none.
    s1->updateWithDate(kAfternoon, QString(), false);
    EXPECT_EQ(s1->hoursLabel->text(), "15");
    EXPECT_TRUE(s1->amPMLabel->text().isEmpty());
    EXPECT_TRUE(s1->locationLabel->text().isEmpty());

    // Skin 2: hands from the numbers; the dot on its circle.
    auto v2 = make(2, true, kAfternoon, true, "Kathmandu");
    auto *s2 = static_cast<ClockContentView2 *>(v2.get());
    EXPECT_DOUBLE_EQ(s2->hourLineImageView->angle(), 340);
    EXPECT_DOUBLE_EQ(s2->minuteLineImageView->angle(), 210);
    // Second 0 puts the dot at the top of a circle of radius 215 around (304, 304), that is at
    // (304, 89). Fifteen seconds later it is a quarter turn on, at x = 519. The tolerance of 1
    // allows for a widget's geometry being whole points.
    const QDateTime fullMinute(QDate(2026, 11, 25), QTime(15, 41, 0), QTimeZone("UTC"));
    s2->updateSecondsWithDate(fullMinute);
    const QPointF dotCentre = QRectF(s2->secondsView()->geometry()).center();
    EXPECT_NEAR(dotCentre.x(), 304, 1);
    EXPECT_NEAR(dotCentre.y(), 304 - 215, 1);
    s2->updateSecondsWithDate(fullMinute.addSecs(15));
    EXPECT_NEAR(QRectF(s2->secondsView()->geometry()).center().x(), 304 + 215, 1);

    // Skin 3: ordinal day, three spaces before the place in 24-hour form.
    auto v3 = make(3, true, kAfternoon, false, "Kathmandu");
    auto *s3 = static_cast<ClockContentView3 *>(v3.get());
    EXPECT_EQ(s3->locationLabel->text(), "   Kathmandu");
    const QLocale en(QLocale::English);
    EXPECT_EQ(ClockContentView3::ordinalDay(1, en), "1st");
    EXPECT_EQ(ClockContentView3::ordinalDay(2, en), "2nd");
    EXPECT_EQ(ClockContentView3::ordinalDay(3, en), "3rd");
    // 11 is the exception to the rule of the last digit, which would give "11st"; 22 shows that
    // the rule holds again after the teens.
    EXPECT_EQ(ClockContentView3::ordinalDay(11, en), "11th");
    EXPECT_EQ(ClockContentView3::ordinalDay(22, en), "22nd");

    // Skin 5: uptime as hours and minutes, also past 99 hours.
    const QDateTime boot = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    // 360300 seconds are 100 hours and 5 minutes: the hours run on past a day and past two digits,
    // while the minutes are padded to two.
    EXPECT_EQ(ClockContentView5::uptimeText(boot, boot.addSecs(100 * 3600 + 5 * 60)), "[uptime = 100:05]");

    // Skin 6 and 7: morning is decided by the hour.
    const QDateTime morning(QDate(2026, 11, 25), QTime(9, 0), QTimeZone("Asia/Kathmandu"));
    auto v6 = make(6, true, morning, true, QString());
    auto *s6 = static_cast<ClockContentView6 *>(v6.get());
    // Skin 6 keeps both marks in view and dims the one that does not apply, while skin 7 hides it.
    EXPECT_DOUBLE_EQ(s6->amLabel->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(s6->pmLabel->alpha(), 0.5);
    auto v7 = make(7, true, morning, true, QString());
    auto *s7 = static_cast<ClockContentView7 *>(v7.get());
    EXPECT_FALSE(s7->amLabel->isHidden());
    EXPECT_TRUE(s7->pmLabel->isHidden());
    EXPECT_FALSE(s7->backgroundView->isAm()) << "isAm keeps its inverted sense";
    EXPECT_EQ(s7->backgroundView->gradientColors().first().rgb(), QColor(0xFFB800).rgb()) << "AM shadow in the morning";
    // The separator sits 26 points to the left while a mark is shown, and returns to 0 in the
    // 24-hour form, where neither mark is.
    EXPECT_DOUBLE_EQ(s7->separatorConstraintX(), -26);
    s7->updateWithDate(kAfternoon, QString(), false);
    EXPECT_TRUE(s7->amLabel->isHidden());
    EXPECT_TRUE(s7->pmLabel->isHidden());
    EXPECT_EQ(s7->backgroundView->gradientColors().first().rgb(), QColor(0x0047FF).rgb());
    EXPECT_DOUBLE_EQ(s7->separatorConstraintX(), 0);

    // Skin 8: three hands, the place tag hidden without a zone.
    const QDateTime three(QDate(2026, 11, 25), QTime(3, 0, 0), QTimeZone("UTC"));
    auto v8 = make(8, true, three, false, QString());
    auto *s8 = static_cast<ClockContentView8 *>(v8.get());
    // These angles are the views' own measure and do not start from zero at twelve: at 3:00:00 the
    // minute and second hands, both pointing at 0, stand at 90, and the hour hand at 360.
    EXPECT_DOUBLE_EQ(s8->hoursLineView->angle(), 360);
    EXPECT_DOUBLE_EQ(s8->minutesLineView->angle(), 90);
    EXPECT_DOUBLE_EQ(s8->secondsLineView->angle(), 90);
    EXPECT_TRUE(s8->locationBackground->isHidden());
}

// In the 12-hour form every skin shows its whole AM/PM mark, whatever family
// the customisation window gives its texts. Skin 1's mark
// stands in what its digits leave and read "07:15 …" at the look's own face.
TEST_F(ClockSkins, TheAmPmMarkIsWholeInEveryOfferedFamily)
{
    const FontList fonts(FontList::systemSource(), QStringLiteral("en_US"));
    ASSERT_FALSE(fonts.familyList().isEmpty());
    QStringList faces = {QString()}; // the look's own
    // The list offers family names, but a look is given a face by its PostScript name, so each
    // family is translated first.
    for (const QString &family : fonts.familyList())
        faces << FontResolver::postScriptName(*fonts.font(family));
    const QDateTime morning(QDate(2026, 11, 25), QTime(7, 15), QTimeZone("Asia/Kathmandu"));
    for (int variant = 1; variant <= 7; ++variant) {
        std::unique_ptr<ClockContentView> v(ClockLayouts::table().make(ClockLayouts::table().names().at(variant - 1)));
        const auto look = v->defaultAppereance();
        ASSERT_TRUE(look) << "skin " << variant;
        for (const QString &face : faces) {
            v->updateAppereance(face.isEmpty() ? look : LookFaces::withFace(look, QString(), face), true);
            // 07:15 and 19:15, so that skins with separate AM and PM labels have each of them
            // measured.
            for (const QDateTime &date : {morning, morning.addSecs(12 * 3600)}) {
                v->updateWithDate(date, QStringLiteral("Kathmandu"), true);
                // Laid out in design points: a scale only magnifies the drawing.
                for (auto *mark : v->findChildren<QRLLabel *>()) {
                    const QString name = mark->objectName();
                    // Skins either have one label for the mark or a pair of them; the names cover
                    // both kinds, and other labels are passed over.
                    if (name != "amPMLabel" && name != "amLabel" && name != "pmLabel")
                        continue;
                    // The view is never shown here, so isVisible() would be false for every label
                    // and the loop would check nothing. isVisibleTo() asks whether the label would
                    // appear if the view did, which still leaves out the mark a skin has hidden.
                    if (mark->text().isEmpty() || !mark->isVisibleTo(v.get()))
                        continue;
                    SCOPED_TRACE(QStringLiteral("skin %1 %2 in %3")
                                     .arg(variant).arg(mark->text(), face.isEmpty() ? "the look's face" : face)
                                     .toStdString());
                    // A shrinking label may draw with a smaller font than the one it was given, so
                    // font() alone could report an overflow that is not drawn. The two casts are
                    // needed because the template's instances for different base labels are
                    // unrelated types.
                    QFont drawn = mark->font();
                    if (auto *shrinking = dynamic_cast<ShrinkingLabel<CalculateFontSizeTextField> *>(mark))
                        drawn = shrinking->drawnFont();
                    if (auto *shrinking = dynamic_cast<ShrinkingLabel<CapHeightLabel> *>(mark))
                        drawn = shrinking->drawnFont();
                    // Half a point of slack covers fractional advances against a whole-number
                    // width. The next check sets the other bound: a mark may not be made to fit by
                    // shrinking below size 10.
                    EXPECT_LE(QFontMetricsF(drawn).horizontalAdvance(mark->text()), mark->width() + 0.5);
                    EXPECT_GE(QRLFontSize::of(drawn), 10);
                    EXPECT_TRUE(v->rect().contains(mark->geometry()));
                }
            }
        }
    }
}

// Skin 7's bottom row: the short Arabic Friday is the whole word, wider than
// the weekday's box, and was drawn across the date ("18 DECالجمعة").
TEST_F(ClockSkins, Skin7BottomRowMakesRoomForALongWeekday)
{
    auto v = make(7, true, kAfternoon, false, QStringLiteral("Kathmandu"));
    auto *s7 = static_cast<ClockContentView7 *>(v.get());
    // The weekday is set by hand so that the result does not depend on the language of the
    // machine. Applying the look again afterwards lays out the row for the new text.
    s7->dayOfWeekFullLabel->setText(QStringLiteral("WED"));
    s7->updateAppereance(s7->defaultAppereance(), true);
    // The boxes leave a small gap: the date covers 172 to 281 and the weekday starts at 286.
    // QRect::right() is the last column inside, here 281, which is why the comparisons below may
    // use it directly against x().
    EXPECT_EQ(s7->dayOfWeekFullLabel->geometry(), QRect(286, 122, 70, 32)) << "the design's boxes where the texts fit";
    EXPECT_EQ(s7->dateLabel->geometry(), QRect(172, 122, 110, 32));
    for (const char *weekday : {"\u0627\u0644\u0623\u0631\u0628\u0639\u0627\u0621", "\u0627\u0644\u062C\u0645\u0639\u0629"}) {
        s7->dayOfWeekFullLabel->setText(QString::fromUtf8(weekday));
        s7->updateAppereance(s7->defaultAppereance(), true);
        const BorderedTextField *day = s7->dayOfWeekFullLabel, *date = s7->dateLabel, *place = s7->locationLabel;
        // Both texts must fit their own boxes, and the boxes must not overlap from the place
        // through the date to the weekday. Checking only one of these would pass a row that solves
        // the one at the cost of the other.
        EXPECT_LE(QFontMetricsF(day->font()).horizontalAdvance(day->text()), day->width());
        EXPECT_LE(QFontMetricsF(date->font()).horizontalAdvance(date->text()), date->width());
        EXPECT_LE(date->geometry().right(), day->x());
        EXPECT_LE(place->geometry().right(), date->x());
        EXPECT_LE(day->geometry().right(), s7->width());
    }
}

// The uptime line counts from boot whatever the wall clock says: set a day
// back it read "[uptime = -20:-7]", a boot moment read once and kept.
TEST_F(ClockSkins, UptimeFollowsTheBootClockWhenTheWallClockIsSet)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Captured by reference, so that changing `now` below sets the wall clock without pinning it
    // again.
    WallClock::setNowForTesting([&now] { return now; });
    auto v = make(5, true, kAfternoon, false, QString());
    auto *s5 = static_cast<ClockContentView5 *>(v.get());
    // The steps add up: the clock ends up one day behind, then one day ahead, then 364 days behind
    // the start.
    for (const qint64 step : {-86400LL, 2 * 86400LL, -365 * 86400LL}) {
        SCOPED_TRACE(step);
        now = now.addSecs(step);
        // Real time goes on during the update and a minute may turn in it. The time since boot is
        // therefore read on both sides, and the text may match either reading.
        const qint64 before = MachineInfo::msecsSinceBoot();
        v->updateWithDate(kAfternoon, QString(), false);
        const qint64 after = MachineInfo::msecsSinceBoot();
        // An arbitrary zero: uptimeText() is given two moments that lie the measured time apart,
        // so the expected text needs no real boot date.
        const QDateTime boot = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        const QString text = s5->uptimeLabel->text();
        EXPECT_TRUE(text == ClockContentView5::uptimeText(boot, boot.addMSecs(before))
                    || text == ClockContentView5::uptimeText(boot, boot.addMSecs(after)))
            << text.toStdString() << " after " << before / 1000 << " s since boot";
    }
}

TEST_F(ClockSkins, UnknownKeysStyleNothing)
{
    for (int variant = 1; variant <= 8; ++variant) {
        std::unique_ptr<ClockContentView> v(ClockLayouts::table().make(ClockLayouts::table().names().at(variant - 1)));
        EXPECT_TRUE(v->viewsforAppereanceKey("no such element").isEmpty());
        // Each title the view lists has to lead to at least one view, otherwise choosing it would
        // style nothing.
        for (const QString &key : v->sortTitles()) {
            if (key == QLatin1String("values"))
                continue; // listed by skin 3 without an element of its look
            EXPECT_FALSE(v->viewsforAppereanceKey(key).isEmpty()) << variant << " " << key.toStdString();
        }
    }
    std::unique_ptr<ClockContentView> v1(ClockLayouts::table().make("ClockWindow"));
    EXPECT_TRUE(v1->viewsforAppereanceKey("clock face").isEmpty());
}

TEST_F(ClockSkins, PreviewShowsTodayBesideTheTimeOfDay)
{
    // A card or theme picture drawn on 14 March shows 14 March beside its
    // time, from the view itself and from the preview factory alike.
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 5, 30), QTimeZone("Europe/Berlin"));
    // The zone is pinned along with the time. With only the moment fixed, a machine in another
    // zone would show another hour than 10:05, and perhaps another day.
    WallClock::setLocalZoneForTesting(QTimeZone("Europe/Berlin"));
    WallClock::setNowForTesting([now] { return now; });
    auto v = std::unique_ptr<ClockContentView>(ClockLayouts::table().make("ClockWindow4"));
    v->makePreviewData();
    auto *s4 = static_cast<ClockContentView4 *>(v.get());
    EXPECT_EQ(s4->locationLabel->text(), "location");
    EXPECT_EQ(s4->dateLabel->text(), ClockContentView::dayMonthText(now));
    // The comparison above uses the view's own helper and would hold even if the helper were
    // wrong; this one checks the day itself.
    EXPECT_TRUE(s4->dateLabel->text().startsWith("14 ")) << s4->dateLabel->text().toStdString();

    // The preview factory is asked for kind 0, so the clock has to be registered before the call.
    registerClockWidget();
    PreviewWidgetFactory::Preview preview = PreviewWidgetFactory::makePreviewWidget(0, "ClockWindow4", nullptr);
    ASSERT_TRUE(preview.contentView);
    EXPECT_TRUE(preview.contentView->isDemo());
    auto *card = static_cast<ClockContentView4 *>(preview.contentView);
    EXPECT_EQ(card->dateLabel->text(), ClockContentView::dayMonthText(now));
    EXPECT_EQ(card->hoursLabel->text() + card->minutesLabel->text(), QStringLiteral("1005"))
        << card->hoursLabel->text().toStdString() << ":" << card->minutesLabel->text().toStdString();
}

TEST_F(ClockSkins, ThemePicturesShowTheMinuteTheyAreAskedIn)
{
    // A theme picture with a clock is drawn again once the minute turned;
    // within the minute the kept one serves.
    registerClockWidget();
    WallClock::setLocalZoneForTesting(QTimeZone("Europe/Berlin"));
    QDateTime now(QDate(2026, 3, 14), QTime(10, 5, 10), QTimeZone("Europe/Berlin"));
    WallClock::setNowForTesting([&now] { return now; });
    // Pictures kept from an earlier test could otherwise be served here, drawn at another time.
    ThemePictures::clearCache();
    // The kinds the app offers, as it configures them at start.
    BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
    // A built-in theme with a clock among its widgets.
    std::shared_ptr<OmbrelThemeInfo> theme;
    for (quint64 type : OmbrelThemeInfo::allThemes()) {
        auto candidate = OmbrelThemeInfo::themeWithType(type, 1);
        // The decltype gives an empty list of the same type when no theme comes back for the
        // number, so the search below simply finds nothing. Type 0 is the clock.
        const auto items = candidate ? candidate->skinInfos() : decltype(candidate->skinInfos())();
        if (std::any_of(items.begin(), items.end(), [](const auto &i) { return i && i->type() == 0; })) {
            theme = candidate;
            break;
        }
    }
    ASSERT_TRUE(theme) << "no built-in theme shows a clock";
    const QImage first = ThemePictures::pictureOf(*theme);
    ASSERT_FALSE(first.isNull());
    // 10:05:10 becomes 10:05:40, still the same minute; the next step gives 10:06:40. Equal cache
    // keys mean that the very same image data was returned, not merely an equal drawing.
    now = now.addSecs(30);
    EXPECT_EQ(ThemePictures::pictureOf(*theme).cacheKey(), first.cacheKey());
    now = now.addSecs(60);
    const QImage later = ThemePictures::pictureOf(*theme);
    EXPECT_NE(later.cacheKey(), first.cacheKey());
    // A new key only proves that the picture was drawn again. Comparing the pixels shows that the
    // new one also has other content.
    EXPECT_NE(later, first) << "10:06 is drawn, not 10:05";
    // Both the cache and the configured kinds outlive the test, so they are put back for whatever
    // runs next in this process.
    ThemePictures::clearCache();
    BaseSkinAvailability::shaerd().resetForTesting();
}

TEST_F(ClockSkins, WindowTicksAndFastTimersByLayout)
{
    registerClockWidget();
    for (const QString &name : ClockLayouts::table().names()) {
        WidgetCreationContext ctx;
        ctx.type = 0;
        ctx.nibName = name;
        auto controller = WidgetFactory::makeWindowController(ctx);
        ASSERT_TRUE(controller) << name.toStdString();
        auto *clock = qobject_cast<ClockWindow *>(controller.get());
        ASSERT_TRUE(clock);
        // The timers run as soon as the controller is made; nothing here shows the window first.
        EXPECT_TRUE(clock->timersRunning());
        // Only these two layouts have the additional seconds timer, for the dot of one and the
        // second hand of the other.
        EXPECT_EQ(clock->secondsTimerRunning(), name == "ClockWindow2" || name == "ClockWindow8");
        clock->viewModel()->setSelectedTimeZone(QTimeZone("Asia/Kathmandu"));
        if (name == "ClockWindow") {
            // The zone picker is made once and shown again on later requests.
            clock->openSettings();
            EditWidgetWindowController *picker = clock->settingWindowController();
            ASSERT_TRUE(picker);
            clock->openSettings();
            EXPECT_EQ(clock->settingWindowController(), picker);
            EXPECT_EQ(picker->titleLabel()->text(), "Time zone");
            EXPECT_EQ(picker->emptyView()->titleLabel()->text(), "No time zone with this name was found");
            // Typed in lower case although the zone is spelt Asia/Kathmandu.
            picker->searchTextDidChange("kathmandu");
            EXPECT_GE(picker->numberOfRows(), 1);
        }
        controller->close();
        // Closing stops the timers while the controller object still exists, so they do not depend
        // on its destructor to end.
        EXPECT_FALSE(clock->timersRunning());
        EXPECT_FALSE(clock->secondsTimerRunning());
    }
    // The registration is global. Kind 0 is removed so that later tests do not find it by
    // accident.
    WidgetFactory::unregisterKind(0);
}

// Counts the paint events of a widget tree.
class PaintCounter : public QObject
{
public:
    // Filters go on the root and on the descendants that exist at this moment; children added
    // later are not counted. Let the first paints go through before making a counter, or they are
    // counted too.
    explicit PaintCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *w : root->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    // Keyed by object name, so widgets with the same name share one entry. An area is the bounding
    // rectangle of all exposed rectangles so far, in the widget's own coordinates.
    QMap<QString, int> paints;
    QMap<QString, QRect> areas;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints[o->objectName()];
            areas[o->objectName()] |= static_cast<QPaintEvent *>(e)->rect();
        }
        // False lets the event go on to the widget, so counting does not change what is drawn.
        return false;
    }
};

TEST_F(ClockSkins, OnlyWhatChangedRepaints)
{
    auto v = make(1, true, kAfternoon, false, "Kathmandu");
    // A hidden widget gets no paint events, so every count would stay at zero. Processing the
    // events here uses up the first full painting before the counter is attached.
    v->show();
    QCoreApplication::processEvents();
    PaintCounter counter(v.get());
    // Seconds pass within one minute: nothing is drawn again.
    for (int s = 21; s < 25; ++s) {
        // Runs from 15:40:21 to 15:40:24. Events are processed after each update, since Qt merges
        // pending updates and only then delivers the paint.
        v->updateWithDate(kAfternoon.addSecs(s - 20), "Kathmandu", false);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(counter.paints.isEmpty()) << counter.paints.keys().join(',').toStdString();
    // The next minute repaints the minutes, not the hours or the date.
    v->updateWithDate(kAfternoon.addSecs(40), "Kathmandu", false);
    QCoreApplication::processEvents();
    // At least one, because Qt may split or repeat a paint. The zeros below are exact: value()
    // gives 0 for a name that was never painted.
    EXPECT_GE(counter.paints.value("minutesLabel"), 1);
    EXPECT_EQ(counter.paints.value("hoursLabel"), 0);
    EXPECT_EQ(counter.paints.value("dateLabel"), 0);
    EXPECT_EQ(counter.paints.value("dayOfWeekFullLabel"), 0);

    // Skin 8's second hand repaints only its own strip when the second changes.
    auto v8 = make(8, true, kAfternoon, false, QString());
    v8->show();
    QCoreApplication::processEvents();
    PaintCounter counter8(v8.get());
    auto *s8 = static_cast<ClockContentView8 *>(v8.get());
    // 15:40:20.300 is still second 20, so the hand must not ask for a repaint.
    s8->updateSecondsWithDate(kAfternoon.addMSecs(300));
    QCoreApplication::processEvents();
    EXPECT_TRUE(counter8.paints.isEmpty()) << "the same second draws nothing";
    s8->updateSecondsWithDate(kAfternoon.addSecs(1));
    QCoreApplication::processEvents();
    EXPECT_GE(counter8.paints.value("secondsLineView"), 1);
    const QRect area = counter8.areas.value("secondsLineView");
    // A full redraw of a 272 by 272 square is 73984 points; the limit is a third of that, 24661.
    // The area covers the old and the new position together.
    EXPECT_LT(area.width() * area.height(), 272 * 272 / 3) << "only the old and the new hand's strip";
}

} // namespace

// Skin 2's dot moves thirty times a second and its hands once a minute; only
// the squares that changed are drawn again (the face and the hands leave out
// the strokes that cannot reach them): after each step the picture is the one
// a full drawing gives, at the scales a widget is shown at.
TEST_F(ClockSkins, PartialRepaintsOfSkin2DrawWhatAFullDrawingDraws)
{
    auto v = make(2, false, kAfternoon, true, "Kathmandu");
    auto *s2 = static_cast<ClockContentView2 *>(v.get());
    // The reference picture: the whole view drawn onto a transparent image. DrawChildren alone
    // leaves out the window background, and repaint() below has to use the same flag for the two
    // to be comparable.
    const auto full = [&](double scale) {
        QImage image((QSizeF(v->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(scale, scale);
        v->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto repaint = [&](QImage &image, double scale, const QRegion &changed) {
        // Widened to whole device pixels at both scales (4 points are 3 and 4
        // pixels), as a window's exposed region is.
        QRegion dirty;
        for (const QRect &r : changed) {
            // Edges move outwards to multiples of 4. A rectangle covering 5 to 10 gives x0 = 4 and
            // x1 = 12, so 4 to 11 is drawn. The 1 is added because right() is the last column
            // inside, and taken off again because QRect's two corners are inclusive.
            const int x0 = int(std::floor(r.left() / 4.0)) * 4, y0 = int(std::floor(r.top() / 4.0)) * 4;
            const int x1 = int(std::ceil((r.right() + 1) / 4.0)) * 4, y1 = int(std::ceil((r.bottom() + 1) / 4.0)) * 4;
            dirty += QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
        }
        QPainter p(&image);
        p.scale(scale, scale);
        // The clip has to be set before clearing: the fill covers the bounding rectangle, which
        // can include unchanged areas between the dirty squares, and those must keep their pixels.
        p.setClipRegion(dirty);
        // Source mode replaces the old pixels with transparency; in the normal mode a transparent
        // fill would change nothing and the old dot would remain. SourceOver is restored before
        // the view draws.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(dirty.boundingRect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // render() places the top left of the region's bounds at the given offset, so passing that
        // same corner keeps the part in its place.
        v->render(&p, dirty.boundingRect().topLeft(), dirty, QWidget::DrawChildren);
    };
    // Reads the hands' current angles, so it is called once before an update and once after it to
    // cover both the old and the new position. Rounding goes outwards.
    const auto handRects = [&] {
        return QRegion(s2->hourLineImageView->handRect(s2->hourLineImageView->angle()).toAlignedRect())
               + s2->minuteLineImageView->handRect(s2->minuteLineImageView->angle()).toAlignedRect();
    };
    // (Above 1 a region rendered on its own lands some antialiased edges
    // differently from a full drawing whatever the views draw: left out.)
    for (double scale : {0.75, 1.0}) {
        SCOPED_TRACE(scale);
        QDateTime at(QDate(2026, 11, 25), QTime(15, 40, 14), QTimeZone("UTC"));
        s2->updateWithDate(at, "Kathmandu", true);
        QImage steps = full(scale);
        // Forty steps of 700 ms are 28 seconds, from 15:40:14 to 15:40:42. The minute does not
        // turn, so the hands and labels stay as they are and the dot's two squares are all that
        // has to be redrawn.
        for (int step = 0; step < 40; ++step) {
            const QRect dotBefore = s2->secondsView()->geometry();
            at = at.addMSecs(700);
            s2->updateSecondsWithDate(at);
            repaint(steps, scale, QRegion(dotBefore) + s2->secondsView()->geometry());
        }
        // Compared after all the steps on one image, so a trace left behind by any of them that is
        // not painted over later still shows.
        EXPECT_EQ(steps, full(scale)) << "the dot's steps";
        // The hands over the marks, a minute and then an hour at a time.
        for (int step = 0; step < 30; ++step) {
            const QRegion handsBefore = handRects();
            // Fifteen steps of one minute, then fifteen of 64 minutes, so the hands take many
            // positions and the time passes midnight. The steps are whole minutes, which leaves
            // the dot at second 42.
            at = at.addSecs(step < 15 ? 60 : 3600 + 240);
            s2->updateWithDate(at, "Kathmandu", true);
            QRegion labels;
            for (QWidget *label : {static_cast<QWidget *>(s2->hoursLabel), static_cast<QWidget *>(s2->minutesLabel),
                                   static_cast<QWidget *>(s2->amPMLabel)})
                labels += label->geometry();
            // Everything a new minute can alter: the hands before and after, the three labels, and
            // the dot with a margin of 20 points around it.
            repaint(steps, scale, handsBefore + handRects() + labels + s2->secondsView()->geometry().adjusted(-20, -20, 20, 20));
        }
        EXPECT_EQ(steps, full(scale)) << "the hands' steps";
    }
}
