/*
 * Checks that labels take the size their style's table holds for the chosen font family, and fall
 * back to the look's size for a family outside it. One table-driven test builds clock, weather,
 * network and fan views, changes the face of one element in the default look, and reads the font
 * of the label that shows it. A second test does the same for captions that a chart and a calendar
 * paint themselves, where the fonts are asked from the widget.
 */
#include "support/LookFaces.h"
#include "support/SkinTestSupport.h"
#include "support/TestEnvironment.h"

#include "uikit/QRLFont.h"
#include "widgets/calendar/CWCalendarView.h"
#include "widgets/clock/ClockContentView.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/fan/FanContentView.h"
#include "widgets/networkdata/NetworkDataCharts.h"
#include "widgets/networkspeed/NetworkSpeedContentView.h"
#include "widgets/weather/views/WeatherVariants.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

// The labels of the layouts tuned per family show a family the look gives
// them at the size their style's table names, and a family the table lacks
// at the look's own size.

namespace {

// A face that no style's table names.
const char *const kUnlisted = "RussoOne-Regular";

class FittedLabels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        SkinTestSupport::installFonts(); // the faces as the app maps them
    }
};

// QWidget::font() is not virtual, so a plain QWidget pointer would not reach a font() of the
// label's own class. The cast makes sure a ValueLabel is asked as what it is.
double shownSize(QWidget *label)
{
    if (auto *value = qobject_cast<ValueLabel *>(label))
        return QRLFontSize::of(value->font());
    return QRLFontSize::of(label->font());
}

// Returns a function instead of a view, so the table of cases holds no widgets and each case makes
// a fresh one. The caller owns the result.
template<class View>
std::function<WidgetContentView *()> build()
{
    return [] { return new View; };
}

// Only the pointer is captured, so the name has to outlive the returned function; the string
// literals in the cases do.
std::function<WidgetContentView *()> clock(const char *layout)
{
    return [layout] { return ClockLayouts::table().make(QLatin1String(layout)); };
}

} // namespace

TEST_F(FittedLabels, LayoutsShowTheirStylesSizeForTheLooksFamily)
{
    struct Case
    {
        // The style's name serves the failure message only. What is tested follows from the key,
        // which names the element of the look, and the label, which is the object name to find in
        // the view.
        const char *style;
        std::function<WidgetContentView *()> make;
        const char *key;
        const char *label;
        const char *face;
        double size;
        // A face the style's table does not name, narrow enough for the layout.
        const char *unlisted = kUnlisted;
    };
    const Case cases[] = {
        {"clock1", clock("ClockWindow"), "time", "hoursLabel", "SFProDisplay-Bold", 86},
        {"clock1", clock("ClockWindow"), "time", "minutesLabel", "Rowdies-Bold", 97},
        {"clock1_am", clock("ClockWindow"), "am / pm", "amPMLabel", "SFProDisplay-Bold", 30},
        {"clock1_am", clock("ClockWindow"), "am / pm", "amPMLabel", "Roboto-Bold", 26},
        {"clock3", clock("ClockWindow3"), "time", "hoursLabel", "SFCompactDisplay-Bold", 54},
        {"clock3_date", clock("ClockWindow3"), "date", "dateLabel", "Rowdies-Bold", 26},
        {"clock4", clock("ClockWindow4"), "time", "hoursLabel", "Rubik-Bold", 180},
        {"clock4", clock("ClockWindow4"), "time", "minutesLabel", "SFProDisplay-Bold", 170},
        {"clock5", clock("ClockWindow5"), "time", "minutesLabel", "Rowdies-Bold", 90},
        {"clock6", clock("ClockWindow6"), "time", "hoursLabel", "D-DINCondensed-Bold", 108, "VT323-Regular"},
        {"clock6", clock("ClockWindow6"), "colon", "timeLabel", "Rubik-Bold", 78, "VT323-Regular"},
        {"weather4", build<WeatherContentView4>(), "temperature", "temperatureLabel", "SFProDisplay-Bold", 54},
        {"weather5", build<WeatherContentView5>(), "location", "locationLabel", "OpenSans-SemiBold", 12},
        {"weather6", build<WeatherContentView6>(), "location", "locationLabel", "VT323-Regular", 14},
        {"weather6_1", build<WeatherContentView6>(), "temperature", "temperatureLabel", "SourceCodePro-Bold", 24},
        {"networkSpeed6", build<NetworkSpeedContentView6>(), "receive value", "receivedValueLabel", "Roboto-Bold", 16},
        {"networkSpeed6", build<NetworkSpeedContentView6>(), "sent value", "sentValueLabel", "ArchivoNarrow-Bold", 16},
        {"fan7", build<FanContentView7>(), "value", "fanLoadValueLabel", "OpenSans-SemiBold", 14},
        {"fan7", build<FanContentView7>(), "title", "titleLabel", "ArchivoNarrow-Bold", 14},
    };
    // For example "clock6": with D-DINCondensed-Bold on "time" the hours must show 108, and with
    // VT323-Regular they must show the size the look itself holds for "time".
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2 in %3").arg(c.style, c.label, c.face).toStdString());
        std::unique_ptr<WidgetContentView> view(c.make());
        const auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        auto *label = view->findChild<QWidget *>(QLatin1String(c.label));
        ASSERT_TRUE(label);

        view->updateAppereance(LookFaces::withFace(look, c.key, c.face), true);
        EXPECT_DOUBLE_EQ(shownSize(label), c.size);

        // Applied to the same view, but starting again from the untouched look. This also shows
        // that the table's size does not stay behind: after 86 for the first case, the label has
        // to return to the look's own size.
        view->updateAppereance(LookFaces::withFace(look, c.key, QLatin1String(c.unlisted)), true);
        EXPECT_DOUBLE_EQ(shownSize(label), LookFaces::sizeOf(look, c.key));
    }
}

// Two charts draw their captions themselves; the fitted ones take the size
// their style gives the family of the font they were given.
TEST_F(FittedLabels, PaintedCaptionsShowTheirStylesSize)
{
    NetworkDataLoad2 chart;
    // Given size 8, the dates' captions take 5 from the table, while the values next to them stay
    // at 8. With the unlisted face below, the dates use 8 as well.
    chart.setCaptionFont(SystemWidgetFonts::font(QStringLiteral("SFProDisplay-Regular"), 8));
    EXPECT_DOUBLE_EQ(QRLFontSize::of(chart.dateCaptionFont()), 5);
    EXPECT_DOUBLE_EQ(QRLFontSize::of(chart.captionFont()), 8) << "the values keep the font given";
    chart.setCaptionFont(SystemWidgetFonts::font(QLatin1String(kUnlisted), 8));
    EXPECT_DOUBLE_EQ(QRLFontSize::of(chart.dateCaptionFont()), 8);

    CWCalendarView calendar(8, nullptr);
    calendar.resize(400, 300); // columns wide enough for any name
    // All three faces are given at size 12: the first two come out at 9 and 10, and the unlisted
    // one keeps its 12. The wide columns rule out that a smaller size comes from lack of room.
    for (auto [face, size] : {std::pair{"Rowdies-Bold", 9.0}, {"SFProDisplay-Regular", 10.0}, {"RussoOne-Regular", 12.0}}) {
        SCOPED_TRACE(face);
        calendar.weekdaylabel()->setFont(SystemWidgetFonts::font(QLatin1String(face), 12));
        // The weekday font is read back only after the face is set and a month is chosen, so the
        // loop also covers changing the face on a calendar already in use.
        calendar.setCurrentEraYearMonth(1, 2026, 3);
        EXPECT_DOUBLE_EQ(QRLFontSize::of(calendar.fontFor(MonthGrid::Weekday)), size);
    }
}
