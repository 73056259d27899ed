// Every variant the designs offer is built by its kind at the size the
// designs give it: a kind's own layout and the size table the themes and the
// main window place widgets by must never disagree (a widget would be cut, or
// stand off its frame).
#include "engine/BaseWindowController.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetContentView.h"
#include "shell/WidgetKinds.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"

#include "engine/WidgetManagerWidgetState.h"
#include "platform/UserDefaults.h"
#include "widgets/clock/ClockWidgetSettings.h"
#include "widgets/events/EventsWidgetSettings.h"
#include "widgets/networkdata/NetworkDataSettings.h"
#include "widgets/networkspeed/NetworkSpeedSettings.h"
#include "widgets/player/PlayerWidgetSettings.h"
#include "widgets/stocks/StockWidgetSettings.h"
#include "widgets/weather/widget/WeatherWidgetSettings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

// Takes the variants each design lists, builds them through the preview factory from type and nib
// name, and measures the content view as built, so the table is held against the real layout and
// not against itself.
TEST(WidgetKinds, EveryOfferedVariantIsBuiltAtItsDesignSize)
{
    TestEnvironment::resetUserDefaults();
    registerWidgetKinds();
    // Designs can list the same variant, so each pair is built once. The type is part of the key:
    // 8/CPUWindow and 7/CPUWindow would count as two.
    QSet<QString> checked;
    for (int design = 1; design <= BaseSkinHelper::kDesignCount; ++design) {
        for (int type = 0; type <= 13; ++type) {
            for (const BaseSkinWidgetItem &item : BaseSkinHelper::getAllWidgetsFor(design, type)) {
                const QString key = QStringLiteral("%1/%2").arg(type).arg(item.nibName);
                if (checked.contains(key))
                    continue;
                checked.insert(key);
                SCOPED_TRACE(key.toStdString());
                PreviewWidgetFactory::Preview preview = PreviewWidgetFactory::makePreviewWidget(type, item.nibName);
                // Ends the test, since the size checks below dereference the content view.
                ASSERT_TRUE(preview.contentView) << "no widget for an offered variant";
                if (type == 4) {
                    // A disk widget is as tall as the drives it lists, and a
                    // preview without a widget manager lists none.
                    EXPECT_EQ(preview.contentView->width(), item.size.width());
                } else {
                    // The widget's whole-pixel size is widened to QSizeF, so a design size with a
                    // fraction, such as 40.5, could not match.
                    EXPECT_EQ(QSizeF(preview.contentView->size()), item.size);
                }
            }
        }
    }
    // Keeps the loops from passing on nothing: if the designs gave back empty lists, no check
    // above would run.
    EXPECT_GT(checked.size(), 100);
}

// A stored record without settings (an older layout, a theme file) still gets
// its kind's settings object, so that what the user then chooses is saved in
// the layout and comes back after a restart.
TEST(WidgetKinds, RecordsWithoutSettingsKeepWhatTheUserChoosesAcrossARestart)
{
    TestEnvironment::resetUserDefaults();
    registerWidgetKinds();
    // The shared middle of the records, without the opening brace, so that type and nib name can
    // be put in front of it and the settings after it.
    const QByteArray base = R"("isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[10,10],[200,100]],"defaultFrame":[[0,0],[0,0]])";
    const struct
    {
        int type;
        const char *nib;
        const char *settings; // nullptr: no "settings" key at all
    } records[] = {{0, "ClockWindow", nullptr},       {3, "PlayerWindow", "null"}, {9, "EventsWindow", nullptr},
                   {10, "WeatherWindow", "null"},     {11, "StockWindow", nullptr}, {12, "NetworkDataWindow", "null"},
                   {13, "NetworkSpeedWindow", nullptr}};
    QJsonArray layout;
    for (const auto &r : records) {
        QByteArray text = "{\"type\":" + QByteArray::number(r.type) + ",\"nibName\":\"" + r.nib + "\"," + base;
        // Two ways of having no settings: for type 0 the text lacks the key, for type 3 it ends in
        // "settings":null}. Both must give a settings object.
        if (r.settings)
            text += QByteArray(",\"settings\":") + r.settings;
        text += "}";
        QString why;
        auto state = WidgetManagerWidgetState::fromJson(QJsonDocument::fromJson(text).object(), &why);
        ASSERT_TRUE(state) << text.constData() << " " << why.toStdString();
        ASSERT_NE(state->settings(), nullptr) << r.type;
        // The user's choices, through the settings the widget's view model is given.
        switch (r.type) {
        case 0: {
            // The cast gives null for a settings object of another class, so it checks the kind as
            // well. The pointer shares the object with the state, and so a change made here
            // reaches toJson() below.
            auto clock = std::dynamic_pointer_cast<ClockWidgetSettings>(state->settings());
            ASSERT_TRUE(clock);
            clock->setTimeZone(QTimeZone(QByteArrayLiteral("Asia/Kathmandu")));
            break;
        }
        case 3: {
            auto player = std::dynamic_pointer_cast<PlayerWidgetSettings>(state->settings());
            ASSERT_TRUE(player);
            // Flipped instead of set, so that the stored value differs from the default whichever
            // that is; a lost setting would show after the restart.
            player->setIsPreferedSpotify(!player->isPreferedSpotify());
            break;
        }
        case 10: {
            auto weather = std::dynamic_pointer_cast<WeatherWidgetSettings>(state->settings());
            ASSERT_TRUE(weather);
            // These coordinates are those of London in Ontario, not the English one, so the name
            // alone cannot bring the place back.
            weather->setPlace(WeatherLocation(QStringLiteral("London"), 42.98f, -81.25f));
            break;
        }
        case 11:
            EXPECT_TRUE(std::dynamic_pointer_cast<StockWidgetSettings>(state->settings()));
            break;
        case 13: {
            auto speed = std::dynamic_pointer_cast<NetworkSpeedSettings>(state->settings());
            ASSERT_TRUE(speed);
            speed->setInterval(5);
            break;
        }
        // Types 9 and 12 change nothing; the class of their settings is checked after the restart.
        default:
            break;
        }
        // Written out after the switch, so the record holds the changed values.
        layout.append(state->toJson());
    }
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setData(QStringLiteral("widgets_saved_states"), QJsonDocument(layout).toJson(QJsonDocument::Compact));
    // The save must have reached the file before the storage is set up anew, or the checks below
    // could read an older state.
    ASSERT_TRUE(defaults.waitForSaved());
    UserDefaults::setStorageRootForTesting(QFileInfo(defaults.fileName()).absolutePath()); // the restart

    const QJsonArray stored = QJsonDocument::fromJson(defaults.dataForKey(QStringLiteral("widgets_saved_states"))).array();
    ASSERT_EQ(stored.size(), int(std::size(records)));
    // Looking records up by type works because the seven types differ; a second record of one type
    // would replace the first.
    QMap<int, std::shared_ptr<WidgetManagerWidgetState>> byType;
    for (const QJsonValue &v : stored) {
        auto state = WidgetManagerWidgetState::fromJson(v);
        ASSERT_TRUE(state);
        byType.insert(state->type(), state);
    }
    // operator[] on a missing type adds a null pointer, which would then be dereferenced, so a
    // type read here needs its row in records above.
    auto clock = std::dynamic_pointer_cast<ClockWidgetSettings>(byType[0]->settings());
    ASSERT_TRUE(clock && clock->timeZone());
    EXPECT_EQ(clock->timeZone()->id(), QByteArrayLiteral("Asia/Kathmandu"));
    auto player = std::dynamic_pointer_cast<PlayerWidgetSettings>(byType[3]->settings());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->isPreferedSpotify(), !PlayerWidgetSettings().isPreferedSpotify());
    auto weather = std::dynamic_pointer_cast<WeatherWidgetSettings>(byType[10]->settings());
    ASSERT_TRUE(weather && weather->weatherLocation());
    EXPECT_EQ(weather->weatherLocation()->location, QStringLiteral("London"));
    EXPECT_FLOAT_EQ(weather->weatherLocation()->latitude, 42.98f);
    EXPECT_FLOAT_EQ(weather->weatherLocation()->longitude, -81.25f);
    auto speed = std::dynamic_pointer_cast<NetworkSpeedSettings>(byType[13]->settings());
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->interval(), 5.0);
    EXPECT_TRUE(std::dynamic_pointer_cast<StockWidgetSettings>(byType[11]->settings()));
    EXPECT_TRUE(std::dynamic_pointer_cast<NetworkDataSettings>(byType[12]->settings()));
    EXPECT_TRUE(std::dynamic_pointer_cast<EventsWidgetSettings>(byType[9]->settings()));
}
