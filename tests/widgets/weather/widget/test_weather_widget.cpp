/*
 * Drives the weather widget from stored settings through its view model to windows and previews,
 * mostly with a fake in place of the weather manager. The fake records each weather request and
 * keeps its completion until a test calls answerAll, so the usual order is: build a model or
 * window, answer, let the main loop turn, then look at the result. Searches and name lookups are
 * answered at once by the fake, though the model may still pass them on later. User defaults and
 * the default notification center are shared by the whole process, so the fixture resets the
 * defaults and tests count saves by observing posts.
 */
#include "support/WidgetPictures.h"

#include "support/EngineTestSupport.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "uikit/EditWidgetWindowController.h"
#include "widgets/weather/views/WeatherContentView.h"
#include "widgets/weather/views/WeatherVariants.h"
#include "widgets/weather/widget/WeatherViewModel.h"
#include "widgets/weather/widget/WeatherWidgetSettings.h"
#include "widgets/weather/widget/WeatherWindow.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace WidgetPictures;

namespace {

// The text is wrapped in an array so that bare values such as null or "Oslo" can be parsed too,
// and the first element is taken back out. Text that does not parse gives an undefined value, not
// an error.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Counts "need_update_widgets" while it lives.
struct SaveCounter
{
    // The observer is registered with this object as its context. The lambda below captures this,
    // so a counter has to stay where it was built; the QObject member already rules out copying
    // it.
    QObject context;
    int count = 0;
    SaveCounter()
    {
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("need_update_widgets"), &context,
                                                        [this](const Notification &) { ++count; });
    }
};

// A weather manager under the test's control: it records the places asked
// for and answers when the test says so.
struct FakeBackend
{
    // One entry per request, in order. An empty optional means the request named no place, which
    // is how a widget that follows the current place asks.
    QList<std::optional<WeatherLocation>> requests;
    // Completions of requests not yet answered; answerAll empties the list, while requests keeps
    // growing.
    QList<WeatherCompletion> pending;
    QList<QString> searches;
    // Handed to each search as it is when the search is made, so a test sets it before calling
    // searchWithText.
    QList<SearchedCities> searchAnswer;
    int resolves = 0;
    bool apple = false;

    // Every lambda holds a pointer to this fake, so the fake must outlive the model or window
    // built on it. The tests get that by declaring the fake first.
    WeatherViewModel::Backend backend()
    {
        WeatherViewModel::Backend b;
        b.requestWeather = [this](const std::optional<WeatherLocation> &place, WeatherCompletion done) {
            requests << place;
            pending << std::move(done);
        };
        b.searchLocations = [this](const QString &text, SearchCompletion done) {
            searches << text;
            done(searchAnswer);
        };
        b.resolveLocationName = [this](const std::optional<QString> &, const std::optional<float> &,
                                       const std::optional<float> &, std::function<void(QString, float, float)> done) {
            ++resolves;
            // The callback takes the longitude before the latitude: 5.32 ends up as the longitude
            // and 60.39 as the latitude in NameOnlyIsResolvedOnce. Both are floats, so a swap
            // would compile silently.
            done(QStringLiteral("Bergen"), 5.32f, 60.39f);
        };
        // Read at call time, so a test can change apple after the window exists and see the change
        // the next time it is asked.
        b.isAppleWeather = [this] { return apple; };
        return b;
    }
    void answerAll(WeatherDataPtr data)
    {
        // The list is copied and cleared before any completion runs. A completion that sends a new
        // request then adds to pending without disturbing this loop, and that request waits for
        // the next answerAll.
        const auto all = pending;
        pending.clear();
        for (const auto &done : all)
            done(data);
    }
};

// Counts how often the model reports, with or without data.
class Recorder : public WeatherViewModelDelegate
{
public:
    int updates = 0;
    void weatherDidUpdate() override { ++updates; }
};

class WeatherWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One test stores its own update rate, which would otherwise change the timer interval
        // seen by the tests after it.
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

} // namespace

// Settings read member by member; a bad member is absent, the rest loads.
TEST_F(WeatherWidget, SettingsJsonTable)
{
    // decodes tells whether fromJson gives an object at all; the optionals are the members it
    // should then hold, empty meaning absent.
    struct Case
    {
        const char *json;
        bool decodes;
        std::optional<QString> location;
        std::optional<float> latitude, longitude;
    };
    // Three kinds of bad input appear here. A member of the wrong type ("59.91" as text) or out of
    // range (91, -181) is dropped alone, while the limits -90 and 180 are accepted. Only a value
    // that is not an object, such as "Oslo" or null, gives no settings.
    const Case cases[] = {
        {R"({"location":"Oslo","latitude":59.91,"longitude":10.75})", true, "Oslo", 59.91f, 10.75f},
        {R"({"location":null,"latitude":null,"longitude":null})", true, {}, {}, {}},
        {R"({"location":"Oslo","latitude":"59.91","longitude":10.75})", true, "Oslo", {}, 10.75f},
        {R"({"location":"Oslo"})", true, "Oslo", {}, {}},
        {R"({"location":7,"latitude":91,"longitude":-181})", true, {}, {}, {}},
        {R"({"location":"Pole","latitude":-90,"longitude":180})", true, "Pole", -90.0f, 180.0f},
        {R"({})", true, {}, {}, {}},
        {R"("Oslo")", false, {}, {}, {}},
        {R"(null)", false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SaveCounter saves;
        auto s = WeatherWidgetSettings::fromJson(json(c.json));
        ASSERT_EQ(s != nullptr, c.decodes) << c.json;
        if (!s)
            continue;
        EXPECT_EQ(s->location(), c.location) << c.json;
        EXPECT_EQ(s->latitude(), c.latitude) << c.json;
        EXPECT_EQ(s->longitude(), c.longitude) << c.json;
        EXPECT_EQ(saves.count, 0) << "decoding posts nothing";
        // A usable place needs all three members. The row with the text latitude still has a name
        // and a longitude, yet yields no place.
        EXPECT_EQ(s->weatherLocation().has_value(), c.location && c.latitude && c.longitude);
    }
    // Nothing set writes three nulls; the registry decodes kind 10 with the class.
    WeatherWidgetSettings empty;
    // QJsonObject keeps its keys sorted, which is why latitude comes first here and the text can
    // be compared byte for byte.
    EXPECT_EQ(QJsonDocument(empty.toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"latitude":null,"location":null,"longitude":null})"));
    // Must come before decode, which looks the class up by its kind number.
    WeatherWidgetSettings::registerKind();
    auto decoded = std::dynamic_pointer_cast<WeatherWidgetSettings>(
        WidgetSettings::decode(10, json(R"({"location":"Oslo","latitude":59.5,"longitude":10.5})")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(WeatherWidgetSettings::fromJson(decoded->toJson())->toJson(), decoded->toJson());

    // duplicate keeps the name only; assigning the name always posts.
    SaveCounter saves;
    // The counter is already running here, so the total of 2 below also shows that duplicating
    // posts nothing itself.
    auto copy = std::dynamic_pointer_cast<WeatherWidgetSettings>(decoded->duplicate(decoded));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), decoded.get());
    EXPECT_EQ(copy->location(), QStringLiteral("Oslo"));
    EXPECT_FALSE(copy->latitude() || copy->longitude());
    // Writes the value the copy already has: the setter posts without comparing. With the latitude
    // on the next line that makes two posts.
    copy->setLocation(copy->location());
    copy->setLatitude(1);
    EXPECT_EQ(saves.count, 2);
}

// Creation: a request at once and one more from the extra firing about 3 s
// later; the timer runs at the weather rate.
TEST_F(WeatherWidget, ViewModelRequestsTwiceAtStartAndFollowsTheRate)
{
    FakeBackend fake;
    Recorder delegate;
    // The first request leaves inside the constructor, before a delegate is set, which is why the
    // count can be checked straight away.
    WeatherViewModel model(fake.backend(), nullptr);
    model.setDelegate(&delegate);
    EXPECT_EQ(fake.requests.size(), 1);
    EXPECT_FALSE(fake.requests.first().has_value()) << "a new widget follows the current place";
    // The limit of 6 s leaves room for the extra firing at about 3 s on a slow machine.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return fake.requests.size() == 2; }, 6000));
    EXPECT_EQ(model.weatherTimer()->interval(), 3600 * 1000);

    // The rate is stored in seconds and the timer runs in milliseconds, so 600 becomes 600000. The
    // new value takes effect through startUpdateTimer, which reads it again.
    UserDefaults::standard().setObject("kWeatherUpdateRateKey", 600.0);
    model.startUpdateTimer();
    EXPECT_EQ(model.weatherTimer()->interval(), 600 * 1000);
    EXPECT_TRUE(model.weatherTimer()->isActive());

    // Answers land on the main thread and tell the delegate each time, also
    // when there is nothing.
    fake.answerAll(nullptr);
    // Two requests are pending, so two reports are due, even though both answers are empty. The
    // check after the wait shows the actual count if the time runs out.
    TestEventLoop::waitUntil([&] { return delegate.updates == 2; }, 1000);
    EXPECT_EQ(delegate.updates, 2);
    EXPECT_FALSE(model.weatherData());
}

// "geolocation_did_update" refreshes widgets that follow the current place
// only; "qrl_need_force_update_weather" refreshes every widget.
TEST_F(WeatherWidget, NotificationsRefreshTheRightWidgets)
{
    // Three cases: no stored place, a full place, and a name without coordinates. The last one is
    // resolved during construction, so it already counts as a stored place when the first
    // notification comes.
    FakeBackend follows, stored, nameOnly;
    auto place = std::make_shared<WeatherWidgetSettings>();
    place->setLocation(QStringLiteral("Oslo"));
    place->setLatitude(59.9f);
    place->setLongitude(10.7f);
    auto nameSettings = std::make_shared<WeatherWidgetSettings>();
    nameSettings->setLocation(QStringLiteral("Bergen"));
    WeatherViewModel a(follows.backend(), nullptr);
    WeatherViewModel b(stored.backend(), place);
    WeatherViewModel c(nameOnly.backend(), nameSettings);
    // Counted after construction so that only requests caused by the notifications are compared.
    // The steps below have to finish before the extra request about 3 s after creation, which
    // would raise the counts.
    const int before[] = {int(follows.requests.size()), int(stored.requests.size()), int(nameOnly.requests.size())};
    EXPECT_EQ(stored.requests.first()->location, QStringLiteral("Oslo"));
    NotificationCenter::defaultCenter().post(QStringLiteral("geolocation_did_update"));
    QCoreApplication::processEvents();
    EXPECT_EQ(follows.requests.size(), before[0] + 1);
    EXPECT_EQ(stored.requests.size(), before[1]);
    EXPECT_EQ(nameOnly.requests.size(), before[2]);
    NotificationCenter::defaultCenter().post(QStringLiteral("qrl_need_force_update_weather"));
    QCoreApplication::processEvents();
    // One request from the location change and one from the forced refresh; the stored place below
    // gets only the second.
    EXPECT_EQ(follows.requests.size(), before[0] + 2);
    EXPECT_EQ(stored.requests.size(), before[1] + 1);
}

// A stored name without coordinates is resolved once by search; the
// settings then hold the found place and the layout is saved twice.
TEST_F(WeatherWidget, NameOnlyIsResolvedOnce)
{
    FakeBackend fake;
    auto settings = WeatherWidgetSettings::fromJson(json(R"({"location":"bergen"})"));
    SaveCounter saves;
    WeatherViewModel model(fake.backend(), settings);
    // The fake resolves within the call, so everything below holds as soon as the constructor
    // returns, without turning the event loop.
    EXPECT_EQ(fake.resolves, 1);
    EXPECT_EQ(settings->location(), QStringLiteral("Bergen"));
    EXPECT_FLOAT_EQ(*settings->latitude(), 60.39f);
    EXPECT_FLOAT_EQ(*settings->longitude(), 5.32f);
    EXPECT_EQ(saves.count, 2);
    // The one request is sent once the place is known: it carries "Bergen" as found, not "bergen"
    // as stored.
    ASSERT_EQ(fake.requests.size(), 1) << "creation itself does not request";
    EXPECT_EQ(fake.requests.first()->location, QStringLiteral("Bergen"));
}

// The place editor: default row, search rows, marks, choices.
TEST_F(WeatherWidget, PlaceEditorCalls)
{
    FakeBackend fake;
    fake.searchAnswer = {{QStringLiteral("Tromsø, Troms"), QStringLiteral("Troms"), QStringLiteral("Norway"), 69.65f, 18.96f}};
    WeatherViewModel model(fake.backend(), nullptr);
    SearchRezultPtr def = model.defaultItem();
    // Without stored settings the model follows the current place, so the default row is the
    // marked one.
    EXPECT_TRUE(model.isSelectedDefault());
    EXPECT_TRUE(model.isSelectedItem(*def));

    QList<SearchRezultPtr> rows;
    bool called = false;
    model.searchWithText(QStringLiteral("trom"), [&](QList<SearchRezultPtr> r) { rows = r; called = true; });
    // The fake answers the search at once, so the delay seen here comes from the model. Callers
    // can rely on the block not running inside searchWithText.
    EXPECT_FALSE(called) << "the block runs on a later main-queue turn";
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return called; }, 1000));
    ASSERT_EQ(rows.size(), 1);
    // The title is the part of the found name before the comma, and it is also what gets stored as
    // the location below.
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Tromsø"));
    EXPECT_EQ(rows[0]->info(), QStringLiteral("Troms"));
    EXPECT_FALSE(model.isSelectedItem(*rows[0]));

    // The baseline for the four choices that follow; each adds exactly one request, made before
    // the call returns.
    const int requests = int(fake.requests.size());
    model.selectValue(rows[0]);
    EXPECT_EQ(model.settings()->location(), QStringLiteral("Tromsø"));
    EXPECT_FLOAT_EQ(*model.settings()->latitude(), 69.65f);
    EXPECT_EQ(fake.requests.size(), requests + 1);
    EXPECT_TRUE(model.isSelectedItem(*rows[0]));
    EXPECT_FALSE(model.isSelectedDefault());
    EXPECT_FALSE(model.isSelectedItem(*def));

    model.selectValue(def); // the default row clears the place, like selectDefaultValue
    EXPECT_FALSE(model.settings()->location() || model.settings()->latitude() || model.settings()->longitude());
    EXPECT_EQ(fake.requests.size(), requests + 2);
    // Picks a real place again, so that selectDefaultValue has something to clear.
    model.selectValue(rows[0]);
    model.selectDefaultValue();
    EXPECT_TRUE(model.isSelectedDefault());
    EXPECT_EQ(fake.requests.size(), requests + 4);

    fake.searchAnswer.clear();
    // rows still holds the earlier result, so this flag is what proves that an empty answer
    // reaches the block too.
    called = false;
    model.searchWithText(QStringLiteral("zzz"), [&](QList<SearchRezultPtr> r) { rows = r; called = true; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return called; }, 1000));
    EXPECT_TRUE(rows.isEmpty());
}

// The layout is saved the moment "need_update_widgets" is posted: what the
// settings hold then is what comes back after a restart. A place picked in
// the editor is saved whole, name and coordinates, in one save.
TEST_F(WeatherWidget, APickedPlaceIsSavedWithItsCoordinates)
{
    FakeBackend fake;
    fake.searchAnswer = {{QStringLiteral("London, Ontario"), QStringLiteral("Ontario"), QStringLiteral("Canada"),
                          42.98f, -81.25f}};
    // The model and the observer below share this object, so the observer sees what the model has
    // written at the moment of each post.
    auto settings = std::make_shared<WeatherWidgetSettings>();
    WeatherViewModel model(fake.backend(), settings);
    QList<QJsonObject> saved;
    QObject context;
    // Takes a copy of the settings at each post. If the name were posted before the coordinates
    // were set, the first copy would lack them.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("need_update_widgets"), &context,
                                                    [&](const Notification &) { saved << settings->toJson(); });
    QList<SearchRezultPtr> rows;
    model.searchWithText(QStringLiteral("london"), [&](QList<SearchRezultPtr> r) { rows = r; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !rows.isEmpty(); }, 1000));
    model.selectValue(rows[0]);
    // Exactly one post: a setter call per member would give three and save half-set places on the
    // way.
    ASSERT_EQ(saved.size(), 1);
    // As the next start reads it back.
    const auto restored = WeatherWidgetSettings::fromJson(saved.last());
    ASSERT_TRUE(restored && restored->weatherLocation());
    EXPECT_EQ(restored->weatherLocation()->location, QStringLiteral("London"));
    EXPECT_FLOAT_EQ(restored->weatherLocation()->latitude, 42.98f);
    EXPECT_FLOAT_EQ(restored->weatherLocation()->longitude, -81.25f);
    // A widget with its coordinates is never looked up by name again.
    FakeBackend next;
    // The restored settings have name and coordinates, so construction has no reason to resolve
    // the name.
    WeatherViewModel again(next.backend(), restored);
    EXPECT_EQ(next.resolves, 0);

    model.selectDefaultValue();
    // Clearing the place is a single save as well, the second in total.
    ASSERT_EQ(saved.size(), 2);
    EXPECT_FALSE(WeatherWidgetSettings::fromJson(saved.last())->location());
}

namespace {
// Builds a window without stored settings on the given fake and sets it up. EXPECT is used since
// ASSERT cannot be placed in a function that returns a value. The fake must outlive the window.
std::unique_ptr<WeatherWindow> window(FakeBackend &fake, const QString &layout)
{
    auto w = std::make_unique<WeatherWindow>(layout, std::make_unique<WeatherViewModel>(fake.backend(), nullptr),
                                             nullptr);
    EXPECT_TRUE(w->setUp());
    return w;
}
} // namespace

// Data, then none, then data: one cover, shown over the content with its
// refresh button, then hidden (not removed); the refresh asks again.
TEST_F(WeatherWidget, WindowCoverComesAndGoes)
{
    FakeBackend fake;
    auto w = window(fake, QStringLiteral("WeatherWindow3"));
    // Answers reach the window on a later turn of the main loop, and handling them may queue more
    // work, hence several turns.
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    fake.answerAll(std::make_shared<MockWeatherDataObject>());
    settle();
    auto *content = qobject_cast<WeatherSingleWithTextContentView *>(w->widgetValueContentView());
    ASSERT_TRUE(content);
    EXPECT_EQ(weatherLabelText(content->temperatureLabel()), QStringLiteral("-24°C"));
    // The cover may not exist yet or may exist hidden; both are fine. isVisibleTo is used since
    // the window is not shown here, and isVisible would then be false for every child.
    EXPECT_FALSE(w->noDataView() && w->noDataView()->isVisibleTo(content));

    w->viewModel()->needUpdateWeather();
    fake.answerAll(nullptr);
    settle();
    WidgetNoDataView *cover = w->noDataView();
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->isVisibleTo(content));
    EXPECT_EQ(cover->geometry(), content->rect());
    // The old temperature is cleared as well as covered, so no stale value can show through.
    EXPECT_TRUE(weatherLabelText(content->temperatureLabel()).isEmpty());
    const QImage covered = render(content, 1.0);
    EXPECT_GT(opaquePixels(covered, 10), covered.width() * covered.height() / 2) << "the cover's wash";

    const int before = int(fake.requests.size());
    w->didPressRefresh();
    EXPECT_EQ(fake.requests.size(), before + 1);
    fake.answerAll(std::make_shared<MockWeatherDataObject>());
    settle();
    // The same pointer as before, so the cover was hidden and kept. The child count below includes
    // hidden widgets and would reveal a second one.
    EXPECT_EQ(w->noDataView(), cover) << "made once";
    EXPECT_FALSE(cover->isVisibleTo(content));
    EXPECT_EQ(content->findChildren<WidgetNoDataView *>().size(), 1);
}

// Covers two window settings: the corner radius that one layout gives its cover, and the
// demonstration mode of an inactive window.
TEST_F(WeatherWidget, Variant8CoverIsRoundedAndPreviewsShowTheTestRecord)
{
    FakeBackend fake;
    auto w8 = window(fake, QStringLiteral("WeatherWindow8"));
    fake.answerAll(nullptr);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w8->noDataView());
    EXPECT_EQ(w8->noDataView()->cornerRadius(), 16.0);
    EXPECT_EQ(w8->alternativeIconsName(), QStringLiteral("Weather8"));

    FakeBackend none;
    auto preview = window(none, QStringLiteral("WeatherWindow"));
    // The second fake is never answered, so the seven rows below cannot come from the backend;
    // turning the window inactive is what fills them.
    preview->setIsActive(false);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    auto *forecast = qobject_cast<WeatherForecastContentView *>(preview->widgetValueContentView());
    ASSERT_TRUE(forecast);
    EXPECT_EQ(forecast->rows().size(), 7);
    EXPECT_FALSE(preview->noDataView() && preview->noDataView()->isVisibleTo(forecast));
}

// The editor window is kept between openings, but its menu height is chosen anew each time: the
// flag changes from false to true and the same editor switches to the high menu. Closing the
// widget hides the editor too.
TEST_F(WeatherWidget, EditorIsMadeOnceAndFollowsTheService)
{
    FakeBackend fake;
    auto w = window(fake, QStringLiteral("WeatherWindow2"));
    w->openSettings();
    EditWidgetWindowController *editor = w->settingWindowController();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->highMenu());
    fake.apple = true;
    w->openSettings();
    EXPECT_EQ(w->settingWindowController(), editor);
    EXPECT_TRUE(editor->highMenu());
    w->close();
    EXPECT_FALSE(editor->window()->isVisible());
}

TEST_F(WeatherWidget, EveryLayoutNameMakesItsDesign)
{
    for (const QString &name : WeatherWindow::layoutNames()) {
        FakeBackend fake;
        auto w = window(fake, name);
        ASSERT_TRUE(w->widgetValueContentView()) << name.toStdString();
    }
    EXPECT_EQ(WeatherWindow::layoutNames().size(), 12);
    // A name outside the table gives nothing, so a caller has to check the result of make.
    EXPECT_FALSE(WeatherLayouts::table().make(QStringLiteral("WeatherWindow9")));
}

// An answer that arrives on another thread is handed over on the main
// thread: the data and the delegate are only touched there.
TEST_F(WeatherWidget, AnswersFromAnotherThreadLandOnTheMainThread)
{
    class ThreadRecorder : public WeatherViewModelDelegate
    {
    public:
        QThread *thread = nullptr;
        int updates = 0;
        void weatherDidUpdate() override
        {
            thread = QThread::currentThread();
            ++updates;
        }
    } delegate;
    std::thread worker;
    WeatherViewModel::Backend backend;
    // joinable stays true until join, so a further request before then starts no second thread and
    // the running one is not overwritten, which would end the process.
    backend.requestWeather = [&worker](const std::optional<WeatherLocation> &, WeatherCompletion done) {
        if (!worker.joinable())
            worker = std::thread([done] { done(std::make_shared<MockWeatherDataObject>()); });
    };
    WeatherViewModel model(backend, nullptr);
    model.setDelegate(&delegate);
    // After the join the worker has surely delivered its answer, while the main loop has not
    // turned yet. Data present at this point would therefore have been set on the worker.
    worker.join();
    EXPECT_FALSE(model.weatherData()) << "not set on the worker";
    // The limit of 2 s ends before the extra request at about 3 s, which would start another
    // thread.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return delegate.updates > 0; }, 2000));
    EXPECT_EQ(delegate.thread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(model.weatherData());
}

// The preview builder (widget store, customisation window) makes every
// design as a demonstration: the preview week is drawn, and no request
// leaves, also when the app's widget manager is at hand (the customisation
// window passes it; its preview showed "No Data Available" offline).
TEST_F(WeatherWidget, PreviewsOfEveryDesign)
{
    // Registers the widget under kind 10, which the preview builder uses below; the registration
    // is process-wide and is taken back at the end.
    registerWeatherWidget();
    RecordingShell shell;
    WidgetManager manager(WidgetManagerServices{}, &shell);
    for (const QString &name : WeatherWindow::layoutNames()) {
        SCOPED_TRACE(name.toStdString());
        PreviewWidgetFactory::Preview withManager = PreviewWidgetFactory::makePreviewWidget(10, name, &manager);
        ASSERT_TRUE(withManager.contentView);
        auto *demo = qobject_cast<WeatherWindow *>(withManager.controller.get());
        ASSERT_TRUE(demo);
        EXPECT_FALSE(demo->isActive());
        // Forecast designs have day rows and count as filled with seven of them; the single
        // designs count once the temperature has text. A view of neither kind gives false.
        auto showsTheTestRecord = [](WidgetContentView *view) {
            if (auto *forecast = qobject_cast<WeatherForecastContentView *>(view))
                return forecast->rows().size() == 7;
            auto *single = qobject_cast<WeatherSingleContentView *>(view);
            return single && !weatherLabelText(single->temperatureLabel()).isEmpty();
        };
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return showsTheTestRecord(withManager.contentView); }, 5000));
        EXPECT_FALSE(demo->noDataView() && demo->noDataView()->isVisibleTo(withManager.contentView));

        // The same design without a manager; its content is checked at once, with no wait, so it
        // must be filled when the call returns.
        PreviewWidgetFactory::Preview preview = PreviewWidgetFactory::makePreviewWidget(10, name);
        ASSERT_TRUE(preview.contentView) << name.toStdString();
        auto *weather = qobject_cast<WeatherContentView *>(preview.contentView);
        ASSERT_TRUE(weather);
        if (auto *forecast = qobject_cast<WeatherForecastContentView *>(weather))
            EXPECT_EQ(forecast->rows().size(), 7);
        else
            EXPECT_FALSE(weatherLabelText(static_cast<WeatherSingleContentView *>(weather)->temperatureLabel()).isEmpty());
        const QImage image = PreviewWidgetFactory::renderPreview(10, name, true, std::nullopt, 1.0);
        // A low bar that only rules out an empty picture: an image of 300 by 200 has 60000 pixels
        // and needs more than 1000 drawn ones.
        EXPECT_GT(opaquePixels(image), image.width() * image.height() / 60) << name.toStdString();
    }
    // Both registries are cleared so that kind 10 does not stay known to tests that run later.
    WidgetFactory::unregisterKind(10);
    WidgetSettings::unregisterKind(10);
}
