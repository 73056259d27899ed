#include "platform/NotificationCenter.h"
#include "platform/time/DayChange.h"
#include "platform/time/WallClock.h"
#include "support/TestEnvironment.h"
#include "uikit/TimeText.h"
#include "widgets/clock/ClockContentView.h"
#include "widgets/clock/ClockViews.h"
#include "widgets/clock/ClockWidgetSettings.h"
#include "widgets/clock/ClockWidgetViewModel.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "uikit/CapHeightLabel.h"
#include "widgets/calendar/CalendarViewModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

class ClockModel : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }
    void TearDown() override { WallClock::resetForTesting(); }
    void fix(const char *instant, const char *localZone)
    {
        const QDateTime at = utc(instant);
        WallClock::setNowForTesting([at] { return at; });
        WallClock::setLocalZoneForTesting(QTimeZone(localZone));
    }
};

// The time a clock shows is the chosen zone's own wall time at the real
// instant, right across the daylight-saving changes of either zone.
TEST_F(ClockModel, ShowsTheZonesWallTimeAcrossDaylightSavingChanges)
{
    struct Case
    {
        const char *instant, *local, *zone, *time, *date, *place;
    };
    const Case cases[] = {
        // New York is on summer time since 8 March, Berlin changes this night.
        {"2026-03-29T01:30:00Z", "Europe/Berlin", "America/New_York", "21:30", "2026-03-28", "New York"},
        {"2026-03-29T00:59:00Z", "Europe/Berlin", nullptr, "01:59", "2026-03-29", ""},
        {"2026-03-29T01:00:00Z", "Europe/Berlin", nullptr, "03:00", "2026-03-29", ""},
        {"2026-10-25T00:30:00Z", "Europe/Berlin", nullptr, "02:30", "2026-10-25", ""},
        {"2026-10-25T01:30:00Z", "Europe/Berlin", nullptr, "02:30", "2026-10-25", ""},
        {"2026-03-08T06:59:00Z", "Europe/Berlin", "America/New_York", "01:59", "2026-03-08", "New York"},
        {"2026-03-08T07:00:00Z", "Europe/Berlin", "America/New_York", "03:00", "2026-03-08", "New York"},
        // Lord Howe moves by half an hour: +10:30 to +11.
        {"2026-10-03T15:29:00Z", "America/New_York", "Australia/Lord_Howe", "01:59", "2026-10-04", "Lord Howe"},
        {"2026-10-03T15:30:00Z", "America/New_York", "Australia/Lord_Howe", "02:30", "2026-10-04", "Lord Howe"},
        {"2026-03-29T01:30:00Z", "Europe/Berlin", "Asia/Kathmandu", "07:15", "2026-03-29", "Kathmandu"},
        {"2026-03-29T01:30:00Z", "Asia/Kathmandu", "America/Argentina/Buenos_Aires", "22:30", "2026-03-28",
         "Buenos Aires"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.instant) + " " + (c.zone ? c.zone : c.local));
        fix(c.instant, c.local);
        ClockWidgetViewModel vm;
        if (c.zone)
            vm.setSelectedTimeZone(QTimeZone(c.zone));
        const QDateTime d = vm.date();
        EXPECT_EQ(d.toMSecsSinceEpoch(), utc(c.instant).toMSecsSinceEpoch()) << "the instant itself never moves";
        EXPECT_EQ(d.time().toString("HH:mm"), QString::fromLatin1(c.time));
        EXPECT_EQ(d.date().toString(Qt::ISODate), QString::fromLatin1(c.date));
        EXPECT_EQ(vm.location(), QString::fromLatin1(c.place));
    }
}

TEST_F(ClockModel, HourAndMinuteTextsInBothForms)
{
    struct Case
    {
        const char *time;
        const char *hour12, *hour24, *minute;
        bool morning;
    };
    const Case cases[] = {
        {"00:30", "12", "00", "30", true},
        {"12:00", "12", "12", "00", false},
        {"15:40", "03", "15", "40", false},
        {"09:05", "09", "09", "05", true},
        {"23:59", "11", "23", "59", false},
    };
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.time);
        const QDateTime d(QDate(2026, 5, 4), QTime::fromString(QString::fromLatin1(k.time), "HH:mm"),
                          QTimeZone("Europe/Berlin"));
        EXPECT_EQ(TimeText::hourText(d, true, c), QString::fromLatin1(k.hour12));
        EXPECT_EQ(TimeText::hourText(d, false, c), QString::fromLatin1(k.hour24));
        EXPECT_EQ(TimeText::minuteText(d, c), QString::fromLatin1(k.minute));
        EXPECT_EQ(TimeText::isMorning(d), k.morning);
        EXPECT_EQ(TimeText::amPmText(d, c), k.morning ? c.amText() : c.pmText());
    }
    // Another script's digits are still two digits, and the hands never read them.
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const QDateTime d(QDate(2026, 5, 4), QTime(15, 40), QTimeZone("Africa/Cairo"));
    EXPECT_EQ(TimeText::hourText(d, true, arabic), arabic.toString(0) + arabic.toString(3));
}

// Labels in every language: the weekday is upper-cased by its language's
// rules (QString::toUpper gave the Turkish Monday a dotless I), and a time
// in digits the design's face lacks is shown in the face's own digits, in
// boxes that hold it (Arabic-Indic digits from a fallback face were wider
// than Roboto Slab's boxes and cut to dots).
TEST_F(ClockModel, LabelsInEveryLanguage)
{
    const QDateTime monday(QDate(2026, 12, 14), QTime(8, 53));
    EXPECT_EQ(ClockContentView::weekdayText(monday, true, QLocale(QLocale::Turkish, QLocale::Turkey)),
              QString::fromUtf8("PAZARTES\u0130"));
    EXPECT_EQ(ClockContentView::weekdayText(monday, false, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("MON"));

    QWidget row;
    const auto label = [&](const QString &text) {
        auto *l = new CapHeightLabel(&row);
        l->setFont(SystemWidgetFonts::font(QStringLiteral("RobotoSlab-Bold"), 60));
        l->setText(text);
        return l;
    };
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    CapHeightLabel *hours = label(TimeText::hourText(monday, false, arabic));
    CapHeightLabel *colon = label(QStringLiteral(":"));
    CapHeightLabel *minutes = label(TimeText::minuteText(monday, arabic));
    ClockContentView::placeTimeRow(hours, colon, minutes, 0, 0, 60, false);
    EXPECT_EQ(hours->text(), QStringLiteral("08"));
    EXPECT_EQ(minutes->text(), QStringLiteral("53"));
    for (const CapHeightLabel *l : {hours, minutes})
        EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(l->text()), l->width());
}

TEST_F(ClockModel, HandAnglesFromTheNumbers)
{
    // 15:40 in 12-hour form: just past the three; the minute hand at 40.
    EXPECT_DOUBLE_EQ(ClockAngles::hourHand(3, 40), 340);
    EXPECT_DOUBLE_EQ(ClockAngles::minuteHand(40), 210);
    // 20:00 in 24-hour form points like 8:00.
    EXPECT_DOUBLE_EQ(ClockAngles::hourHand(20, 0), -150);
    EXPECT_DOUBLE_EQ(std::fmod(ClockAngles::hourHand(8, 0) - ClockAngles::hourHand(20, 0), 360.0), 0);
    // 03:00:00: the hour hand at 3, minute and second hands at 12.
    EXPECT_DOUBLE_EQ(ClockAngles::hourHand(3, 0), 360);
    EXPECT_DOUBLE_EQ(ClockAngles::minuteHand(0), 90);
    EXPECT_DOUBLE_EQ(ClockAngles::secondHand(0), 90);
    // 18:30 in 24-hour form: half-way between 6 and 7.
    EXPECT_DOUBLE_EQ(ClockAngles::hourHand(18, 30), -105);
    // The second dot: at the top on the full minute, at the right 15 s later.
    EXPECT_DOUBLE_EQ(std::fmod(ClockAngles::sweepingSecond(60000 * 5), 360.0), 90);
    EXPECT_DOUBLE_EQ(ClockAngles::sweepingSecond(60000 * 5 + 15000), 360);
}

TEST_F(ClockModel, OffsetTextsKeepMinutesAndSign)
{
    const QDateTime winter = utc("2026-01-15T12:00:00Z"), summer = utc("2026-07-15T12:00:00Z");
    struct Case
    {
        QTimeZone zone;
        QDateTime at;
        const char *text;
    };
    const Case cases[] = {
        {QTimeZone("Asia/Kathmandu"), winter, "GMT +5:45"},
        {QTimeZone("Asia/Kolkata"), winter, "GMT +5:30"},
        {QTimeZone("America/St_Johns"), winter, "GMT -3:30"},
        {QTimeZone("Europe/Berlin"), winter, "GMT +1"},
        {QTimeZone("Europe/Berlin"), summer, "GMT +2"},
        {QTimeZone("America/New_York"), winter, "GMT -5"},
        {QTimeZone("UTC"), winter, "GMT 0"},
        {QTimeZone(-1800), winter, "GMT -0:30"},
        {QTimeZone(1800), winter, "GMT +0:30"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClockWidgetViewModel::offsetText(c.zone, c.at), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(ClockModel, SearchFindsZonesByPlace)
{
    EXPECT_TRUE(ClockWidgetViewModel::searchZoneIds("new york").contains("America/New_York"));
    EXPECT_TRUE(ClockWidgetViewModel::searchZoneIds("NEW_YORK").contains("America/New_York"));
    EXPECT_TRUE(ClockWidgetViewModel::searchZoneIds("Berlin").contains("Europe/Berlin"));
    EXPECT_TRUE(ClockWidgetViewModel::searchZoneIds("").isEmpty());
    ClockWidgetViewModel vm;
    QList<SearchRezultPtr> rows;
    vm.searchWithText("kathmandu", [&](QList<SearchRezultPtr> r) { rows = r; });
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first()->title(), "Asia/Kathmandu");
    EXPECT_EQ(rows.first()->info(), "GMT +5:45");
    // The default row speaks of this system's time, not of the weather's
    // location service.
    EXPECT_EQ(vm.defaultItem()->title(), "Local time");
    EXPECT_EQ(vm.defaultItem()->info(), "Time is taken from this system's settings");
    // Picking it selects it; the default row is selected without a zone.
    EXPECT_TRUE(vm.isSelectedItem(*vm.defaultItem()));
    vm.selectValue(rows.first());
    EXPECT_TRUE(vm.isSelectedItem(*rows.first()));
    EXPECT_FALSE(vm.isSelectedItem(*vm.defaultItem()));
    EXPECT_EQ(vm.location(), "Kathmandu");
}

TEST_F(ClockModel, SettingsStoredFormAndUnknownZones)
{
    int saves = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver("need_update_widgets", &context, [&](const auto &) { ++saves; });

    ClockWidgetSettings fresh;
    EXPECT_EQ(QJsonDocument(fresh.toJson()).toJson(QJsonDocument::Compact), R"({"zone":null})");
    fresh.setTimeZone(QTimeZone("Asia/Kathmandu"));
    fresh.setTimeZone(QTimeZone("Asia/Kathmandu"));
    EXPECT_EQ(saves, 2) << "every write asks for a save, also an unchanged one";
    EXPECT_EQ(QJsonDocument(fresh.toJson()).toJson(QJsonDocument::Compact),
              R"({"zone":{"identifier":"Asia/Kathmandu"}})");

    auto read = [](const char *json) {
        return ClockWidgetSettings::fromJson(QJsonDocument::fromJson(json).object());
    };
    auto known = read(R"({"zone":{"identifier":"America/New_York"}})");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->timeZone()->id(), "America/New_York");
    // A zone this machine does not know: local time meanwhile, written back as it was.
    auto unknown = read(R"({"zone":{"identifier":"Mars/Olympus_Mons"}})");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->timeZone());
    EXPECT_EQ(QJsonDocument(unknown->toJson()).toJson(QJsonDocument::Compact),
              R"({"zone":{"identifier":"Mars/Olympus_Mons"}})");
    EXPECT_TRUE(read(R"({"zone":null})"));
    EXPECT_FALSE(read(R"({})")) << "\"zone\" must be present";
    EXPECT_FALSE(read(R"({"zone":{"id":"Europe/Berlin"}})"));
    EXPECT_FALSE(read(R"({"zone":5})"));

    // A copy for a template is its own record.
    auto shared = std::make_shared<ClockWidgetSettings>(*known);
    auto copy = std::static_pointer_cast<ClockWidgetSettings>(shared->duplicate(shared));
    copy->setTimeZone(std::nullopt);
    EXPECT_TRUE(shared->timeZone());
}

TEST_F(ClockModel, TwelveHourChoiceReachesTheDelegate)
{
    struct Recorder : ClockViewModelDelegate
    {
        int calls = 0;
        void clockViewModelDidUpdateData() override { ++calls; }
    } recorder;
    ClockWidgetViewModel vm;
    vm.setDelegate(&recorder);
    EXPECT_FALSE(vm.isAMTime()) << "unset reads as the 24-hour form";
    NotificationCenter::defaultCenter().post("qrl_is_ampm_time_did_change");
    EXPECT_EQ(recorder.calls, 1);
    vm.selectDefaultValue();
    EXPECT_EQ(recorder.calls, 2);
    vm.setDelegate(nullptr);
}

TEST_F(ClockModel, NextDayStartsAtItsFirstExistingInstant)
{
    // Havana starts summer time at midnight: 8 March 2026 begins at 01:00.
    const QTimeZone havana("America/Havana");
    const QDateTime lateOn7th(QDate(2026, 3, 7), QTime(23, 0), havana);
    EXPECT_EQ(DayChange::msecsToNextDay(lateOn7th, havana), 3600 * 1000);
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime evening(QDate(2026, 3, 28), QTime(22, 30), berlin);
    EXPECT_EQ(DayChange::msecsToNextDay(evening, berlin), 90 * 60 * 1000);
}

TEST_F(ClockModel, DayChangeSignalsOnlyWhenTheDateMoved)
{
    QDateTime now = utc("2026-03-28T22:00:00Z");
    WallClock::setNowForTesting([&now] { return now; });
    WallClock::setLocalZoneForTesting(QTimeZone("Europe/Berlin"));
    DayChange change;
    int days = 0;
    QObject::connect(&change, &DayChange::dayChanged, [&] { ++days; });
    change.check();
    EXPECT_EQ(days, 0);
    now = utc("2026-03-28T23:00:01Z"); // 00:00:01 in Berlin
    change.check();
    EXPECT_EQ(days, 1);
    EXPECT_EQ(change.currentDay(), QDate(2026, 3, 29));
    // Aimed at the next midnight (a 23-hour day), with no hourly wake between.
    EXPECT_EQ(change.scheduledInterval(), (23 * 3600 - 1) * 1000 + 500);
}

// TZ set to a name no zone has: the clock showed only ":", the calendar no
// month. Both now show the wall time the C library shows for it (UTC).
TEST_F(ClockModel, AnUnknownSystemZoneShowsTheCLibrarysTime)
{
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Invalid/Nowhere");
    tzset();
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    ClockWidgetViewModel clock;
    const QDateTime shown = clock.date();
    std::unique_ptr<ClockContentView> face(ClockLayouts::table().make(ClockLayouts::table().names().at(0)));
    face->updateWithDate(shown, clock.location(), false);
    const auto *digits = static_cast<ClockContentView1 *>(face.get());
    EXPECT_EQ(digits->hoursLabel->text(), shown.toString("HH"));
    EXPECT_EQ(shown.offsetFromUtc(), 0);
    EXPECT_LE(std::abs(shown.secsTo(utcNow)), 5);
    CalendarViewModel calendar;
    EXPECT_EQ(calendar.selectedMonth(), shown.date().month());
    EXPECT_EQ(calendar.selectedYear(), shown.date().year());
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace
