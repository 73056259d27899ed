// A kind's layout table takes names and sizes from the design catalogue. The
// cases a kind's own tests do not reach: an extra layout next to the design's
// own one, a row the catalogue has no layout for, a layout the kind names but
// builds elsewhere.
#include "engine/WidgetLayoutTable.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

QWidget *plain(QWidget *parent) { return new QWidget(parent); }

} // namespace

TEST(WidgetLayoutTable, NamesAndSizesComeFromTheCatalogue)
{
    // Weather (10): design 1 has its own layout and an extra one; design 3
    // of the fan kind (6) has none, and a kind never names a layout it lacks.
    const WidgetLayoutTable<QWidget> weather(10, {{1, plain}, {1, plain, true}, {4, nullptr}});
    EXPECT_EQ(weather.names(), QStringList({"WeatherWindow", "WeatherWindow1_1", "WeatherWindow4"}));
    EXPECT_EQ(weather.designSize(1), QSize(464, 144)) << "a variant's size is its own layout's, not the extra's";
    EXPECT_EQ(weather.designSize(QStringLiteral("WeatherWindow1_1")), QSize(160, 80));
    EXPECT_EQ(weather.variantForName(QStringLiteral("WeatherWindow1_1")), 1);
    EXPECT_EQ(weather.variantForName(QStringLiteral("WeatherWindow4")), 4);

    const WidgetLayoutTable<QWidget> fan(6, {{2, plain}, {3, plain}});
    EXPECT_EQ(fan.names(), QStringList({"FANWindow2"}));
    EXPECT_FALSE(fan.contains(QString()));
    EXPECT_EQ(fan.designSize(3), QSize());

    struct Unknown
    {
        const char *name;
    };
    for (const Unknown &u : {Unknown{""}, Unknown{"WeatherWindow1"}, Unknown{"WeatherWindow2"}, Unknown{"weatherwindow"},
                             Unknown{"FANWindow2"}}) {
        SCOPED_TRACE(u.name);
        const QString name = QString::fromLatin1(u.name);
        EXPECT_EQ(weather.variantForName(name), 0);
        EXPECT_EQ(weather.designSize(name), QSize());
        EXPECT_EQ(weather.make(name), nullptr);
    }
}

TEST(WidgetLayoutTable, MakeNamesTheViewAndSkipsLayoutsBuiltElsewhere)
{
    const WidgetLayoutTable<QWidget> table(10, {{1, plain}, {4, nullptr}},
                                           [](QWidget *view, const QString &) { view->setProperty("finished", true); });
    std::unique_ptr<QWidget> view(table.make(QStringLiteral("WeatherWindow")));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), QStringLiteral("WeatherWindow"));
    EXPECT_TRUE(view->property("finished").toBool());
    EXPECT_TRUE(table.contains(QStringLiteral("WeatherWindow4")));
    EXPECT_EQ(table.make(QStringLiteral("WeatherWindow4")), nullptr);
}
