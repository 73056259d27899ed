// Pictures that outside data names (saved themes' wallpapers and previews, a
// player's cover, catalogue pictures, saved widget cards): a drawing that
// asks for endless work is refused by every reader, a huge picture is read at
// the size shown, decoding runs on the picture threads. And the theme cards
// themselves: their backdrop, their hover zoom, and what Apply does after it.
#include "core/RateUs.h"
#include "engine/UserProfileService.h"
#include "engine/templates/SavedWidgetImage.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/ThemePreviewWindow.h"
#include "mainwindow/ThemeView.h"
#include "mainwindow/ThemeViewModel.h"
#include "mainwindow/WallpaperDownloadService.h"
#include "platform/LocalFile.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/FakeWallpaperService.h"
#include "support/HostilePictures.h"
#include "support/TestEnvironment.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"
#include "themes/UsersSkinManager.h"
#include "uikit/Switches.h"
#include "widgets/player/PlayerArtwork.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test saves theme files or pictures into temporary directories, runs the real reader over
// them, then checks what came out: a null image, an expected size, a pixel colour or a count. The
// theme tests call saveTheme() first and load() after it, since load() builds the SkinManager over
// the directory, then the window manager and the view model on top. Reads that run on other
// threads are waited for, and events are processed before a result is judged, so a null image
// means refused and not merely late. Teardown takes the objects apart from the view model
// downwards.
QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// True only when the file opened and every byte was taken. The file closes as it goes out of
// scope, so the bytes are flushed before a caller hands the path to a reader.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class OutsidePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        // Two directories, because dir is the one the SkinManager loads themes from: the pictures
        // the themes point at lie in files, apart from the themes themselves.
        ASSERT_TRUE(dir.isValid() && files.isValid());
        svg = files.filePath(QStringLiteral("fan-out.svg"));
        ASSERT_TRUE(writeFile(svg, HostilePictures::fanOutSvg()));
    }
    // The model holds plain pointers to the skins and the windows, so it goes first, then the
    // windows. The posted deletions are run here, while the profile, the skins and the wallpaper
    // service still exist for any destructor that uses them.
    void TearDown() override
    {
        model.reset();
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The title is also the file name: two themes with one title would overwrite each other, and a
    // slash in it would point into another directory. Call this before load().
    void saveTheme(const QString &title, const QUrl &wallpaper, const QImage &preview)
    {
        OmbrelUsersSkins theme(title, {}, wallpaper, preview);
        ASSERT_TRUE(writeFile(dir.filePath(title + QStringLiteral(".qSkin")), theme.archived()));
    }
    // Themes saved after this call are not part of what it waits for. The order inside follows the
    // pointers: skins first, then the profile, then the windows that take both, and the model
    // last.
    void load()
    {
        skins = std::make_unique<SkinManager>(&wallpapers, nullptr, nullptr, nullptr, dir.path());
        skins->userSkinManager()->waitUntilLoaded();
        QCoreApplication::processEvents();
        profile = std::make_unique<UserProfileService>(nullptr);
        AppWindowManager::LoginItemHooks hooks;
        // Stands in for the system's login item: it reports success and changes nothing on the
        // machine running the test.
        hooks.setLoginItemEnabled = [](bool, QString *) { return true; };
        windows = std::make_unique<AppWindowManager>(profile.get(), nullptr, skins.get(), &wallpapers, hooks);
        model = std::make_unique<ThemeViewModel>(skins.get(), windows.get());
    }
    // An exact match on the title, or null when no such theme loaded, which tells a refused file
    // from an accepted one.
    std::shared_ptr<OMSkinItem> theme(const QString &title) const
    {
        for (const auto &t : skins->customThemes())
            if (t->title() == title)
                return t;
        return nullptr;
    }

    // Members are destroyed from the last to the first, so the wallpaper service outlives the
    // skins that were given its address, and the directories go after everything that reads them.
    QTemporaryDir dir, files;
    QString svg;
    FakeWallpaperService wallpapers;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windows;
    std::unique_ptr<ThemeViewModel> model;
};

} // namespace

TEST_F(OutsidePictures, SavedThemesWithTheFanOutWallpaperShowCardsWithoutDrawingIt)
{
    saveTheme(QStringLiteral("Fan out one"), QUrl::fromLocalFile(svg), filled(160, 90, Qt::darkCyan));
    saveTheme(QStringLiteral("Fan out two"), QUrl::fromLocalFile(svg), filled(160, 90, Qt::darkCyan));
    load();
    ASSERT_EQ(skins->customThemes().size(), 2);

    ThemeView view;
    view.resize(880, 620);
    auto mine = std::make_unique<ThemeViewModel>(skins.get(), windows.get());
    // Set before the view takes the model over, so that the cards it builds are those of the two
    // saved themes.
    mine->setIsStoreTheme(false);
    view.setViewModel(std::move(mine));
    ASSERT_EQ(view.cards().size(), 2);
    // The reads run on the picture threads (off Qt's global pool, see the
    // queue's own test) and end at once: the drawing is never drawn.
    EXPECT_TRUE(TestEventLoop::waitUntil([] { return PictureQueue::waitForDone(0); }, 20000));
    // Lets results queued for this thread reach the cards. Without it the null wallpaper below
    // could just mean that nothing had been delivered yet.
    QCoreApplication::processEvents();
    for (ThemePreviewCollectionItem *card : view.cards()) {
        EXPECT_TRUE(card->shownDesktopImage().isNull());
        // The preview must still be there: refusing the wallpaper costs the card only its
        // wallpaper, not its whole content.
        EXPECT_FALSE(card->shownPreview().isNull());
    }
    // The full-screen preview and the edit form read it the same way.
    QImage direct;
    EXPECT_TRUE(HostilePictures::returnsOrEnds("themeWallpaperImage", [&] {
        direct = themeWallpaperImage(QUrl::fromLocalFile(svg), QSize(1920, 1080));
    }));
    EXPECT_TRUE(direct.isNull());
}

TEST_F(OutsidePictures, EveryOtherReaderRefusesTheFanOut)
{
    const QByteArray bytes = HostilePictures::fanOutSvg();
    const QString url = QUrl::fromLocalFile(svg).toString();
    QImage cover, coverFile, card;
    EXPECT_TRUE(HostilePictures::returnsOrEnds("the other readers", [&] {
        cover = PlayerArtwork::decode(bytes);
        coverFile = PlayerArtwork::load(url);
        card = SavedWidgetImage::fromData(bytes).image();
    }));
    EXPECT_TRUE(cover.isNull());
    EXPECT_TRUE(coverFile.isNull());
    EXPECT_TRUE(card.isNull());

    // A saved theme whose preview is the drawing is no theme.
    QCborMap record;
    // The record is built by hand because saveTheme() takes a decoded image and could not put the
    // raw drawing into the preview field.
    record.insert(QStringLiteral("wallpaperURL"), QString());
    record.insert(QStringLiteral("title"), QStringLiteral("Drawn"));
    record.insert(QStringLiteral("previewImage"), bytes);
    record.insert(QStringLiteral("skinInfos"), QCborArray());
    EXPECT_EQ(OmbrelUsersSkins::fromArchive(QCborValue(record).toCbor()), nullptr);

    // A player's cover arrives (as nothing) from the picture threads.
    int answers = 0;
    // Starts as a red pixel, so that a null image afterwards can only have come from the callback.
    QImage delivered = filled(1, 1, Qt::red);
    QObject context;
    PlayerArtwork::loadAsync(url, &context, [&](const QImage &image) {
        delivered = image;
        ++answers;
    });
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return answers == 1; }, 20000));
    EXPECT_TRUE(delivered.isNull());

    // The app's own drawings are still drawn, at the size asked.
    const QImage own = LocalFile::readImage(QStringLiteral(":/images/wallpapers/BG_s1.svg"),
                                            {QSize(480, 300), Qt::KeepAspectRatioByExpanding});
    // Guards the checks above: a reader that refused every SVG would pass them all.
    ASSERT_FALSE(own.isNull());
    // Expanding keeps the drawing's shape and covers the box, so one side matches and the other
    // may be longer: a square drawing would come out as 480 x 480.
    EXPECT_TRUE(own.width() == 480 || own.height() == 300) << own.width() << "x" << own.height();
}

TEST_F(OutsidePictures, CataloguePicturesAreCheckedWithoutDecodingAndReadAtThumbnailSize)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // Must be set before the service is constructed below, so that its catalogue comes from the
    // local server.
    UserDefaults::standard().setString(QStringLiteral("wallpapers_base_url"), server.url(QStringLiteral("/")).toString());
    const auto entry = [](const char *name) {
        return "{\"name\":\"" + QByteArray(name) + "\",\"originalImage\":\"/full/" + name + ".png\",\"preview\":\"/previews/"
            + name + ".png\",\"category\":\"Space\",\"addDate\":1}";
    };
    server.setResponse(QStringLiteral("/assets/wallpapers/data.json"),
                       FakeHttpServer::json("[" + entry("Drawn") + "," + entry("Huge") + "]"));
    FakeHttpServer::Response drawn;
    // The body is SVG although the path ends in .png, so the name gives no hint of what the bytes
    // are.
    drawn.body = HostilePictures::fanOutSvg();
    server.setResponse(QStringLiteral("/assets/wallpapers/previews/Drawn.png"), drawn);
    FakeHttpServer::Response huge;
    // 8000 x 4000 is 32 million pixels, or 128 MB at four bytes each when decoded in full.
    huge.body = HostilePictures::png(8000, 4000, Qt::darkGreen);
    server.setResponse(QStringLiteral("/assets/wallpapers/previews/Huge.png"), huge);

    QTemporaryDir cache, user;
    WallpaperDownloadService service(cache.path(), user.path());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service.countOfWallpapers() == 2; }));
    // The order of the catalogue is not assumed. With two entries, 1 - drawnIndex is the other
    // one.
    const int drawnIndex = service.getNameWithIndex(0) == QStringLiteral("Drawn") ? 0 : 1;
    int answers = 0;
    QImage drawnImage = filled(1, 1, Qt::red), hugeImage;
    service.getPreviewImageWithIndex(drawnIndex, [&](const QImage &image) { drawnImage = image, ++answers; });
    // The session's thread goes on to the next request.
    service.getPreviewImageWithIndex(1 - drawnIndex, [&](const QImage &image) { hugeImage = image, ++answers; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers == 2; }, 60000));
    EXPECT_TRUE(drawnImage.isNull());
    // A tenth of 8000 x 4000, so the 2:1 shape is kept.
    EXPECT_EQ(hugeImage.size(), QSize(800, 400));
    // Refused bytes must not stay behind in the cache, where a later request could find them.
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("previews_Drawn.png"))));
}

TEST_F(OutsidePictures, SavedThemePreviewsAreKeptAtTheSizeShown)
{
    saveTheme(QStringLiteral("Huge preview"), QUrl(), filled(8000, 4000, Qt::darkBlue));
    saveTheme(QStringLiteral("Usual preview"), QUrl(), filled(1440, 900, Qt::darkBlue));
    load();
    const auto huge = theme(QStringLiteral("Huge preview"));
    const auto usual = theme(QStringLiteral("Usual preview"));
    ASSERT_NE(huge, nullptr);
    ASSERT_NE(usual, nullptr);
    // The width is brought down to 1920, a factor of 0.24, and 4000 x 0.24 gives the height of
    // 960.
    EXPECT_EQ(huge->previewImage().size(), QSize(1920, 960));
    EXPECT_EQ(usual->previewImage().size(), QSize(1440, 900)); // a usual one as it was saved
}

// The band around a card's preview shows the theme's wallpaper, dimmed, or a
// plain colour: never the preview again, whose widgets would show twice.
TEST_F(OutsidePictures, ACardsBackdropHasNoWidgetPixels)
{
    const QString blue = files.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(writeFile(blue, HostilePictures::png(320, 200, Qt::blue)));
    // A wide preview (the "widgets" red) leaves bands above and below it.
    saveTheme(QStringLiteral("With wallpaper"), QUrl::fromLocalFile(blue), filled(320, 90, Qt::red));
    saveTheme(QStringLiteral("Without wallpaper"), QUrl(), filled(320, 90, Qt::red));
    load();
    for (const QString &title : {QStringLiteral("With wallpaper"), QStringLiteral("Without wallpaper")}) {
        ThemePreviewCollectionItem card;
        // At this size the 320 x 90 preview is scaled to 392 wide and 392 x 90 / 320 = 110 high.
        // Centred in 288, it starts near y = 89.
        card.resize(400, 288);
        card.configurate(theme(title), nullptr);
        ASSERT_TRUE(TestEventLoop::waitUntil([] { return PictureQueue::waitForDone(0); }, 20000));
        QCoreApplication::processEvents();
        const QImage shot = card.grab().toImage();
        // The preview takes the middle 392 x 110; the bands are the rest.
        int widgetPixels = 0, wallpaperPixels = 0;
        // Rows 20 to 79 lie wholly in the band above the preview. Every fourth column is enough:
        // 60 rows of 90 samples. The positions match the widget's own only at a device pixel ratio
        // of 1.
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 380; x += 4) {
                const QColor c = shot.pixelColor(x, y);
                // Each comparison adds 0 or 1. The margin of 8 leaves greys out of both counts,
                // while a dimmed blue still counts as wallpaper.
                widgetPixels += c.red() > c.blue() + 8;
                wallpaperPixels += c.blue() > c.red() + 8;
            }
        EXPECT_EQ(widgetPixels, 0) << title.toStdString();
        if (title == QStringLiteral("With wallpaper")) {
            EXPECT_GT(wallpaperPixels, 0);
        }
        // The preview itself shows in the middle.
        const QColor middle = shot.pixelColor(200, 144);
        EXPECT_GT(middle.red(), middle.blue()) << title.toStdString();
    }
}

TEST_F(OutsidePictures, ACardsHoverZoomEndsWhenItsPreviewOpensOrAnotherWindowComesOver)
{
    saveTheme(QStringLiteral("Zoomed"), QUrl(), filled(160, 100, Qt::gray));
    load();
    // Declared before the window, so it outlives the card, which calls it when clicked. Only
    // applyTheme() counts, as that is what a click reaches.
    struct Target : StoreCollectionCellViewTarget
    {
        void applyTheme(const std::shared_ptr<OMSkinItem> &) override { ++opened; }
        void deleteTheme(const std::shared_ptr<OMSkinItem> &) override {}
        void editTheme(const std::shared_ptr<OMSkinItem> &) override {}
        void shareTheme(const std::shared_ptr<OMSkinItem> &) override {}
        int opened = 0;
    } target;
    QWidget window;
    window.resize(420, 300);
    auto *card = new ThemePreviewCollectionItem(&window);
    card->setGeometry(10, 6, 400, 288);
    card->configurate(theme(QStringLiteral("Zoomed")), &target);
    window.show();
    window.activateWindow();
    // The window has to be active first, or the later wait for it to lose the focus would succeed
    // at once and prove nothing.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return window.isActiveWindow(); }));
    // sendEvent() delivers before it returns, so the zoom can be read on the next line. The test
    // sends no matching leave event.
    const auto enter = [card] {
        QEnterEvent event(QPointF(50, 50), QPointF(50, 50), card->mapToGlobal(QPointF(50, 50)));
        QCoreApplication::sendEvent(card, &event);
    };

    // A click opens the preview over the card: no leave comes.
    enter();
    EXPECT_DOUBLE_EQ(card->zoom(), 1.03);
    // The last button argument is the state after the event: the left button is held after the
    // press, and none after the release.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), card->mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50), card->mapToGlobal(QPointF(50, 50)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &press);
    QCoreApplication::sendEvent(card, &release);
    EXPECT_EQ(target.opened, 1);
    // The target opens no window here, so it is the click itself that ends the zoom.
    EXPECT_DOUBLE_EQ(card->zoom(), 1.0);

    // Another window comes over it and takes the focus.
    enter();
    EXPECT_DOUBLE_EQ(card->zoom(), 1.03);
    QWidget over;
    over.resize(200, 100);
    over.show();
    over.activateWindow();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !window.isActiveWindow(); }));
    EXPECT_DOUBLE_EQ(card->zoom(), 1.0);
}

TEST_F(OutsidePictures, ApplyOffersTheReviewNoteOnThisMachineOnlyAndRefreshesTheList)
{
    load();
    struct Delegate : SkinStoreViewModelDelegate
    {
        void didUpdateThemes() override { ++updates; }
        int updates = 0;
    } delegate;
    model->setDelegate(&delegate);
    QList<QUrl> notes;
    // The presenter records pages instead of showing a note. It refers to the local list, so it is
    // cleared at the end of the test.
    RateUs::setPresenterForTesting([&notes](const QUrl &page) { notes << page; });
    const QString version = QCoreApplication::applicationVersion();
    // A fixed version gives the once-per-version rule a known value to compare with; the
    // application's own is put back below.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.4.1"));
    struct Case
    {
        const char *page;
        bool offered;
    };
    // Offline (as every test runs), an address off this machine is no page.
    const Case cases[] = {{"https://reviews.example.org/quorlet", false}, {"https://127.0.0.1/review", true}};
    for (const Case &c : cases) {
        // Each round starts with no version noted, so that an earlier round cannot hold back the
        // offer in this one.
        UserDefaults::standard().removeObject(RateUs::kLastVersionKey);
        UserDefaults::standard().setString(RateUs::kReviewPageKey, QString::fromLatin1(c.page));
        notes.clear();
        delegate.updates = 0;
        model->applyTheme(model->themeForIndex(0), nullptr);
        EXPECT_EQ(delegate.updates, 1) << c.page;
        // Stops the test on a wrong count, because first() below needs a list that is not empty.
        ASSERT_EQ(notes.size(), c.offered ? 1 : 0) << c.page;
        if (c.offered) {
            EXPECT_EQ(notes.first(), QUrl(QString::fromLatin1(c.page)));
            // Once per version.
            model->applyTheme(model->themeForIndex(0), nullptr);
            // The list was not cleared in between, so a size still at 1 means that the second
            // apply offered nothing.
            EXPECT_EQ(notes.size(), 1);
        }
    }
    RateUs::setPresenterForTesting({});
    QCoreApplication::setApplicationVersion(version);
    // The model belongs to the fixture and outlives the local delegate, so it must let go of the
    // pointer here.
    model->setDelegate(nullptr);
}
