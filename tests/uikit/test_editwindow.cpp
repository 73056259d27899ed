/*
 * Drives the search window through its own widgets, with a fake client standing in for both its
 * data source and its delegate. Text set in the field leads to a search on the client, which keeps
 * the callback until the test answers it, so late, reordered and immediate answers can be played
 * out without timers. The rows, their marks and the empty view are then read back from the table.
 * Placement is checked twice, as plain arithmetic on rectangles and on a real window over a fake
 * screen.
 */
#include "RenderHelpers.h"
#include "support/TestEnvironment.h"

#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "uikit/EditWidgetWindowController.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

struct Place : SearchRezult
{
    Place(QString t, QString i) : m_title(std::move(t)), m_info(std::move(i)) {}
    QString title() const override { return m_title; }
    QString info() const override { return m_info; }
    QString m_title, m_info;
};

SearchRezultPtr place(const QString &title, const QString &info = QString())
{
    return std::make_shared<Place>(title, info);
}

// A client that keeps its searches open until the test answers them, in any
// order, or answers at once.
struct FakeClient : EditWidgetWindowControllerDatasource, EditWidgetWindowControllerDelegate
{
    // This item is returned for the default row and is separate from search results; its title is
    // what the tests look for when the list falls back to that row.
    SearchRezultPtr automatic = place(QStringLiteral("Current Location"), QStringLiteral("Automatic"));
    bool defaultChosen = true;
    QString chosen;
    // Each search waits here with its text and callback. Answered entries are not removed, so
    // answering the same text again would call its callback again.
    QList<std::pair<QString, std::function<void(QList<SearchRezultPtr>)>>> pending;
    // When set, each search is answered from inside searchWithText, before that call returns, and
    // nothing is added to pending.
    std::optional<QList<SearchRezultPtr>> answerAtOnce;
    int defaultSelections = 0;
    QList<QString> selections;
    int markQuestions = 0;

    SearchRezultPtr defaultItem() override { return automatic; }
    bool isSelectedDefault() override
    {
        ++markQuestions;
        return defaultChosen;
    }
    bool isSelectedItem(const SearchRezult &item) override
    {
        ++markQuestions;
        // A result is marked by its title, and only while the default is not chosen, so the
        // default row and a result are never both marked.
        return !defaultChosen && item.title() == chosen;
    }
    void searchWithText(const QString &text, std::function<void(QList<SearchRezultPtr>)> result) override
    {
        if (answerAtOnce)
            result(*answerAtOnce);
        else
            pending.append({text, std::move(result)});
    }
    void selectDefaultValue() override
    {
        ++defaultSelections;
        defaultChosen = true;
    }
    void selectValue(const SearchRezultPtr &item) override
    {
        selections << item->title();
        defaultChosen = false;
        chosen = item->title();
    }
    // Calls every waiting callback whose text matches exactly; text that was never searched for
    // does nothing.
    void answer(const QString &text, QList<SearchRezultPtr> items)
    {
        for (auto &p : pending)
            if (p.first == text)
                p.second(items);
    }
};

QList<EditWidgetCell *> rows(EditWidgetWindowController &c)
{
    QList<EditWidgetCell *> out;
    // The cast gives null for a view of another class, and the helpers below use the cells
    // unchecked, so the table may hold only EditWidgetCell views.
    for (QWidget *w : c.table()->views())
        out << qobject_cast<EditWidgetCell *>(w);
    return out;
}

QStringList titles(EditWidgetWindowController &c)
{
    QStringList out;
    for (EditWidgetCell *cell : rows(c))
        out << cell->tickerLabel()->text();
    return out;
}

QList<bool> marks(EditWidgetWindowController &c)
{
    QList<bool> out;
    // isHidden tells whether the mark itself was hidden. isVisible would not do, because it is
    // false for every child of a window that has not been shown, as in most tests here.
    for (EditWidgetCell *cell : rows(c))
        out << !cell->addedImageView()->isHidden();
    return out;
}

// Sends only the press, without a release, so a row must act on the press. sendEvent returns after
// the handler has run, which lets the caller check the outcome on the next line.
void press(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(EditWidgetWindowController, DefaultRowResultsMarksAndTheEmptyView)
{
    FakeClient client;
    EditWidgetWindowController c(&client, &client);
    // Empty text: one row, the default item, marked.
    EXPECT_EQ(c.numberOfRows(), 1);
    EXPECT_EQ(titles(c), QStringList{QStringLiteral("Current Location")});
    EXPECT_EQ(marks(c), QList<bool>{true});
    EXPECT_TRUE(c.emptyView()->isHidden());
    EXPECT_EQ(c.table()->views().at(0)->height(), 52);

    // Setting the text starts the search just as typing does, and the client holds the answer back
    // until answer() is called below.
    c.searchField()->setText(QStringLiteral("Lon"));
    // Typing switches to the (still empty) list at once; nothing found yet.
    EXPECT_EQ(c.numberOfRows(), 0);
    EXPECT_FALSE(c.emptyView()->isHidden());
    client.answer(QStringLiteral("Lon"), {place(QStringLiteral("London"), QStringLiteral("United Kingdom")),
                                          place(QStringLiteral("Londrina"), QStringLiteral("Brazil"))});
    EXPECT_EQ(titles(c), (QStringList{QStringLiteral("London"), QStringLiteral("Londrina")}));
    EXPECT_EQ(marks(c), (QList<bool>{false, false}));
    EXPECT_TRUE(c.emptyView()->isHidden());

    // A click hands the choice over and the marks follow it.
    press(rows(c).at(1));
    EXPECT_EQ(client.selections, QStringList{QStringLiteral("Londrina")});
    EXPECT_EQ(client.defaultSelections, 0);
    EXPECT_EQ(marks(c), (QList<bool>{false, true}));

    // Reset: text cleared, the default row back (unmarked now), empty view hidden.
    c.searchField()->setText(QStringLiteral("Zzz"));
    // An empty answer is a valid result and keeps the empty view up, which provides the reset
    // button.
    client.answer(QStringLiteral("Zzz"), {});
    EXPECT_FALSE(c.emptyView()->isHidden());
    c.emptyView()->resetButton()->click();
    EXPECT_TRUE(c.searchField()->text().isEmpty());
    EXPECT_TRUE(c.emptyView()->isHidden());
    EXPECT_EQ(titles(c), QStringList{QStringLiteral("Current Location")});
    // Londrina is still the client's choice. Reset clears the search but not the selection, so the
    // default row returns without its mark.
    EXPECT_EQ(marks(c), QList<bool>{false});
    press(rows(c).at(0));
    EXPECT_EQ(client.defaultSelections, 1);
    // Choosing the default goes through selectDefaultValue alone, so the list of chosen results
    // still has just Londrina.
    EXPECT_EQ(client.selections.size(), 1);
    EXPECT_EQ(marks(c), QList<bool>{true});
}

TEST(EditWidgetWindowController, OnlyTheNewestSearchIsApplied)
{
    FakeClient client;
    EditWidgetWindowController c(&client, &client);
    c.searchField()->setText(QStringLiteral("Lo"));
    c.searchField()->setText(QStringLiteral("London"));
    // Each change of text starts its own search at once, and an older one is not withdrawn from
    // the client. The controller therefore has to tell by itself which answer is current.
    ASSERT_EQ(client.pending.size(), 2);
    client.answer(QStringLiteral("London"), {place(QStringLiteral("London"))});
    // The slow answer for "Lo" arrives last and is dropped.
    client.answer(QStringLiteral("Lo"), {place(QStringLiteral("Lome")), place(QStringLiteral("Lodz"))});
    EXPECT_EQ(titles(c), QStringList{QStringLiteral("London")});

    // Deleting the text: the default row at once, whatever still runs.
    c.searchField()->setText(QStringLiteral("Par"));
    c.searchField()->clear();
    // Clearing the field must also outdate the running search, or Paris would replace the default
    // row.
    client.answer(QStringLiteral("Par"), {place(QStringLiteral("Paris"))});
    EXPECT_EQ(titles(c), QStringList{QStringLiteral("Current Location")});
    EXPECT_TRUE(c.searchedItems().isEmpty());

    // Answers given at once (a cache) apply as well.
    client.answerAtOnce = QList<SearchRezultPtr>{place(QStringLiteral("Berlin"))};
    // The callback runs while the controller is still inside its call to the client, so this
    // search must already count as the newest before that call is made.
    c.searchField()->setText(QStringLiteral("Ber"));
    EXPECT_EQ(titles(c), QStringList{QStringLiteral("Berlin")});
}

TEST(EditWidgetWindowController, AnswersAfterTheControllerWentAndGoneClientsAreDropped)
{
    FakeClient client;
    auto c = std::make_unique<EditWidgetWindowController>(&client, &client);
    c->searchField()->setText(QStringLiteral("Rom"));
    // The client still holds a callback made by this controller, which must notice that its owner
    // is gone instead of touching it.
    c.reset();
    client.answer(QStringLiteral("Rom"), {place(QStringLiteral("Rome"))}); // nothing to apply to

    std::unique_ptr<EditWidgetWindowController> orphan;
    {
        FakeClient gone;
        // The client dies at the closing brace while the controller lives on, so the calls below
        // must not reach through the old pointers.
        orphan = std::make_unique<EditWidgetWindowController>(&gone, &gone);
    }
    orphan->searchField()->setText(QStringLiteral("x"));
    orphan->searchField()->clear();
    EXPECT_EQ(orphan->numberOfRows(), 1);
    // With no client to supply the default item the row still exists, but its title is empty.
    EXPECT_EQ(titles(*orphan), QStringList{QString()}); // the row as it was made
    press(rows(*orphan).at(0)); // goes nowhere
}

TEST(EditWidgetWindowController, HighMenuAndTheOtherSourceLink)
{
    // The link's address lives in the shared defaults. Clearing them first makes the check for a
    // missing link hold, and clearing them at the end keeps the address from later tests.
    TestEnvironment::resetUserDefaults();
    FakeClient client;
    EditWidgetWindowController c(&client, &client);
    c.setHighMenu(true);
    EXPECT_EQ(c.topConstraint(), 108);
    EXPECT_TRUE(c.otherSourceButton()->isHidden()); // no address set: no link
    UserDefaults::standard().setObject(QLatin1String(EditWidgetWindowController::kOtherSourceURLKey),
                                       QStringLiteral("http://127.0.0.1:9/legal-attribution.html"));
    // The same value is set again because the address was stored after the first call; the link is
    // expected once this call has run.
    c.setHighMenu(true);
    EXPECT_FALSE(c.otherSourceButton()->isHidden());
    EXPECT_TRUE(c.otherSourceButton()->font().underline());
    c.setHighMenu(false);
    EXPECT_EQ(c.topConstraint(), 50);
    // The address is still stored here, so the low layout hides the link by itself.
    EXPECT_TRUE(c.otherSourceButton()->isHidden());
    TestEnvironment::resetUserDefaults();
}

TEST(EditWidgetWindowController, PlacementBesideTheSender)
{
    // y-up: a 1440 x 900 screen with a 32-point panel along its top and a
    // 48-point dock along its bottom: visible frame (0, 48) to (1440, 868).
    const QRectF visible(0, 48, 1440, 820);
    const QSizeF size(340, 430);
    struct Case { const char *what; QRectF sender; QRectF expected; };
    const Case cases[] = {
        {"room on the left: left of it, tops level", {800, 300, 200, 200}, {444, 70, 340, 430}},
        {"near the left edge: right of it", {100, 300, 200, 200}, {316, 70, 340, 430}},
        {"left and right both overflow: 16 inside the right edge", {100, 300, 1200, 500}, {1084, 370, 340, 430}},
        {"low on the screen: 8 above the dock", {800, 50, 200, 100}, {444, 56, 340, 430}},
        {"sender under the top panel: 16 below the panel", {800, 600, 200, 300}, {444, 422, 340, 430}},
    };
    // The window goes 16 left of the sender with tops level: x = 800 - 16 - 340 = 444 and y = 500
    // - 430 = 70. With the sender at 100 that x would be -256, so it goes right, to 300 + 16 =
    // 316. If that overflows too, x = 1440 - 16 - 340 = 1084. Vertically, y is at least 48 + 8 =
    // 56 and at most 868 - 16 - 430 = 422.
    for (const Case &k : cases)
        EXPECT_EQ(EditWidgetWindowController::placement(k.sender, size, visible), k.expected) << k.what;
}

TEST(EditWidgetWindowController, ShowsBesideItsSenderOnAFakeScreen)
{
    // The rectangles are the whole screen and its usable part in Qt's y-down coordinates: 32
    // points are taken at the top and 48 at the bottom, as in the placement test.
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(QList<FakeScreenProvider::QtScreen>{
        {QStringLiteral("fake"), QRectF(0, 0, 1440, 900), QRectF(0, 32, 1440, 820)}}));
    FakeClient client;
    QWidget sender;
    sender.setGeometry(1200, 10, 200, 120); // near the top right, reaching under the panel
    sender.show();
    auto c = EditWidgetWindowController::showWithDatasource(&client, &client, &sender, false);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->window()->isVisible());
    // Left of the sender, and not under the 32-point panel.
    EXPECT_EQ(c->window()->x() + c->window()->width(), sender.frameGeometry().x() - 16);
    // The sender's top is at about 10, so level tops would put the window under the panel; the
    // limit moves it down to 48 or lower.
    EXPECT_GE(c->window()->y(), 32 + 16);
    c->doneAction();
    // The test still holds the controller, so the window disappears through doneAction and not
    // through destruction.
    EXPECT_FALSE(c->window()->isVisible());
    // The provider is shared by the whole process, so the fake is taken out before other tests ask
    // for the screen.
    ScreenGeometry::setProvider(nullptr);
}
