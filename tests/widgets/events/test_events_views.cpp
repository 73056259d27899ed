// The events widget above the store: its settings record, the view model's
// days and settings rows, the rows' texts and the eight skins as drawn.
#include "support/SkinTestSupport.h"

#include "engine/BaseWindowController.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetFactory.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/time/WallClock.h"
#include "support/EventLoop.h"
#include "uikit/ImageHelpers.h"
#include "uikit/MovableWindows.h"
#include "uikit/QRLLabel.h"
#include "uikit/ScaledControls.h"
#include "widgets/calendar/CalendarContentView.h"
#include "widgets/events/EventsContentView.h"
#include "widgets/events/EventsEditWidgetController.h"
#include "widgets/events/EventsViewModel.h"
#include "widgets/events/EventsWidgetKind.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes the place of a real calendar source: a fetch only stores its callback, and the test
// answers it with a snapshot of its own by calling the entry in pending.
class ScriptedStore : public CalendarStore
{
public:
    void fetch(const QDateTime &, const QDateTime &, Completion completion) override { pending.push_back(completion); }
    std::vector<Completion> pending;
};

CalendarStoreCalendar calendar(const QString &id, const QString &title, bool events, bool reminders)
{
    // The colour is the same for each calendar; a test that needs another one sets it afterwards.
    // The two flags say whether the calendar holds events and whether it holds reminders.
    return {id, title, QColor(0x0984FF), events, reminders};
}

// A manager whose last refresh read these calendars and items.
std::unique_ptr<EventManager> managerWith(std::vector<CalendarStoreCalendar> calendars,
                                          const std::vector<CalendarStoreItem> &events = {})
{
    auto store = std::make_unique<ScriptedStore>();
    // Taken before the store moves into the manager, which owns it from then on.
    ScriptedStore *s = store.get();
    auto manager = std::make_unique<EventManager>(std::move(store));
    // Puts a fetch into pending, which is answered below before the manager is returned. No event
    // loop has to run, and the callers can ask for items at once.
    manager->startUpdates();
    CalendarStoreSnapshot snap;
    snap.hasAccess = true;
    snap.calendars = std::move(calendars);
    snap.events = events;
    s->pending.at(0)(snap);
    return manager;
}

struct Recorder : EventViewModelDelegate
{
    void eventsDidUpdate() override { ++updates; }
    int updates = 0;
};

// Writes the settings table as text, one entry a row: a title row with a leading #, a calendar by
// its name, with (hidden) if it is not ticked. A row that is neither gives ?, so that it shows up
// in a failed comparison instead of vanishing.
QStringList rowTexts(EventsViewModel &vm)
{
    QStringList out;
    for (qint64 r = 0; r < vm.countOfCellInTable(); ++r) {
        if (vm.isSeparatorCellAt(r))
            out << "# " + vm.separatorTextForCellAt(r);
        else if (const auto info = vm.cellInfoAt(r))
            out << info->titlle + (info->isSeelcted ? "" : " (hidden)");
        else
            out << "?";
    }
    return out;
}

} // namespace

TEST(EventsWidgetSettings, StoredFormKeepsTheHiddenCalendars)
{
    // Comes before the decode calls, which are given only the kind number 9 and must still return
    // this settings type.
    EventsWidgetSettings::registerKind();
    const auto read = [](const char *json) {
        return WidgetSettings::decode(9, QJsonDocument::fromJson(json).object());
    };
    auto hidden = std::dynamic_pointer_cast<EventsWidgetSettings>(read(R"({"excluded": ["/a", "/b"]})"));
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->excludedCalendarsIdentifiers(), (QStringList{"/a", "/b"}));
    // What was read is written back in the same form and order, so saving without a change leaves
    // the record as it was.
    EXPECT_EQ(QJsonDocument(hidden->toJson()).toJson(QJsonDocument::Compact), R"({"excluded":["/a","/b"]})");
    // Without "excluded" (or unreadable), the widget hides nothing.
    for (const char *json : {"{}", R"({"excluded": 3})"}) {
        auto empty = std::dynamic_pointer_cast<EventsWidgetSettings>(read(json));
        ASSERT_TRUE(empty) << json;
        EXPECT_TRUE(empty->excludedCalendarsIdentifiers().isEmpty()) << json;
    }
    // Fresh settings write an empty array and do not leave the key out.
    EXPECT_EQ(QJsonDocument(EventsWidgetSettings().toJson()).toJson(QJsonDocument::Compact), R"({"excluded":[]})");
}

TEST(EventsViewModel, SettingsRowsFollowTheCalendars)
{
    struct Case
    {
        const char *name;
        std::vector<CalendarStoreCalendar> calendars;
        QStringList rows;
    };
    // The calendars are given unsorted, and the rows are expected in order of name with capital
    // letters first: birthdays comes after Work. A section without calendars has no title row
    // either.
    const Case cases[] = {
        {"three event and two reminder calendars",
         {calendar("/w", "Work", true, false), calendar("/h", "Home", true, false),
          calendar("/b", "birthdays", true, false), calendar("/t", "Tasks", false, true),
          calendar("/s", "Shopping", false, true)},
         {"# Calendars", "Home", "Work", "birthdays", "# Reminders", "Shopping", "Tasks"}},
        {"event calendars only", {calendar("/h", "Home", true, false)}, {"# Calendars", "Home"}},
        // Every reminder calendar has its row even without event calendars.
        {"reminder calendars only",
         {calendar("/t", "Tasks", false, true), calendar("/s", "Shopping", false, true)},
         {"# Reminders", "Shopping", "Tasks"}},
        {"no calendars", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = managerWith(c.calendars);
        EventsViewModel vm(manager.get(), nullptr);
        EXPECT_EQ(rowTexts(vm), c.rows);
        // One before the first row and one past the last have no cell info. Without calendars, the
        // second call asks for row 0.
        EXPECT_FALSE(vm.cellInfoAt(-1));
        EXPECT_FALSE(vm.cellInfoAt(vm.countOfCellInTable()));
    }
}

TEST(EventsViewModel, ClickingACalendarHidesAndShowsItsItems)
{
    const QDateTime now = WallClock::localNow();
    CalendarStoreItem a, b;
    a.title = "From home";
    a.date = now;
    // The index points into the calendars handed to managerWith below: 0 is Home, 1 is Work.
    a.calendarIndex = 0;
    b.title = "From work";
    b.date = now;
    b.calendarIndex = 1;
    auto manager = managerWith({calendar("/h", "Home", true, false), calendar("/w", "Work", true, false)}, {a, b});
    // The view model works on this same object, so the test can read the hidden calendars from it
    // and also change them directly.
    auto settings = std::make_shared<EventsWidgetSettings>();
    EventsViewModel vm(manager.get(), settings);
    Recorder recorder;
    vm.setDelegate(&recorder);
    int saves = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kNeedUpdateWidgetsNotification), &context,
                                                    [&](const Notification &) { ++saves; });
    auto names = [&] {
        QStringList n;
        for (const QRLEvent &e : vm.todayEvents())
            n << e.name;
        return n;
    };
    EXPECT_EQ(names(), (QStringList{"From home", "From work"}));
    // Row 0 is the title Calendars, row 1 is Home and row 2 is Work.
    vm.changeMarkCellAt(2); // Work
    EXPECT_EQ(names(), QStringList{"From home"});
    EXPECT_EQ(rowTexts(vm), (QStringList{"# Calendars", "Home", "Work (hidden)"}));
    vm.changeMarkCellAt(2);
    EXPECT_EQ(names(), (QStringList{"From home", "From work"}));
    EXPECT_TRUE(settings->excludedCalendarsIdentifiers().isEmpty());
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(recorder.updates, 2);
    // A title row is not a calendar.
    vm.changeMarkCellAt(0);
    EXPECT_EQ(saves, 2);
    // An identifier stored twice goes with one click.
    settings->setExcludedCalendarsIdentifiers({"/h", "/gone", "/h"});
    // /h is hidden at this point, so the click shows it again and must take out both entries.
    // /gone belongs to no listed calendar and stays, so a choice made for a calendar that is not
    // there now is kept.
    vm.changeMarkCellAt(1);
    EXPECT_EQ(settings->excludedCalendarsIdentifiers(), QStringList{"/gone"});
    // The did_update_events of a refresh reaches the widget.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidUpdateEventsNotification));
    // Two clicks on Work, one on Home and this notification make four. The click on the title row
    // and the direct change of the settings added none.
    EXPECT_EQ(recorder.updates, 4);
}

TEST(EventsViewModel, PagesWithinThreeDays)
{
    auto manager = managerWith({});
    EventsViewModel vm(manager.get(), nullptr);
    // Here true means that the button can be used: on the first of the three days there is no way
    // back, only forward.
    EXPECT_FALSE(vm.isPrevButtonLock());
    EXPECT_TRUE(vm.isNextButtonLock());
    vm.nextDay();
    EXPECT_TRUE(vm.isPrevButtonLock() && vm.isNextButtonLock());
    vm.nextDay();
    vm.nextDay();
    // Three steps forward were made, but the index stops at 2, the last day; the four steps back
    // below stop at 0 in the same way.
    EXPECT_EQ(vm.indexForCurrentDate(), 2);
    EXPECT_FALSE(vm.isNextButtonLock());
    for (int i = 0; i < 4; ++i)
        vm.prevDay();
    EXPECT_EQ(vm.indexForCurrentDate(), 0);
    EXPECT_TRUE(vm.dateStringWithIndex(3).isEmpty());
    EXPECT_FALSE(vm.dateStringWithIndex(2).isEmpty());
}

TEST(EventCell, DescriptionNamesTheKindAndTime)
{
    QRLEvent allDay = QRLEvent::fake("Holiday", QDateTime(QDate(2026, 3, 29), QTime(0, 0)), Qt::red);
    allDay.isAllDay = true;
    QRLEvent reminder = QRLEvent::fake("Pay", QDateTime(QDate(2026, 3, 29), QTime(9, 30)), Qt::red);
    reminder.type = 1;
    QString time;
    // The last argument receives the time part by itself. For an all-day item it stays empty, and
    // the text is the kind alone.
    EXPECT_EQ(EventCell::descriptionText(allDay, false, &time), "Calendar");
    EXPECT_TRUE(time.isEmpty());
    EXPECT_EQ(EventCell::descriptionText(reminder, false, &time), "Reminders, 09:30");
    EXPECT_EQ(time, "09:30");
    // With true, the text only begins like the short form, and the time part is no longer the bare
    // 09:30.
    EXPECT_TRUE(EventCell::descriptionText(reminder, true, &time).startsWith("Reminders, 09:30"));
    EXPECT_NE(time, "09:30");
}

namespace {
// Pixels that are not fully transparent inside a rectangle of the image.
int inkIn(const QImage &image, const QRect &r)
{
    int n = 0;
    // Cut to the image, because QImage::pixel must not be asked for a point outside it. A
    // rectangle that misses the image counts 0. Below, an alpha of up to 40 out of 255 is left
    // out, so faint shading does not pass for text.
    const QRect clipped = r.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40)
                ++n;
    return n;
}

// The skin as a widget shows it: its look applied in one form over a mid-grey desktop.
QImage render(EventsContentView *view, bool isWhite, double scale)
{
    view->updateAppereance(view->defaultAppereance(), isWhite);
    // Without a view model the list keeps the items of makePreviewData if that was called before,
    // and is otherwise empty. The tests use both.
    view->reloadEventsWithViewModel(nullptr);
    view->updateAppereanceWithIsWhite(isWhite, isWhite ? Qt::white : Qt::black);
    return view->renderImage(scale);
}

QImage onDesktop(const QImage &widget)
{
    QImage out(widget.size(), QImage::Format_ARGB32);
    // The ground is opaque, so each pixel of the result is the colour seen with the widget over
    // it, and its grey value can be measured directly.
    out.fill(QColor(0x5A6B7C));
    QPainter p(&out);
    p.drawImage(0, 0, widget);
    return out;
}
} // namespace

TEST(EventsSkins, EverySkinDrawsItsPreviewInBothFormsAndScales)
{
    SkinTestSupport::installFonts();
    const QString dir = QDir::tempPath() + QStringLiteral("/quorlet-events-skins");
    QDir().mkpath(dir);
    for (const QString &name : EventsLayouts::table().names()) {
        for (bool isWhite : {true, false}) {
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(name).arg(isWhite).arg(scale).toStdString());
                std::unique_ptr<EventsContentView> view(EventsLayouts::table().make(name));
                ASSERT_TRUE(view);
                ASSERT_TRUE(view->defaultAppereance()) << "a default font is missing";
                // Has to come before render, which reloads the view without a view model and would
                // otherwise leave the list empty.
                view->makePreviewData();
                const QImage image = render(view.get(), isWhite, scale);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.size(), (QSizeF(view->size()) * scale).toSize());
                // The rows the list shows have their views, and they carry text.
                QRLEventsContentScrollView *list = view->todayContentsScroll();
                ASSERT_GE(list->rowCount(), 6);
                // The rows that fit, rounded up, and one more for a row cut at the edge. A list
                // with fewer rows than that has a view for each, hence the min below.
                const auto shown = qsizetype(std::ceil(list->height() / view->heightForItem(list))) + 1;
                ASSERT_EQ(EventsContentView::cells(list).size(), std::min<qsizetype>(list->rowCount(), shown));
                // The list's place is taken in the view's points and then multiplied by the scale,
                // as the picture is measured in pixels: at 1.5, a point at 20 lies at pixel 30.
                const QRect listRect(QPointF(list->mapTo(view.get(), QPoint(0, 0)) * scale).toPoint(),
                                     (QSizeF(list->size()) * scale).toSize());
                EXPECT_GT(inkIn(image, listRect), 200);
                onDesktop(image).save(QStringLiteral("%1/%2-%3-%4.png")
                                          .arg(dir, name, isWhite ? "light" : "dark")
                                          .arg(scale));
            }
        }
    }
}

TEST(EventsSkins, AnEmptyListSaysWhyInItsMiddle)
{
    SkinTestSupport::installFonts();
    for (const QString &name : EventsLayouts::table().names()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<EventsContentView> view(EventsLayouts::table().make(name));
        // No preview items and no view model: the list is empty and shows its message.
        render(view.get(), true, 1.0);
        QRLEventsContentScrollView *list = view->todayContentsScroll();
        QRLLabel *text = list->noItemTextField();
        // The view is not shown on screen, so isVisible would be false; isVisibleTo asks whether
        // the label would show together with the view.
        EXPECT_TRUE(text->isVisibleTo(view.get()));
        EXPECT_EQ(text->text(), "No tasks");
        EXPECT_NEAR(text->geometry().center().x(), list->width() / 2.0, 1.5);
        // Where calendars are read from, not a permission there is none of.
        UserDefaults::standard().setObject(QStringLiteral("calendar_folders"),
                                           QStringList{QDir::homePath() + "/cal", "/srv/cal"});
        // The folders are set in the defaults before this call, which brings up the new message.
        // In it the home folder is shortened to ~ and the folders are joined with commas.
        list->setHasAccess(false);
        EXPECT_EQ(text->text(), "No calendars found in ~/cal, /srv/cal");
        // Removed in each round, so that neither the next skin nor a later test finds these
        // folders in the defaults.
        UserDefaults::standard().removeObject(QStringLiteral("calendar_folders"));
        const QImage image = render(view.get(), true, 1.0);
        const QRect at(text->mapTo(view.get(), QPoint(0, 0)), text->size());
        EXPECT_GT(inkIn(image, at), 30);
        if (name == "EventsWindow")
            onDesktop(image).save(QDir::tempPath() + "/quorlet-events-skins/no-access.png");
    }
}

TEST(EventsSkins, SkinSixShowsTheSelectedDayWithABlankLastRow)
{
    auto manager = managerWith({calendar("/h", "Home", true, false)});
    EventsViewModel vm(manager.get(), nullptr);
    EventsContentView6 view;
    view.reloadEventsWithViewModel(&vm);
    EXPECT_EQ(view.todayContentsScroll()->views().size(), 0u);
    EXPECT_FALSE(view.prevButton->isEnabled());
    EXPECT_TRUE(view.nextButton->isEnabled());
    // The preview items stay in the list although the view model has none of its own; six of them
    // and the blank row make the 7 rows expected below.
    view.makePreviewData();
    // Two steps lead from the first to the last of the three days, so the buttons swap: back works
    // and forward does not.
    vm.nextDay();
    vm.nextDay();
    view.reloadEventsWithViewModel(&vm);
    EXPECT_EQ(view.todayContentsScroll()->rowCount(), 7);
    EXPECT_TRUE(view.prevButton->isEnabled());
    EXPECT_FALSE(view.nextButton->isEnabled());
    EXPECT_EQ(view.selectedDateLabel->text(), vm.dateStringWithIndex(2));
}

namespace {
// The strongest alpha in a band of rows of the image.
int maxAlphaIn(const QImage &image, const QRect &r)
{
    int best = 0;
    const QRect clipped = r.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
}

// A manager whose day lists `count` items at noon today.
std::unique_ptr<EventManager> managerWithToday(int count)
{
    std::vector<CalendarStoreItem> items;
    for (int i = 0; i < count; ++i) {
        CalendarStoreItem item;
        item.title = QStringLiteral("Item %1").arg(i + 1);
        // Noon plus i minutes, so the items differ in time and follow their numbers. A minute must
        // stay below 60, so count can be 60 at most.
        item.date = QDateTime(WallClock::localNow().date(), QTime(12, i));
        item.calendarIndex = 0;
        items.push_back(item);
    }
    return managerWith({calendar("/h", "Home", true, false)}, items);
}
} // namespace

// Skin 6 fades the foot of its list exactly while the rows (the items and one
// blank row) do not fit in its 180 points, 36 points a row: the faded list is
// drawn from a picture, and that picture must keep every row, sharp, at any scale.
TEST(EventsSkins, SkinSixFadesTheFootOnlyWhileTheListOverflows)
{
    SkinTestSupport::installFonts();
    EventsContentView6 view;
    view.updateAppereance(view.defaultAppereance(), true);
    QRLEventsContentScrollView *list = view.todayContentsScroll();
    // Four items and the blank row need 5 * 36 = 180 points and just fit; five items need 216 and
    // overflow. The counts go up and down on one view, so the fade has to end again as well as
    // begin.
    const struct
    {
        int items;
        bool fades;
    } cases[] = {{0, false}, {3, false}, {4, false}, {5, true}, {9, true}, {4, false}, {9, true}, {0, false}};
    // New rows join the list before they are filled: a row is never shown as a window of its own.
    struct RowWindows : QObject
    {
        // Counts rows that are shown as windows. It returns false, so each event goes on to its
        // receiver as usual.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if (e->type() == QEvent::Show && w && w->isWindow() && qobject_cast<EventCell *>(w))
                ++shown;
            return false;
        }
        int shown = 0;
    } rowWindows;
    // Installed on the application, since rows made later cannot be watched one by one beforehand.
    qApp->installEventFilter(&rowWindows);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        auto manager = managerWithToday(c.items);
        EventsViewModel vm(manager.get(), nullptr);
        view.reloadEventsWithViewModel(&vm);
        EXPECT_EQ(rowWindows.shown, 0);
        EXPECT_EQ(view.isFading(), c.fades);
        EXPECT_EQ(view.gradientView->isFading(), c.fades);
        // The list draws itself while it is not faded (an empty list shows its text).
        EXPECT_EQ(list->isHidden(), c.fades);
        if (c.items == 0)
            EXPECT_TRUE(list->noItemTextField()->isVisibleTo(&view));
        for (double scale : {1.0, 1.5}) {
            SCOPED_TRACE(scale);
            view.setScale(scale);
            const QImage image = view.renderImage(scale);
            // The list's area in pixels of the picture. Bands are parts of its height: of 180
            // points, 0.6 to 0.8 is 108 to 144, the fourth row, and 0.9 to 1.0 is the last 18
            // points.
            const QRectF area(QPointF(view.gradientView->mapTo(&view, QPoint(0, 0))) * scale,
                              QSizeF(view.gradientView->size()) * scale);
            auto band = [&](double from, double to) {
                return QRectF(area.left(), area.top() + from * area.height(), area.width(),
                              (to - from) * area.height()).toRect();
            };
            // Rows 4 and 5 (from 108 to 180 points) hold items whenever there are five or more.
            if (c.items >= 5) {
                // Alpha runs to 255: the first row must come close to it, while the strongest
                // pixel at the foot has to stay near half or below.
                EXPECT_GT(maxAlphaIn(image, band(0.0, 0.2)), 230) << "the first row is opaque";
                EXPECT_GT(inkIn(image, band(0.6, 0.8)), 20) << "the lower rows are drawn";
                EXPECT_LT(maxAlphaIn(image, band(0.9, 1.0)), 140) << "the foot fades";
            } else if (c.items == 4) {
                EXPECT_GT(maxAlphaIn(image, band(0.6, 0.8)), 230) << "a list that fits is not faded";
            }
        }
        view.setScale(1.0);
    }
    qApp->removeEventFilter(&rowWindows);
    // Scrolling a faded list redraws its picture (the list itself is not drawn).
    auto manager = managerWithToday(9);
    EventsViewModel vm(manager.get(), nullptr);
    view.reloadEventsWithViewModel(&vm);
    ASSERT_TRUE(view.isFading());
    // Nine items and the blank row are 360 points in a list of 180, so it can move by 180 points.
    // The picture taken here at the end must differ from the one taken at the top.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const QImage scrolled = view.gradientView->fadedPicture(1.0);
    list->verticalScrollBar()->setValue(0);
    EXPECT_NE(scrolled, view.gradientView->fadedPicture(1.0));
}

// Skin 8's header picture is in the bundle, shown in its own colours in both
// forms and redrawn at the widget's scale.
TEST(EventsSkins, SkinEightShowsItsHeaderPictureInBothForms)
{
    SkinTestSupport::installFonts();
    // Checked first, so that a missing picture is named as the cause and not taken for a drawing
    // error further down.
    ASSERT_TRUE(QRLImage::hasNamed(EventsContentView8::headerImageName()));
    for (bool isWhite : {true, false}) {
        for (double scale : {0.75, 1.0, 1.5}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(isWhite).arg(scale).toStdString());
            EventsContentView8 view;
            view.makePreviewData();
            view.setScale(scale);
            ScaledImageView *header = view.headerImageView;
            ASSERT_TRUE(header);
            ASSERT_FALSE(header->image().isNull());
            // The picture has as many pixels as the scale asks for, so it is not the one of scale
            // 1.0 stretched.
            EXPECT_EQ(header->redrawnImage().size(), (QSizeF(header->size()) * scale).toSize());
            const QImage image = render(&view, isWhite, scale);
            const QRect at((QPointF(header->pos()) * scale).toPoint(), (QSizeF(header->size()) * scale).toSize());
            EXPECT_GT(inkIn(image, at), at.width() * at.height() / 4);
            // Its coloured head shows: the picture is not tinted with the text colour.
            bool warm = false;
            // Both loops stop at the first pixel that is nearly opaque and clearly red, with green
            // and blue held lower. A picture tinted white or black has equal parts of the three
            // and would not pass.
            for (int y = at.top(); y <= at.bottom() && !warm; ++y)
                for (int x = at.left(); x <= at.right() && !warm; ++x) {
                    const QColor c = QColor::fromRgba(image.pixel(x, y));
                    warm = c.alpha() > 200 && c.red() > 200 && c.green() < 160 && c.blue() < 140;
                }
            EXPECT_TRUE(warm);
            // The title keeps clear of it.
            EXPECT_LE(view.titleLabel->geometry().right(), header->geometry().left() - 8);
        }
    }
}

// Skin 8's panel is dark in both forms: its empty-list message takes the rows'
// title colour, not the window's text colour (black in the dark form).
// Skins 7 (a pale note) and 8 (a dark panel) keep their panel in both forms:
// the list's message must stand out from it in both.
TEST(EventsSkins, EmptyListMessageReadsOnPanelsThatKeepTheirColour)
{
    SkinTestSupport::installFonts();
    for (int skin : {7, 8}) {
        for (bool isWhite : {true, false}) {
            SCOPED_TRACE(QStringLiteral("skin %1 %2").arg(skin).arg(isWhite ? "light" : "dark").toStdString());
            std::unique_ptr<EventsContentView> view;
            if (skin == 7)
                view = std::make_unique<EventsContentView7>();
            else
                view = std::make_unique<EventsContentView8>();
            const QImage image = render(view.get(), isWhite, 1.0);
            QRLLabel *text = view->todayContentsScroll()->noItemTextField();
            ASSERT_TRUE(text->isVisibleTo(view.get()));
            EXPECT_EQ(view->todayContentsScroll()->textColor(), QColor(skin == 7 ? Qt::black : Qt::white));
            // Over the panel as the desktop shows it, the text is darker (7) or brighter (8) than the panel.
            const QImage shown = onDesktop(image);
            const QRect at(text->mapTo(view.get(), QPoint(0, 0)), text->size());
            // Both start at the opposite end of the range, so the first pixel sets them. The
            // measured picture has the desktop behind it, because qGray ignores alpha and would
            // misread see-through pixels.
            int brightest = 0, darkest = 255;
            for (int y = at.top(); y <= at.bottom(); ++y)
                for (int x = at.left(); x <= at.right(); ++x) {
                    brightest = std::max(brightest, qGray(shown.pixel(x, y)));
                    darkest = std::min(darkest, qGray(shown.pixel(x, y)));
                }
            // One end is tested per skin: dark text on the pale note, bright text on the dark
            // panel.
            if (skin == 7)
                EXPECT_LT(darkest, 90);
            else
                EXPECT_GT(brightest, 170);
        }
    }
}

TEST(EventsSettingsWindow, RowsAndClicks)
{
    auto manager = managerWith({calendar("/h", "Home", true, false), calendar("/t", "Tasks", false, true)});
    EventsViewModel vm(manager.get(), nullptr);
    auto window = EventsEditWidgetController::showWithDatasource(&vm, &vm, nullptr);
    const QList<QWidget *> rows = window->rows();
    // A title and Home, then a title and Tasks. The heights below follow the kind of row: 20 for a
    // title, 26 for a calendar.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(window->heightOfRow(0), 20);
    EXPECT_EQ(window->heightOfRow(1), 26);
    auto *home = qobject_cast<EventsInfoCell *>(rows.at(1));
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->mark->isSelected());
    // Hides Home as a click on its row does. The view model was made without settings, yet its
    // settings hold the hidden calendar afterwards, so it has an object of its own.
    home->action();
    EXPECT_EQ(vm.settings()->excludedCalendarsIdentifiers(), QStringList{"/h"});
    TestEventLoop::spin(50);
    // The rows are asked for again, as the update may have replaced the cells, and home may no
    // longer be valid.
    auto *again = qobject_cast<EventsInfoCell *>(window->rows().at(1));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->mark->isSelected());
    const QImage shot = window->window()->grab().toImage();
    // Leaves out the leftmost 36 pixels. The rectangle sticks out on the right by as much, which
    // inkIn cuts off.
    EXPECT_GT(inkIn(shot, QRect(QPoint(36, 0), shot.size())), 100);
    shot.save(QDir::tempPath() + "/quorlet-events-skins/settings-window.png");
    window->close();
}

TEST(EventsSettingsWindow, CalendarsOfOneNameSayWhereTheyComeFromAndTicksStandOut)
{
    const QString file = QDir::homePath() + "/calendars/work.ics";
    // The name differs from Work only in the case of its first letter, which must still count as
    // the same name. The identifier is not a path, so the row has to name the store instead of a
    // file.
    CalendarStoreCalendar store = calendar("8f1c2d-store", "work", true, false);
    store.color = QColor(0xBECEDD);
    auto manager = managerWith({calendar(file, "Work", true, false), store, calendar("/h", "Home", true, false),
                                calendar("9a-store", "Home", false, true)});
    EventsViewModel vm(manager.get(), nullptr);
    const QStringList rows = rowTexts(vm);
    EXPECT_TRUE(rows.contains(QString::fromUtf8("Work \u2013 ~/calendars/work.ics"))) << rows.join(" | ").toStdString();
    EXPECT_TRUE(rows.contains(QString::fromUtf8("work \u2013 Evolution Data Server"))) << rows.join(" | ").toStdString();
    // One name in two sections is told apart by the section already.
    EXPECT_EQ(rows.count("Home"), 2);
    auto window = EventsEditWidgetController::showWithDatasource(&vm, &vm, nullptr);
    window->window()->grab().toImage().save(QDir::tempPath() + "/quorlet-events-skins/settings-namesakes.png");
    window->close();

    struct Case { QColor fill; QColor tick; };
    // By qGray the four fills are about 202, 196, 108 and 26. The two light ones take a black
    // tick, the two darker ones a white one; the closest pair is 108 against 255, a difference of
    // 147.
    const Case cases[] = {
        {QColor(0xBECEDD), Qt::black}, // the store's pale default
        {QColor(0xFFD60A), Qt::black},
        {QColor(0x0984FF), Qt::white},
        {QColor(0x1A1A1A), Qt::white},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.fill.name().toStdString());
        EXPECT_EQ(EventsInfoCellMark::tickColor(k.fill), k.tick);
        EventsInfoCellMark mark;
        mark.setColor(k.fill);
        mark.setIsSelected(true);
        const QImage image = mark.grab().toImage();
        // The tick's pixels stand out from the box around them.
        int standOut = 0;
        // Covers the 10 by 10 pixels from 3 to 12, which leaves the outer edge out. Each
        // comparison adds 1 if the pixel's grey is more than 100 away from the fill; softened
        // edges of the tick may fall short of that.
        for (int y = 3; y < 13; ++y)
            for (int x = 3; x < 13; ++x)
                standOut += std::abs(qGray(image.pixel(x, y)) - qGray(k.fill.rgb())) > 100;
        EXPECT_GT(standOut, 8);
    }
}

TEST(EventsSkins, ThemePreviewsShowThePreviewItems)
{
    SkinTestSupport::installFonts();
    // The factory is asked for previews by kind number, so kind 9 is registered before the loop.
    // It is taken out again at the end, so that later tests do not find it.
    registerEventsWidget();
    for (const QString &name : EventsLayouts::table().names()) {
        SCOPED_TRACE(name.toStdString());
        auto preview = PreviewWidgetFactory::makePreviewWidget(9, name);
        auto *view = qobject_cast<EventsContentView *>(preview.contentView);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->todayEvents().size(), 6);
        const QImage image = PreviewWidgetFactory::renderPreview(9, name, false, std::nullopt, 1.0);
        ASSERT_FALSE(image.isNull());
        QRLEventsContentScrollView *list = view->todayContentsScroll();
        // The list's place comes from the preview made above and is looked up in the picture that
        // renderPreview made separately. Both have the same skin, and at scale 1.0 points and
        // pixels agree.
        EXPECT_GT(inkIn(image, QRect(list->mapTo(view, QPoint(0, 0)), list->size())), 200);
    }
    WidgetFactory::unregisterKind(9);
}
