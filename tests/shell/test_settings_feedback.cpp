// The settings tab (switches stored through the window manager facade, the
// time format), the feedback service against a loopback server, and the
// review request's once-per-version bookkeeping.
#include "support/EventLog.h"
#include "core/RateUs.h"
#include "engine/UserProfileService.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/FeedbackService.h"
#include "mainwindow/FeedbackWindowController.h"
#include "mainwindow/SettingView.h"
#include "platform/NotificationCenter.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"
#include "support/ButtonPixels.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"
#include "uikit/Localization.h"
#include "uikit/Switches.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Runs the settings tab over a real window manager whose login item is only recorded. The manager
// keeps pointers to the skins and the profile, so it is declared after them and destroyed before
// them.
class SettingsTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the profile and the manager are built, so that neither starts from values
        // an earlier test stored.
        TestEnvironment::resetUserDefaults();
        profile = std::make_unique<UserProfileService>(nullptr);
        AppWindowManager::LoginItemHooks hooks;
        // Reports success without touching the autostart folder, and keeps the last requested
        // state for the tests to read.
        hooks.setLoginItemEnabled = [this](bool on, QString *) {
            loginItem = on;
            return true;
        };
        windowManager = std::make_unique<AppWindowManager>(profile.get(), nullptr, &skins, nullptr, hooks);
    }
    // Each call builds a new tab over the same manager and the same stored values, which lets a
    // second call play the part of a restart.
    std::unique_ptr<SettingView> makeView()
    {
        auto view = std::make_unique<SettingView>();
        view->setViewModel(std::make_unique<SettingViewModel>(&skins, windowManager.get()));
        return view;
    }
    SkinManager skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windowManager;
    std::optional<bool> loginItem;
};

TEST_F(SettingsTab, SwitchesStartFromTheDefaultsAndAreStoredWithTheirEvents)
{
    auto view = makeView();
    // The grid and overlay keys hold the opposite of what their switches show. The grid switch
    // starts on, is turned off and stores true; the overlay switch starts off, is turned on and
    // stores false. The other two store the shown state as it is.
    const struct {
        QRSwitch *sw;
        const char *key;
        bool shownAtFirst;
        bool storedWhenTurnedOver; // the stored value after the switch is flipped
        const char *event;
    } cases[] = {
        {view->startapSwitcher(), "OBKAutorunEnabled", false, true, "settings.changeStartap"},
        {view->onAllDesktopSwitcher(), "OBKMultipleDesktopEnabled", false, true, "settings.changeAllDesktop"},
        {view->gridSwitcher(), "qrl_widget_grid", true, true, "settings.changeGrid"},
        {view->overlaySwithcer(), "qrl_widget_overlay", false, false, "settings.changeOverlay"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.sw->isOn(), c.shownAtFirst) << c.key;
        EventLog log;
        // Moving the switch by code is followed by an explicit call of the handler, which does the
        // storing and the logging.
        c.sw->setIsOn(!c.sw->isOn(), false);
        view->didChangeSwitcher(c.sw);
        EXPECT_EQ(UserDefaults::standard().boolForKey(QString::fromLatin1(c.key)), c.storedWhenTurnedOver) << c.key;
        EXPECT_EQ(log.events(QString::fromLatin1(c.event)).size(), 1) << c.event;
    }
    // The login switch is flipped first in the table, so this also shows that the three flips
    // after it did not register anything else.
    EXPECT_EQ(loginItem, std::optional<bool>(true)) << "the login item follows the switch";

    // A restart (a new tab over the stored values) shows what was chosen.
    auto again = makeView();
    EXPECT_TRUE(again->startapSwitcher()->isOn());
    EXPECT_TRUE(again->onAllDesktopSwitcher()->isOn());
    // The stored value is true here and the switch is off: the inversion is undone on reading as
    // well as applied on writing.
    EXPECT_FALSE(again->gridSwitcher()->isOn());
    EXPECT_TRUE(again->overlaySwithcer()->isOn());
}

TEST_F(SettingsTab, EachSwitchIsNamedForWhatItDoes)
{
    // The overlay switch lets widgets overlap and leave the screen; it shows
    // no grid. Texts come from the string table.
    auto view = makeView();
    QFile tableFile(QStringLiteral(":/strings/en.json"));
    ASSERT_TRUE(tableFile.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(tableFile.readAll()).object();
    const struct {
        QRSwitch *sw;
        const char *key;
    } cases[] = {
        {view->startapSwitcher(), "Launch Quorlet at login"},
        {view->onAllDesktopSwitcher(), "Show widgets on all desktops"},
        {view->gridSwitcher(), "Snap widgets to the grid"},
        {view->overlaySwithcer(), "Widgets may overlap and leave the screen"},
    };
    for (const auto &c : cases) {
        // The label is found by its place, not by a name: the switch must sit in a grid layout,
        // with its text in column 0 of the same row.
        auto *grid = qobject_cast<QGridLayout *>(c.sw->parentWidget()->layout());
        ASSERT_NE(grid, nullptr);
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(c.sw), &row, &column, &rows, &columns);
        // An empty cell gives a null item, which the next line turns into a null label so that the
        // ASSERT reports it by key.
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        ASSERT_NE(label, nullptr) << c.key;
        // Checked on its own because a missing key reads as an empty string, and an empty label
        // would then match it.
        ASSERT_TRUE(table.contains(QLatin1String(c.key))) << c.key;
        EXPECT_EQ(label->text(), table.value(QLatin1String(c.key)).toString()) << c.key;
    }
}

TEST_F(SettingsTab, TimeFormatListsTheCurrentFirstAndStoresTheChoice)
{
    // Stored before the tab is built, since the list puts the format in use at that moment first.
    // With true, entry 0 is the 12-hour format and entry 1 is the other one.
    UserDefaults::standard().setBool(QStringLiteral("qrl_is_ampm_time"), true);
    auto view = makeView();
    QComboBox *box = view->timeFormatButton();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->itemText(0), qrlLocalized(QStringLiteral("12h")));
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("qrl_is_ampm_time_did_change"), &context,
                                                    [&posted](const Notification &) { ++posted; });
    box->setCurrentIndex(1);
    view->didChangeTimeFormat();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("qrl_is_ampm_time")));
    // Exactly one: setting the index by code must not post a second notification beside the one
    // from the handler.
    EXPECT_EQ(posted, 1);
}

// The open list is dark from edge to edge: the frame around its items, where
// the style leaves room above and below them, is not the light system window.
TEST_F(SettingsTab, TheOpenTimeFormatListIsDarkAroundItsItems)
{
    auto view = makeView();
    view->resize(880, 600);
    view->show();
    QComboBox *box = view->timeFormatButton();
    box->showPopup();
    // The window around the list, not the list itself, is grabbed, because the margins under test
    // belong to that frame.
    QWidget *popup = box->view()->window();
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return popup->isVisible(); }));
    const QImage shot = popup->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Rows of pixels outside the items' text: the two edges and what lies
    // between the frame and the list.
    const QRect items = box->view()->geometry();
    // Some of these rows may not exist. When the items start at the top of the popup, items.top()
    // - 1 is -1, so rows outside the image are skipped.
    for (int y : {0, 1, items.top() - 1, items.bottom() + 1, shot.height() - 2, shot.height() - 1}) {
        if (y < 0 || y >= shot.height())
            continue;
        // The ASSERT ends the test at the first light pixel, which gives one message instead of
        // one for each pixel of a light row.
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_LT(shot.pixelColor(x, y).lightnessF(), 0.4) << "a light pixel at " << x << "," << y;
    }
    box->hidePopup();
}

TEST_F(SettingsTab, QuitLogsWhereItCameFromAndUpdatesSayWhereTheyComeFrom)
{
    auto view = makeView();
    EventLog log;
    int quits = 0;
    // Counts the request instead of ending the test process. It captures a local variable, so it
    // is taken out again right after the call.
    SettingViewModel::setQuitHandlerForTesting([&quits]() { ++quits; });
    view->viewModel()->closeApp();
    SettingViewModel::setQuitHandlerForTesting({});
    EXPECT_EQ(quits, 1);
    // An ASSERT, because the next line reads the first element and an empty list has none.
    ASSERT_EQ(log.events(QStringLiteral("quit")).size(), 1);
    EXPECT_TRUE(log.events(QStringLiteral("quit")).first().contains(QStringLiteral("\"from\":\"settings\"")));
    view->checkUpdattes();
    EXPECT_EQ(log.events(QStringLiteral("settings.checkUpdates")).size(), 1);
    EXPECT_FALSE(view->updatesNote()->isHidden());
    // Unset addresses leave their links out.
    for (QPushButton *link : view->linkButtons())
        EXPECT_TRUE(link->isHidden());
}

// ---- feedback ----

class Feedback : public ::testing::Test
{
protected:
    // The order matters: the server must run before its address is known, and the three settings
    // must be stored before configurate() is called. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        ASSERT_TRUE(server.start());
        UserDefaults &d = UserDefaults::standard();
        d.setString(FeedbackService::kBaseURLKey, server.url(QStringLiteral("/")).toString());
        d.setString(FeedbackService::kKeyKey, QString::fromLatin1(kKey));
        d.setString(FeedbackService::kAppIDKey, QStringLiteral("12345"));
        FeedbackService::configurate();
    }
    // The service keeps its configuration in static state, so it is emptied here; otherwise later
    // tests would hold the address of a server that is gone.
    void TearDown() override
    {
        FeedbackService::configurateWithKey(QString(), QString());
    }
    // Turns the callback into a plain return value: empty means sent, a text is the error to show.
    // A wait that runs out is recorded as a failure here.
    std::optional<QString> send(const QString &email, const QString &text)
    {
        std::atomic<bool> done{false};
        QMutex mutex;
        std::optional<QString> result;
        // The callback may run on another thread, hence the lock and the atomic flag. The result
        // is written before the flag is set, so whoever sees the flag finds the result complete.
        FeedbackService::sendFeedbackWithMail(email, text, [&](const std::optional<QString> &error) {
            QMutexLocker lock(&mutex);
            result = error;
            done = true;
        });
        EXPECT_TRUE(TestEventLoop::waitUntil([&done]() { return done.load(); }));
        QMutexLocker lock(&mutex);
        return result;
    }
    static constexpr const char *kKey = "k3yABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuv0123";
    FakeHttpServer server;
};

TEST_F(Feedback, TheServiceAnswerDecidesWhetherItWasSent)
{
    const QString path = QStringLiteral("/api/applications/12345/submit");
    // Status 200 counts as sent only with an empty body or the exact thanks; any other text with
    // 200 is an error and is shown. With 500 the body is shown as it came, markup included, and an
    // empty body leaves the status number as the message.
    const struct { int status; const char *body; bool sent; const char *shown; } cases[] = {
        {200, "Feedback sent!", true, ""},
        {200, "", true, ""},
        {500, "", false, "500"},
        {500, "<html><body><b>Internal</b> error</body></html>", false, "<html><body><b>Internal</b> error</body></html>"},
        {200, "Please write in full sentences", false, "Please write in full sentences"},
    };
    for (const auto &c : cases) {
        FakeHttpServer::Response r;
        r.status = c.status;
        r.body = QByteArray(c.body);
        // One answer is queued for each pass, so every row meets its own status and body.
        server.enqueueResponse(path, r);
        const auto error = send(QStringLiteral("me@example.org"), QStringLiteral("Hello"));
        EXPECT_EQ(!error, c.sent) << c.status << " " << c.body;
        if (error) {
            EXPECT_TRUE(error->contains(QString::fromLatin1(c.shown))) << error->toStdString();
        }
    }
}

TEST_F(Feedback, TheRequestCarriesExactlyTheFormAndNoLogLineCarriesTheKeyOrMessage)
{
    EventLog log;
    server.setResponse(QStringLiteral("/api/applications/12345/submit"), FakeHttpServer::Response{200, "Feedback sent!", {}, 0, false});
    const QString message = QStringLiteral("the secret plan for tuesday");
    // Reads backwards at first sight: false means that no error came back, so the message was
    // sent.
    EXPECT_FALSE(send(QStringLiteral("me@example.org"), message));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const auto &r = requests.first();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/api/applications/12345/submit"));
    const QUrlQuery query(r.query);
    // The key travels in the address, so a log line that printed the request address would reveal
    // it; the loop at the end of this test watches for that.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("key")), QString::fromLatin1(kKey));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("language")), QStringLiteral("zh"));
    EXPECT_EQ(r.headers.value("content-type"), QByteArray("Application/json"));
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    // The keys come back sorted, and comparing the whole list also rules out a third field.
    EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("email"), QStringLiteral("message")}));
    EXPECT_EQ(body.value(QStringLiteral("email")).toString(), QStringLiteral("me@example.org"));
    const QString sent = body.value(QStringLiteral("message")).toString();
    ASSERT_TRUE(sent.startsWith(message + QStringLiteral("\n\n\n"))) << sent.toStdString();
    // Skips the message and the three line breaks after it. The message has 27 characters, so the
    // details start at position 30; each is one line of the form name, colon, value.
    const QStringList details = sent.mid(message.size() + 3).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(details.size(), 4) << sent.toStdString();
    for (const QString &line : details)
        EXPECT_TRUE(line.contains(QStringLiteral(": "))) << line.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("OS: ")));
    EXPECT_TRUE(sent.contains(QStringLiteral("pluginVersion: None")));
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QString::fromLatin1(kKey))) << line.toStdString();
        EXPECT_FALSE(line.contains(message)) << line.toStdString();
    }
}

TEST_F(Feedback, NothingIsSentWithoutSettingsOrToAnOutsidePlainAddress)
{
    // In the base column a null pointer stands for no address, an empty string for the address of
    // the running server, and anything else is used as written.
    const struct { const char *base; const char *key; const char *appID; const char *what; } cases[] = {
        {nullptr, kKey, "12345", "no base"},
        {"", "", "12345", "no key"},
        {"", kKey, "", "no app id"},
        {"http://example.org", kKey, "12345", "plain http off this machine"},
        {"", kKey, "12/../x", "an app id that is not one path segment"},
    };
    for (const auto &c : cases) {
        UserDefaults &d = UserDefaults::standard();
        d.setString(FeedbackService::kBaseURLKey,
                    c.base ? QString::fromLatin1(c.base) : QString());
        // Gives the row a base that would work, so that only its key or app id can be the cause of
        // the refusal.
        if (c.base && !*c.base)
            d.setString(FeedbackService::kBaseURLKey, server.url(QStringLiteral("/")).toString());
        d.setString(FeedbackService::kKeyKey, QString::fromLatin1(c.key));
        d.setString(FeedbackService::kAppIDKey, QString::fromLatin1(c.appID));
        // Called again for each row, because the settings have just changed and the fixture
        // configured the service with valid ones.
        FeedbackService::configurate();
        std::optional<QString> result;
        bool called = false;
        // No event loop runs before the checks below, so the refusal has to come from inside this
        // call; plain locals are enough for that.
        FeedbackService::sendFeedbackWithMail(QStringLiteral("a@b.c"), QStringLiteral("x"),
                                              [&](const std::optional<QString> &e) {
                                                  called = true;
                                                  result = e;
                                              });
        EXPECT_TRUE(called) << c.what << ": answered at once";
        EXPECT_EQ(result, std::optional<QString>(FeedbackService::kNotInitText)) << c.what;
    }
    // Holds for all rows together, and would also catch a request sent later in the loop for an
    // earlier row.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(Feedback, TheFormSendsOnlyWithBothTextsAndClosesAfterThanks)
{
    server.setResponse(QStringLiteral("/api/applications/12345/submit"), FakeHttpServer::Response{200, "Feedback sent!", {}, 0, false});
    QStringList alerts;
    FeedbackWindowController::setAlertHandlerForTesting([&alerts](const QString &text) { alerts << text; });
    EventLog log;
    // The form deletes itself after the thanks. The guarded pointer turns null at that moment,
    // which is what the test checks, and nothing here deletes it.
    QPointer<FeedbackWindowController> form = new FeedbackWindowController();
    form->showWindow();
    form->show();
    EXPECT_EQ(log.events(QStringLiteral("feedback.show")).size(), 1);
    // Blanks and tabs alone count as empty in either field. The last row must stay last: it leaves
    // both fields filled for the send that follows.
    const struct { const char *email; const char *text; bool enabled; } cases[] = {
        {"", "", false}, {"me@example.org", " \t ", false}, {" \t", "Hello", false}, {"me@example.org", "Hello", true},
    };
    for (const auto &c : cases) {
        form->emailTextField()->setText(QString::fromLatin1(c.email));
        form->feedbackTextView()->setPlainText(QString::fromLatin1(c.text));
        EXPECT_EQ(form->sendButton()->isEnabled(), c.enabled) << c.email << "|" << c.text;
    }
    form->sendButtonAction();
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.first(), qrlLocalized(QStringLiteral("Thank you for share your opinion")));
    EXPECT_EQ(log.events(QStringLiteral("feedback.send")).size(), 1);
    // A deferred delete happens only when its event is delivered, so the pending ones are
    // delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the form closes and goes after the thanks";
    EXPECT_EQ(log.events(QStringLiteral("feedback.close")).size(), 1);
    // The handler refers to the local list of alerts and must not stay installed after it.
    FeedbackWindowController::setAlertHandlerForTesting({});
}

TEST_F(Feedback, TheAlertIsDarkWithLightTextAsTheWindow)
{
    // The server refuses: the form shows the error in an alert of its own.
    server.setResponse(QStringLiteral("/api/applications/12345/submit"), FakeHttpServer::Response{500, "", {}, 0, false});
    // With no handler installed the form opens a real message box, which this test needs in order
    // to look at its colours.
    FeedbackWindowController::setAlertHandlerForTesting({});
    QPointer<FeedbackWindowController> form = new FeedbackWindowController();
    form->show();
    form->emailTextField()->setText(QStringLiteral("me@example.org"));
    form->feedbackTextView()->setPlainText(QStringLiteral("Hello"));
    form->sendButtonAction();
    QMessageBox *alert = nullptr;
    // The box is a child of the form and appears only after the server's answer, so the test waits
    // first for it to exist and then for it to be visible.
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return (alert = form->findChild<QMessageBox *>()) != nullptr; }));
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return alert->isVisible(); }));
    const QImage shot = alert->grab().toImage();
    // A point close to the corner, clear of text and buttons, so it shows the background alone.
    const QColor background = shot.pixelColor(2, 2);
    EXPECT_LT(background.lightnessF(), 0.3) << background.name().toStdString();
    for (QLabel *label : alert->findChildren<QLabel *>()) {
        // Labels without text have no text colour to judge.
        if (label->text().isEmpty())
            continue;
        // Style sheet colours reach the palette only when the widget is polished; read earlier, it
        // could still hold the default colours.
        label->ensurePolished();
        EXPECT_GT(label->palette().color(QPalette::WindowText).lightnessF(), 0.8) << label->text().toStdString();
    }
    // Its button reads as enabled: white text, not the dimmed one.
    const QList<QAbstractButton *> buttons = alert->buttons();
    // Without this check an alert with no buttons would pass, as the loop below would have nothing
    // to test.
    ASSERT_FALSE(buttons.isEmpty());
    for (QAbstractButton *button : buttons)
        EXPECT_GT(buttonLabelLightness(button), 0.9) << button->text().toStdString();
    // Ends the alert before the form that owns it is deleted. After an error the form stays open,
    // so unlike the thanks case the test has to delete it.
    alert->done(0);
    delete form.data();
}

// ---- review request ----

TEST(RateUsVersions, AsksOncePerMajorMinorVersionAndOnlyWithAPage)
{
    TestEnvironment::resetUserDefaults();
    const QString savedVersion = QCoreApplication::applicationVersion();
    int shown = 0;
    RateUs::setPresenterForTesting([&shown](const QUrl &) { ++shown; });
    // The page is an outside address: this test lets it through (nothing opens it).
    Offline::overrideForTesting(0);
    UserDefaults &d = UserDefaults::standard();
    // The rows build on one another, as the count and the stored version carry over. 2.4.1 stores
    // 2.4; 2.4.7 shortens to the same 2.4, so the count stays at 1; 2.5 differs and brings it to
    // 2.
    const struct { const char *version; bool page; int shownAfter; const char *stored; const char *what; } cases[] = {
        {"2.4.1", false, 0, "", "no review page: nothing shown or stored"},
        {"2.4.1", true, 1, "2.4", "first request"},
        {"2.4.1", true, 1, "2.4", "same version again"},
        {"2.4.7", true, 1, "2.4", "a patch update"},
        {"2.5", true, 2, "2.5", "a minor update"},
        {"", true, 2, "2.5", "no version: logged, nothing else"},
    };
    EventLog log;
    for (const auto &c : cases) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
        if (c.page)
            d.setString(RateUs::kReviewPageKey, QStringLiteral("https://reviews.example.org/quorlet"));
        else
            d.removeObject(RateUs::kReviewPageKey);
        RateUs::showWithSoruce(RateUsSource::AddWidget);
        EXPECT_EQ(shown, c.shownAfter) << c.what;
        EXPECT_EQ(d.stringForKey(RateUs::kLastVersionKey), QString::fromLatin1(c.stored)) << c.what;
    }
    // Two events for six calls, one for each time the page was shown.
    EXPECT_EQ(log.events(QStringLiteral("app.requestReview")).size(), 2);
    EXPECT_TRUE(log.events(QStringLiteral("app.requestReview")).first().contains(QStringLiteral("Add Widget")));
    // A version with a single number has no minor part to keep and comes back unchanged.
    EXPECT_EQ(RateUs::shortVersion(QStringLiteral("3")), QStringLiteral("3"));
    // The presenter, the offline override and the application version belong to the whole process,
    // and the presenter also refers to a local counter, so all three are put back for the tests
    // that follow.
    RateUs::setPresenterForTesting({});
    Offline::overrideForTesting(-1);
    QCoreApplication::setApplicationVersion(savedVersion);
}

} // namespace
