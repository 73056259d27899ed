// The wallpaper catalogue against a fake asset server on 127.0.0.1, and the
// user's own wallpapers.
#include "mainwindow/WallpaperDownloadService.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/StreamingHttpServer.h"
#include "support/TestEnvironment.h"
#include "uikit/Localization.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray entry(const char *name, const char *category, qint64 addDate, const char *file = nullptr)
{
    const QByteArray f = file ? QByteArray(file) : QByteArray(name) + ".jpg";
    return "{\"name\":\"" + QByteArray(name) + "\",\"originalImage\":\"/full/" + f + "\",\"preview\":\"/previews/" + f
        + "\",\"category\":\"" + QByteArray(category) + "\",\"addDate\":" + QByteArray::number(addDate) + "}";
}

QByteArray png(int w, int h, QColor color = Qt::green)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class Catalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        ASSERT_TRUE(server.start());
        UserDefaults::standard().setString(QStringLiteral("wallpapers_base_url"), server.url(QStringLiteral("/")).toString());
    }
    std::unique_ptr<WallpaperDownloadService> make()
    {
        auto s = std::make_unique<WallpaperDownloadService>(cache.path(), user.path());
        return s;
    }
    FakeHttpServer server;
    QTemporaryDir cache, user;
    const QString index = QStringLiteral("/assets/wallpapers/data.json");
};

TEST_F(Catalogue, NewestFirstEqualDatesReversedCategoriesAndNewMarks)
{
    const qint64 day = 86400000;
    server.setResponse(index, FakeHttpServer::json("[" + entry("A", "Space", 10 * day) + "," + entry("B", "Other", 10 * day) + ","
                                                   + entry("C", "Animals", 7 * day) + "," + entry("D", "Space", 7 * day + 1000)
                                                   + "]"));
    auto s = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 4; }));
    QStringList names;
    for (int i = 0; i < 4; ++i)
        names << s->getNameWithIndex(i);
    EXPECT_EQ(names, (QStringList{"B", "A", "D", "C"}));
    EXPECT_EQ(s->getAllCategory(), (QStringList{"Animals", "Space", "Other"}));
    // New: under 259200 s before the newest entry; exactly that is not.
    EXPECT_TRUE(s->isNewWithIndex(0));
    EXPECT_TRUE(s->isNewWithIndex(2));  // 3 days less 1 s
    EXPECT_FALSE(s->isNewWithIndex(3)); // exactly 3 days
    s->sortWallpaperWithCategory(QStringLiteral("Space"));
    EXPECT_EQ(s->countOfWallpapers(), 2);
    s->sortWallpaperWithCategory(QStringLiteral("None"));
    EXPECT_EQ(s->countOfWallpapers(), 0);
    s->sortWallpaperWithCategory(QString());
    EXPECT_EQ(s->countOfWallpapers(), 4);
    s->changeWallpaperArrayWithIsDefaultWallpaper(false);
    EXPECT_EQ(s->countOfWallpapers(), 0);
    EXPECT_FALSE(s->isNewWithIndex(0));
    EXPECT_FALSE(s->isRetrying());
    EXPECT_TRUE(QFileInfo::exists(s->savedCatalogueFile()));
}

// A catalogue as large as the size bound lets through: tens of thousands of
// entries, one a minute apart, in a handful of categories.
QByteArray largeCatalogue(int count, qint64 newest)
{
    static const char *categories[] = {"Sky", "Sea", "Art", "City", "Other"};
    QByteArray json = "[";
    json.reserve(count * 110);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        json += (i ? ",{\"name\":\"W" : "{\"name\":\"W") + n + "\",\"originalImage\":\"/f/" + n + "\",\"preview\":\"/p/" + n
            + "\",\"category\":\"" + categories[i % 5] + "\",\"addDate\":" + QByteArray::number(newest - qint64(i) * 60000)
            + "}";
    }
    json += "]";
    EXPECT_LT(json.size(), 4 * 1024 * 1024); // under the catalogue's size bound
    return json;
}

TEST_F(Catalogue, ALargeCatalogueDecodesWithItsNewMarksAndCategories)
{
    const int count = 38625;
    const qint64 newest = 1700000000000;
    server.setResponse(index, FakeHttpServer::json(largeCatalogue(count, newest)));
    auto s = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == count; }));
    EXPECT_EQ(s->getAllCategory(), (QStringList{"Art", "City", "Sea", "Sky", "Other"}));
    // Entries a minute apart: the first three days' worth are new, the rest not.
    const int newOnes = 259200 / 60;
    EXPECT_TRUE(s->isNewWithIndex(newOnes - 1));
    EXPECT_FALSE(s->isNewWithIndex(newOnes));
    EXPECT_FALSE(s->isNewWithIndex(count - 1));
    // The reference stays the newest of the whole catalogue inside a category.
    s->sortWallpaperWithCategory(QStringLiteral("Sea"));
    EXPECT_EQ(s->countOfWallpapers(), count / 5);
    EXPECT_EQ(s->getNameWithIndex(0), QStringLiteral("W1"));
    EXPECT_TRUE(s->isNewWithIndex((newOnes - 2) / 5));      // W4316
    EXPECT_FALSE(s->isNewWithIndex((newOnes - 2) / 5 + 1)); // W4321

    // A retried catalogue with a newer entry moves the reference with it.
    server.setResponse(index, FakeHttpServer::json("[" + entry("Newer", "Space", newest + 259200000) + ","
                                                   + entry("W0", "Space", newest) + "]"));
    s->sortWallpaperWithCategory(QString());
    s->timerTick();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 2; }));
    EXPECT_TRUE(s->isNewWithIndex(0));
    EXPECT_FALSE(s->isNewWithIndex(1)); // exactly three days older now
}

TEST_F(Catalogue, AMissingKeyUsesTheStoredCopyAndRetries)
{
    UserDefaults::standard().setData(QStringLiteral("saved_config_wallpaper"), "[" + entry("Old", "Space", 1) + "]");
    server.setResponse(index, FakeHttpServer::json("[{\"name\":\"X\",\"preview\":\"/p.jpg\",\"category\":\"\",\"addDate\":1}]"));
    auto s = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 1; }));
    EXPECT_EQ(s->getNameWithIndex(0), QStringLiteral("Old"));
    EXPECT_TRUE(s->isRetrying());
    // The retry that succeeds replaces the list and ends the timer.
    server.setResponse(index, FakeHttpServer::json("[" + entry("New", "Space", 2) + "]"));
    s->timerTick();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->getNameWithIndex(0) == QStringLiteral("New"); }));
    EXPECT_FALSE(s->isRetrying());
}

// A catalogue without end at start-up, chunked or ended only by the close, is
// cut at its bound with the memory of little more than it, its connection is
// closed, and the stored copy shows meanwhile.
TEST_F(Catalogue, AnEndlessCatalogueIsCutAtTheBoundAndTheStoredCopyShows)
{
    for (const bool chunked : {true, false}) {
        UserDefaults::standard().setData(QStringLiteral("saved_config_wallpaper"), "[" + entry("Old", "Space", 1) + "]");
        StreamingHttpServer flood(StreamingHttpServer::endlessFlood("[{\"name\":\"", chunked));
        ASSERT_TRUE(flood.start());
        UserDefaults::standard().setString(QStringLiteral("wallpapers_base_url"), flood.url(QStringLiteral("/")).toString());
        const qint64 before = peakResidentBytes(true);
        auto s = make();
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->isRetrying() && s->countOfWallpapers() == 1; }, 60000))
            << chunked;
        EXPECT_EQ(s->getNameWithIndex(0), QStringLiteral("Old"));
        EXPECT_LT(peakResidentBytes() - before, 4 * 1024 * 1024 + 16LL * 1024 * 1024) << chunked;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; })) << chunked;
    }
}

// The last catalogue was once kept in the settings: it moves to its own file
// once, and shows from there while the server cannot be reached.
TEST_F(Catalogue, TheCatalogueKeptInTheSettingsMovesToItsFileAndIsNotLost)
{
    const QString key = QStringLiteral("saved_config_wallpaper");
    const QByteArray old = "[" + entry("Old", "Space", 1) + "]";
    UserDefaults::standard().setData(key, old);
    auto readSaved = [](const WallpaperDownloadService &s) {
        QFile file(s.savedCatalogueFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto s = make(); // the server has no catalogue
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 1 && !UserDefaults::standard().contains(key); }));
    EXPECT_EQ(s->getNameWithIndex(0), QStringLiteral("Old"));
    EXPECT_EQ(readSaved(*s), old);
    s.reset();
    auto again = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return again->countOfWallpapers() == 1; }));
    EXPECT_EQ(again->getNameWithIndex(0), QStringLiteral("Old"));

    // A catalogue that decodes replaces the file, byte for byte; an older
    // copy still in the settings goes without replacing the newer file.
    const QByteArray fresh = "[" + entry("New", "Space", 2) + "]";
    server.setResponse(index, FakeHttpServer::json(fresh));
    again->timerTick();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return again->getNameWithIndex(0) == QStringLiteral("New"); }));
    EXPECT_EQ(readSaved(*again), fresh);
    UserDefaults::standard().setData(key, old);
    auto third = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !UserDefaults::standard().contains(key); }));
    EXPECT_EQ(readSaved(*third), fresh);
}

TEST_F(Catalogue, TestCatalogueAndNoAddressNoRequest)
{
    UserDefaults::standard().setBool(QStringLiteral("is_test_skin"), true);
    server.setResponse(QStringLiteral("/assets/wallpapers/data-test.json"), FakeHttpServer::json("[" + entry("T", "Space", 1) + "]"));
    auto s = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 1; }));
    EXPECT_EQ(server.requestCount(index), 0);

    // Unset, or an address off this machine while offline, or plain http elsewhere: nothing is asked.
    for (const char *setting : {"", "https://example.invalid", "http://example.invalid"}) {
        UserDefaults::standard().setString(QStringLiteral("wallpapers_base_url"), QString::fromLatin1(setting));
        const int before = server.requestCount();
        auto off = make();
        TestEventLoop::spin(100);
        EXPECT_EQ(server.requestCount(), before) << setting;
        EXPECT_FALSE(off->isRetrying()) << setting;
        EXPECT_EQ(off->countOfWallpapers(), 0);
    }
}

TEST_F(Catalogue, PicturesDownloadOnceEveryRequestCompletesAndNamesStayPlain)
{
    server.setResponse(index, FakeHttpServer::json("[" + entry("Sky", "Space", 3) + "," + entry("Bad", "Space", 2, "..%2Fx.jpg")
                                                   + "," + entry("Text", "Space", 1) + "]"));
    FakeHttpServer::Response picture;
    picture.body = png(1600, 900);
    picture.delayMs = 200;
    server.setResponse(QStringLiteral("/assets/wallpapers/previews/Sky.jpg"), picture);
    FakeHttpServer::Response text;
    text.body = "not a picture";
    server.setResponse(QStringLiteral("/assets/wallpapers/previews/Text.jpg"), text);
    auto s = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 3; }));
    EXPECT_TRUE(s->getExistiongPreviewImageWithIndex(0).isNull());

    int answers = 0;
    QImage first, second;
    s->getPreviewImageWithIndex(0, [&](const QImage &image) { first = image, ++answers; });
    s->getPreviewImageWithIndex(0, [&](const QImage &image) { second = image, ++answers; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answers == 2; }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/assets/wallpapers/previews/Sky.jpg")), 1);
    EXPECT_EQ(first.width(), 800); // decoded at thumbnail size
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(QStringLiteral("previews_Sky.jpg"))));
    // The full picture of the same file name is its own download.
    QImage full;
    server.setResponse(QStringLiteral("/assets/wallpapers/full/Sky.jpg"), FakeHttpServer::Response{200, png(1600, 900, Qt::red), {}, 0, false});
    s->getOriginalImageWithIndex(0, [&](const QImage &image) { full = image; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !full.isNull(); }));
    EXPECT_EQ(full.pixelColor(0, 0), QColor(Qt::red));
    // Cached: answered at once, no new request.
    bool cached = false;
    s->getPreviewImageWithIndex(0, [&](const QImage &image) { cached = !image.isNull(); });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return cached; }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/assets/wallpapers/previews/Sky.jpg")), 1);

    // A body that is no picture, and a name that could escape the folder, both answer nothing.
    int nothing = 0;
    s->getPreviewImageWithIndex(2, [&](const QImage &image) { nothing += image.isNull(); });
    s->getPreviewImageWithIndex(1, [&](const QImage &image) { nothing += image.isNull(); });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return nothing == 2; }));
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("previews_Text.jpg"))));
    EXPECT_EQ(WallpaperDownloadService::safeFileName(QStringLiteral("/a/../b.jpg")), QString());
    EXPECT_EQ(WallpaperDownloadService::safeFileName(QStringLiteral("/a/b c.jpg")), QString());
    EXPECT_EQ(WallpaperDownloadService::safeFileName(QStringLiteral("/a/b_c-1.jpg")), QStringLiteral("b_c-1.jpg"));
}

// Links that something else left in the cache folder: the catalogue and the
// pictures are not written through them, and what they point to stays as it was.
TEST_F(Catalogue, LinksInTheCacheFolderAreLeftAsTheyAre)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim.json"));
    const QString created = outside.filePath(QStringLiteral("created.jpg"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    const QString catalogueLink = cache.filePath(QStringLiteral("catalogue/data.json"));
    const QString pictureLink = cache.filePath(QStringLiteral("previews_Sky.jpg"));
    ASSERT_TRUE(QDir().mkpath(cache.filePath(QStringLiteral("catalogue"))));
    ASSERT_TRUE(QFile::link(victim, catalogueLink));
    ASSERT_TRUE(QFile::link(created, pictureLink));
    server.setResponse(index, FakeHttpServer::json("[" + entry("Sky", "Space", 3) + "]"));
    server.setResponse(QStringLiteral("/assets/wallpapers/previews/Sky.jpg"), FakeHttpServer::Response{200, png(900, 600), {}, 0, false});
    auto s = make();
    // The catalogue is kept (or not) before its list comes back.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 1; }));
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "theirs");
    EXPECT_EQ(QFileInfo(catalogueLink).symLinkTarget(), victim);

    bool answered = false;
    QImage preview;
    s->getPreviewImageWithIndex(0, [&](const QImage &image) { preview = image, answered = true; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answered; }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/assets/wallpapers/previews/Sky.jpg")), 1);
    EXPECT_TRUE(preview.isNull());
    EXPECT_FALSE(QFileInfo::exists(created));
    EXPECT_EQ(QFileInfo(pictureLink).symLinkTarget(), created);
}

TEST_F(Catalogue, ClosingAPreviewDropsItsFullPictureButNotTheThumbnails)
{
    server.setResponse(index, FakeHttpServer::json("[" + entry("Sky", "Space", 3) + "," + entry("Sea", "Sea", 2) + "]"));
    for (const char *n : {"previews/Sky.jpg", "previews/Sea.jpg"})
        server.setResponse(QStringLiteral("/assets/wallpapers/") + QLatin1String(n),
                           FakeHttpServer::Response{200, png(1600, 900), {}, 300, false});
    // The full picture comes after the thumbnails.
    server.setResponse(QStringLiteral("/assets/wallpapers/full/Sky.jpg"),
                       FakeHttpServer::Response{200, png(1600, 900), {}, 1500, false});
    auto s = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->countOfWallpapers() == 2; }));
    int thumbnails = 0;
    int cancelledFull = 0;
    s->getPreviewImageWithIndex(0, [&](const QImage &image) { thumbnails += !image.isNull(); });
    s->getPreviewImageWithIndex(1, [&](const QImage &image) { thumbnails += !image.isNull(); });
    s->getOriginalImageWithIndex(0, [&](const QImage &) { ++cancelledFull; });
    // The full-screen preview closes while everything is on its way.
    s->cancelDownload();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return thumbnails == 2; }));
    // A new request for the same picture joins the download in flight; the
    // cancelled one is not answered with it.
    QImage full;
    s->getOriginalImageWithIndex(0, [&](const QImage &image) { full = image; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !full.isNull(); }));
    EXPECT_EQ(cancelledFull, 0);
    EXPECT_EQ(server.requestCount(QStringLiteral("/assets/wallpapers/full/Sky.jpg")), 1);
}

// A full picture that arrives in four parts, each let out once the last one
// was reported: the progress rises through the parts and ends at 1. Without
// a Content-Length nothing can be told before the end, and nothing false is.
TEST(WallpaperDownloadProgress, FollowsTheBytesOfTheFullPictureAndEndsAtOne)
{
    struct Recorder : WallpaperDownloadServiceDelegate
    {
        QList<double> values;
        void updateProgressValueWithProgress(double progress) override { values << progress; }
    };
    QImage noise(320, 320, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    ASSERT_GT(picture.size(), 200 * 1024); // parts of many packets each
    constexpr int kParts = 4;
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with Content-Length" : "without Content-Length");
        TestEnvironment::resetUserDefaults();
        StreamingHttpServer::Answer answer;
        answer.mode = StreamingHttpServer::Mode::Steps;
        answer.bodyStart = picture;
        answer.steps = kParts;
        answer.announceLength = announced;
        answer.plainPath = "/assets/wallpapers/data.json";
        answer.plainBody = "[" + entry("Big", "Space", 1) + "]";
        StreamingHttpServer server(answer);
        ASSERT_TRUE(server.start());
        UserDefaults::standard().setString(QStringLiteral("wallpapers_base_url"), server.url().toString());
        QTemporaryDir cache, user;
        WallpaperDownloadService service(cache.path(), user.path());
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service.countOfWallpapers() == 1; }));
        Recorder ring;
        service.setDelegate(&ring);
        QUrl file;
        bool answered = false;
        service.getURLOriginalImageWithIndex(0, [&](const QUrl &url) { file = url, answered = true; });
        for (int part = 1; part < kParts; ++part) {
            server.releaseStep();
            if (announced) {
                ASSERT_TRUE(TestEventLoop::waitUntil(
                    [&] { return !ring.values.isEmpty() && ring.values.last() >= double(part) / kParts - 0.011; }))
                    << "part " << part;
            }
        }
        EXPECT_FALSE(answered);
        if (announced) {
            ASSERT_FALSE(ring.values.isEmpty());
            EXPECT_GT(ring.values.first(), 0.0);
            EXPECT_LT(ring.values.last(), 1.0);
        }
        server.releaseStep();
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answered; }));
        EXPECT_EQ(QImage(file.toLocalFile()).size(), QSize(320, 320));
        ASSERT_FALSE(ring.values.isEmpty());
        EXPECT_DOUBLE_EQ(ring.values.last(), 1.0);
        EXPECT_TRUE(std::is_sorted(ring.values.begin(), ring.values.end()));
        for (const double value : std::as_const(ring.values))
            EXPECT_TRUE(value > 0 && value <= 1) << value;
        if (!announced) {
            EXPECT_EQ(ring.values, QList<double>({1.0}));
        }
        service.setDelegate(nullptr);
    }
}

TEST_F(Catalogue, OwnWallpapersPreviewsFilesGoneAndAnUndecodableList)
{
    auto s = make();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    s->saveWallpaperWithImage(image, QStringLiteral("Mine"));
    s->saveWallpaperWithImage(image, QStringLiteral("../escape")); // files under a name of their own
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return s->savedWallpaper().size() == 2; }));
    EXPECT_EQ(s->savedWallpaper().last().name, QStringLiteral("../escape"));
    EXPECT_FALSE(WallpaperDownloadService::safeFileName(s->savedWallpaper().last().originalImage).isEmpty());
    s->deleteWallpaperWithIndex(1);
    EXPECT_EQ(QImage(user.filePath(QStringLiteral("Mine_preview.png"))).size(), QSize(800, 600));
    EXPECT_EQ(QImage(user.filePath(QStringLiteral("Mine.png"))).size(), QSize(400, 300));
    s->changeWallpaperArrayWithIsDefaultWallpaper(false);
    EXPECT_EQ(s->countOfWallpapers(), 1);
    bool got = false;
    s->getPreviewImageWithIndex(0, [&](const QImage &i) { got = i.width() == 800; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return got; }));

    // Read back by a new service; files gone still delete the record.
    auto again = make();
    ASSERT_EQ(again->savedWallpaper().size(), 1);
    EXPECT_EQ(again->savedWallpaper().first().preview, QStringLiteral("/Mine_preview.png"));
    QFile::remove(user.filePath(QStringLiteral("Mine.png")));
    QFile::remove(user.filePath(QStringLiteral("Mine_preview.png")));
    again->deleteWallpaperWithIndex(0);
    EXPECT_TRUE(make()->savedWallpaper().isEmpty());

    // A list that does not decode is kept aside and the service starts empty.
    UserDefaults::standard().setData(QStringLiteral("saved_user_wallpaper"), "\xff\x00garbage");
    auto broken = make();
    EXPECT_TRUE(broken->savedWallpaper().isEmpty());
    EXPECT_EQ(UserDefaults::standard().dataForKey(QStringLiteral("saved_user_wallpaper.undecodable")),
              QByteArray("\xff\x00garbage"));
}

} // namespace

#include "mainwindow/WallpaperView.h"
#include "support/FakeWallpaperService.h"
#include "support/FileDialogDriver.h"
#include "support/StallMeter.h"
#include "themes/SkinManager.h"
#include "themes/UsersSkinManager.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include "uikit/DarkControls.h"
#include "uikit/LoaderViews.h"
#include "uikit/Switches.h"

namespace {

// The wallpapers tab over a service, as the main window makes it.
struct Tab
{
    explicit Tab(WallpaperDownloadService *service)
        : skins(&wallpapers, nullptr, service, nullptr, themes.path())
    {
        skins.userSkinManager()->waitUntilLoaded();
        view.resize(880, 620);
        view.setViewModel(std::make_unique<WallpaperViewModel>(&skins));
        view.show();
    }
    FakeWallpaperService wallpapers;
    QTemporaryDir themes;
    SkinManager skins;
    WallpaperView view;
};

TEST_F(Catalogue, TabGridModesPreviewStepsAndApplies)
{
    server.setResponse(index, FakeHttpServer::json("[" + entry("One", "Space", 3) + "," + entry("Two", "Sea", 2) + ","
                                                   + entry("Three", "Space", 1) + "]"));
    for (const char *n : {"One", "Two", "Three"})
        server.setResponse(QStringLiteral("/assets/wallpapers/previews/%1.jpg").arg(QLatin1String(n)),
                           FakeHttpServer::Response{200, png(900, 600), {}, 0, false});
    server.setResponse(QStringLiteral("/assets/wallpapers/full/One.jpg"), FakeHttpServer::Response{200, png(1600, 900), {}, 0, false});
    auto service = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service->countOfWallpapers() == 3; }));
    FakeWallpaperService wallpapers;
    QTemporaryDir themes;
    SkinManager skins(&wallpapers, nullptr, service.get(), nullptr, themes.path());
    skins.userSkinManager()->waitUntilLoaded();

    WallpaperView view;
    view.resize(880, 620);
    view.setViewModel(std::make_unique<WallpaperViewModel>(&skins));
    view.show();
    ASSERT_EQ(view.items().size(), 3);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        return std::none_of(view.items().begin(), view.items().end(), [](auto *i) { return i->isLoading(); });
    }));
    EXPECT_TRUE(view.items().first()->moreButton()->isHidden()); // no delete in the store
    EXPECT_TRUE(view.noInternetWallpaperView()->isHidden());
    EXPECT_FALSE(view.wallpaperPopUp()->isHidden());

    view.chooseCategory(QStringLiteral("Space"));
    EXPECT_EQ(view.items().size(), 2);
    EXPECT_FALSE(view.resetWallpaperButton()->isHidden());
    view.resetWallpaper();
    EXPECT_EQ(view.items().size(), 3);

    view.selectSegment(1);
    EXPECT_TRUE(view.items().isEmpty());
    EXPECT_FALSE(view.emptyWallpaperView()->isHidden());
    EXPECT_TRUE(view.noInternetWallpaperView()->isHidden());
    EXPECT_FALSE(view.addButton()->isHidden());
    EXPECT_TRUE(view.wallpaperPopUp()->isHidden());
    view.selectSegment(0);
    EXPECT_TRUE(view.addButton()->isHidden());
    EXPECT_FALSE(view.wallpaperPopUp()->isHidden());
    EXPECT_EQ(view.items().size(), 3);

    // The preview: arrows wrap around; a picture that cannot be had says so and browsing resumes.
    view.selectWallpaper(view.items().first());
    WallpaperFullscreenPreview *preview = view.viewModel()->previewWallpaperWindow();
    ASSERT_NE(preview, nullptr);
    preview->didPress(1);
    EXPECT_EQ(preview->index(), 2);
    preview->didPress(2);
    EXPECT_EQ(preview->index(), 0);
    preview->didPress(2);
    preview->applyButton()->click(); // "Two" has no full picture on the server
    // The shared overlay: a 32-point white ring of line width 3, centred, on black at 0.3.
    ASSERT_NE(preview->progressView(), nullptr);
    EXPECT_TRUE(preview->progressView()->isVisibleTo(preview));
    EXPECT_EQ(preview->progressView()->size(), QSize(32, 32));
    EXPECT_EQ(preview->progressView()->lineWidth(), 3);
    EXPECT_EQ(preview->progressView()->color(), QColor(Qt::white));
    EXPECT_EQ(preview->progressView()->mapTo(preview, preview->progressView()->rect().center()),
              preview->rect().center());
    ASSERT_NE(preview->progressBackgroundView(), nullptr);
    EXPECT_EQ(preview->progressBackgroundView()->geometry(), preview->rect());
    EXPECT_NEAR(preview->progressBackgroundView()->palette().color(QPalette::Window).alphaF(), 0.3, 0.01);
    // Close stays above the dimming: a click there reaches it.
    EXPECT_EQ(preview->childAt(preview->closeButton()->mapTo(preview, preview->closeButton()->rect().center())),
              preview->closeButton());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !preview->isApplying(); }));
    EXPECT_EQ(preview->progressView(), nullptr);
    EXPECT_EQ(preview->progressBackgroundView(), nullptr);
    EXPECT_FALSE(preview->errorLabel()->isHidden());
    EXPECT_FALSE(preview->nextButton()->isHidden());
    EXPECT_TRUE(wallpapers.applied.isEmpty());
    preview->didPress(1);
    preview->applyButton()->click();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return view.viewModel()->previewWallpaperWindow() == nullptr; }));
    ASSERT_EQ(wallpapers.applied.size(), 1);
    EXPECT_EQ(QImage(wallpapers.applied.first().toLocalFile()).width(), 1600);
}

// The preview's Close stands over the picture itself: its label reads as
// well over a white picture as over a black one.
TEST_F(Catalogue, ThePreviewsCloseReadsOverAnyPicture)
{
    struct Case
    {
        const char *name;
        QColor color;
    };
    const Case cases[] = {{"Sunny", Qt::white}, {"Sand", QColor(236, 220, 180)}, {"Night", Qt::black}};
    QByteArray json = "[";
    for (int i = 0; i < 3; ++i) {
        json += (i ? "," : "") + entry(cases[i].name, "Sky", 3 - i);
        server.setResponse(QStringLiteral("/assets/wallpapers/previews/%1.jpg").arg(QLatin1String(cases[i].name)),
                           FakeHttpServer::Response{200, png(900, 600, cases[i].color), {}, 0, false});
    }
    server.setResponse(index, FakeHttpServer::json(json + "]"));
    auto service = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service->countOfWallpapers() == 3; }));
    Tab tab(service.get());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        tab.view.viewModel()->openWallpaperPreviewWithIndex(i, nullptr);
        WallpaperFullscreenPreview *preview = tab.view.viewModel()->previewWallpaperWindow();
        ASSERT_NE(preview, nullptr);
        const QPoint middle = preview->rect().center();
        ASSERT_TRUE(TestEventLoop::waitUntil(
            [&] { return preview->grab(QRect(middle, QSize(1, 1))).toImage().pixelColor(0, 0) == cases[i].color; }));
        // What the label stands on (the most common colour in the button's
        // box) against the pixel that differs most from it (the ink).
        QPushButton *close = preview->closeButton();
        const QImage shot = preview->grab(QRect(close->mapTo(preview, QPoint(0, 0)), close->size())).toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y) | 0xff000000u];
        const QRgb ground = std::max_element(counts.cbegin(), counts.cend()).key();
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, FileDialogDriver::contrast(QColor(ground), QColor(it.key())));
        EXPECT_GE(best, 4.5);
        preview->close();
    }
}

// "Add wallpaper" where the desktop offers no dialog of its own: Qt's own
// dialog, over the dark main window, reads as it should and the picture
// typed into it is added.
TEST_F(Catalogue, AddWallpaperThroughQtsOwnDialogOverTheDarkWindow)
{
    auto service = make();
    FakeWallpaperService wallpapers;
    QTemporaryDir themes;
    SkinManager skins(&wallpapers, nullptr, service.get(), nullptr, themes.path());
    skins.userSkinManager()->waitUntilLoaded();
    QWidget window; // styled as the main window is
    window.setStyleSheet(DarkControls::styleSheet());
    auto *view = new WallpaperView(&window);
    view->setViewModel(std::make_unique<WallpaperViewModel>(&skins));
    window.resize(880, 620);
    view->resize(window.size());
    window.show();
    view->selectSegment(1);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("Dunes.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path));

    const FileDialogDriver::Choice choice = FileDialogDriver::choose(view->addButton(), path);
    EXPECT_GE(choice.text.contrast, 4.5) << choice.text.widget.toStdString();
    ASSERT_TRUE(choice.chosen);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return view->items().size() == 1; }));
    ASSERT_EQ(service->savedWallpaper().size(), 1);
    EXPECT_EQ(QImage(user.filePath(service->savedWallpaper().first().name + QStringLiteral(".png"))).size(),
              QSize(400, 300));
}

// Three files chosen at once: a 4K photo, a file that is no picture and a
// small picture. The window goes on answering while the photo is decoded,
// scaled and written; the two pictures are listed in the order chosen, and
// the broken file is named in the window.
TEST_F(Catalogue, AddingPicturesLeavesTheWindowAnsweringKeepsTheirOrderAndNamesABrokenFile)
{
    QTemporaryDir files;
    QImage photo(3840, 2160, QImage::Format_RGB32);
    quint32 seed = 11;
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = qRgb((x * 255 / photo.width() + (seed >> 28)) & 0xff, (y * 255 / photo.height()) & 0xff,
                           (seed >> 24) & 0x3f);
        }
    }
    const QString big = files.filePath(QStringLiteral("Big.jpg"));
    ASSERT_TRUE(photo.save(big, "JPEG", 90));
    const QString broken = files.filePath(QStringLiteral("Broken.jpg"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const QString small = files.filePath(QStringLiteral("Small.png"));
    QImage(400, 300, QImage::Format_RGB32).save(small);

    auto service = make();
    Tab tab(service.get());
    WallpaperView &view = tab.view;
    view.selectSegment(1);

    StallMeter meter;
    view.addWallpapers({QUrl::fromLocalFile(big), QUrl::fromLocalFile(broken), QUrl::fromLocalFile(small)});
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return view.items().size() == 2; }, 60000));
    EXPECT_LT(meter.longestMs(), 300);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !view.addMessageView()->isHidden(); }));

    const auto saved = service->savedWallpaper();
    ASSERT_EQ(saved.size(), 2);
    const QStringList widths{QString::number(QImageReader(user.filePath(saved.at(0).originalImage.mid(1))).size().width()),
                             QString::number(QImageReader(user.filePath(saved.at(1).originalImage.mid(1))).size().width())};
    EXPECT_EQ(widths, (QStringList{"3840", "400"}));
    EXPECT_EQ(QImageReader(user.filePath(saved.at(0).preview.mid(1))).size(), QSize(800, 450));
    EXPECT_TRUE(view.addMessageView()->text().contains(QStringLiteral("Broken.jpg")));
    EXPECT_FALSE(view.addMessageView()->text().contains(QStringLiteral("Small.png")));
    // Nothing of the broken file was kept: two pictures, each with its preview.
    EXPECT_EQ(QDir(user.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(Catalogue, ALargeCatalogueMakesItemsAndAsksPicturesOnlyForTheRowsInSight)
{
    const int count = 38625;
    server.setResponse(index, FakeHttpServer::json(largeCatalogue(count, 1700000000000)));
    FakeHttpServer::Response picture{200, png(800, 500), {}, 0, false};
    server.setDefaultResponse(picture); // every preview
    auto service = make();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service->countOfWallpapers() == count; }));
    FakeWallpaperService wallpapers;
    QTemporaryDir themes;
    SkinManager skins(&wallpapers, nullptr, service.get(), nullptr, themes.path());
    skins.userSkinManager()->waitUntilLoaded();

    WallpaperView view;
    view.resize(880, 620);
    view.setViewModel(std::make_unique<WallpaperViewModel>(&skins));
    view.show();
    QAbstractScrollArea *scroll = view.scrollArea();
    auto previewRequests = [&] {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.startsWith(QLatin1String("/assets/wallpapers/p/"));
        return n;
    };
    auto loaded = [&] {
        const auto items = view.items();
        return !items.isEmpty() && std::none_of(items.begin(), items.end(), [](auto *i) { return i->isLoading(); });
    };
    // The items in sight are consecutive indexes, each at its own place in the list.
    auto inSight = [&](int from) {
        const auto items = view.items();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i)->itemIndex != from + i)
                return false;
            if (!items.at(i)->geometry().intersects(scroll->viewport()->rect()))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(TestEventLoop::waitUntil(loaded));
    const int visible = int(view.items().size());
    // A few rows of three in sight; never one item per entry.
    const int bound = 20;
    EXPECT_GE(visible, 3);
    EXPECT_LE(visible, 15);
    EXPECT_TRUE(inSight(0));
    EXPECT_LE(view.findChildren<WallpaperCollectionViewItem *>().size(), bound);
    EXPECT_EQ(previewRequests(), visible);
    EXPECT_TRUE(view.items().first()->wallpaperNewView()->isVisibleTo(view.items().first()));

    // A fling through a thousand rows asks for the pictures where it rests, and only for them.
    QScrollBar *bar = scroll->verticalScrollBar();
    for (int step = 1; step <= 50; ++step)
        bar->setValue(step * bar->maximum() / 100);
    ASSERT_TRUE(TestEventLoop::waitUntil(loaded));
    const int middle = view.items().first()->itemIndex;
    EXPECT_GT(middle, count / 3);
    EXPECT_LT(middle, count * 2 / 3);
    EXPECT_TRUE(inSight(middle));
    EXPECT_LE(view.findChildren<WallpaperCollectionViewItem *>().size(), bound);
    EXPECT_EQ(previewRequests(), visible + int(view.items().size()));
    EXPECT_FALSE(view.items().first()->wallpaperNewView()->isVisibleTo(view.items().first()));
    // A click on a reused item opens the wallpaper it shows now.
    view.selectWallpaper(view.items().first());
    ASSERT_NE(view.viewModel()->previewWallpaperWindow(), nullptr);
    EXPECT_EQ(view.viewModel()->previewWallpaperWindow()->index(), middle);
    view.viewModel()->previewWallpaperWindow()->close();

    // The end of the list is reachable and its last item is the last entry.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(TestEventLoop::waitUntil(loaded));
    EXPECT_EQ(view.items().last()->itemIndex, count - 1);
    EXPECT_TRUE(inSight(view.items().first()->itemIndex));
    // Back at the top: the thumbnails kept at their drawn size show without a new request.
    const int before = previewRequests();
    bar->setValue(0);
    EXPECT_TRUE(loaded());
    EXPECT_TRUE(inSight(0));
    TestEventLoop::spin(300);
    EXPECT_EQ(previewRequests(), before);
    EXPECT_LE(view.findChildren<WallpaperCollectionViewItem *>().size(), bound);
    // Wider items get their thumbnails made again, from the files already here.
    const int narrow = view.items().first()->width();
    view.resize(view.width() + 20, view.height());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        const auto items = view.items();
        return std::all_of(items.begin(), items.end(), [&](auto *i) { return i->width() > narrow && i->thumbnailBox.width() >= i->width(); });
    }));
    EXPECT_EQ(previewRequests(), before);
}

QString englishTable(const char *key)
{
    QFile table(QStringLiteral(":/strings/en.json"));
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    return QJsonDocument::fromJson(table.readAll()).object().value(QLatin1String(key)).toString();
}

TEST_F(Catalogue, AnEmptyStoreSaysWhyItIsEmpty)
{
    // With a catalogue address the store is empty because nothing arrived;
    // without one nothing was ever asked, so it says there is no catalogue.
    struct Case
    {
        bool address;
        const char *key;
    };
    for (const Case c : {Case{true, "No Internet connection"}, Case{false, "There is no wallpaper catalogue"}}) {
        SCOPED_TRACE(c.key);
        if (!c.address)
            UserDefaults::standard().removeObject(QStringLiteral("wallpapers_base_url"));
        server.setResponse(index, FakeHttpServer::Response{404, QByteArray(), {}, 0, false});
        auto service = make();
        Tab tab(service.get());
        WallpaperView &view = tab.view;
        ASSERT_TRUE(view.items().isEmpty());
        EXPECT_FALSE(view.noInternetWallpaperView()->isHidden());
        // No catalogue, no categories: the store shows no category menu.
        EXPECT_TRUE(view.wallpaperPopUp()->isHidden());
        const QString expected = englishTable(c.key);
        ASSERT_FALSE(expected.isEmpty()) << "missing from the string table";
        EXPECT_EQ(static_cast<QLabel *>(view.noInternetWallpaperView())->text(), expected);
    }
}

TEST(WallpaperTab, TheSegmentTitlesHaveRoomInsideTheirHighlight)
{
    // The highlight is one segment wide: each title keeps a margin on both
    // sides, as the other tabs' segment controls do, not its text edge to edge.
    WallpaperView view;
    view.resize(880, 620);
    view.show();
    QRSegmentControll *segment = view.segmentControl();
    const auto labels = segment->labels();
    ASSERT_EQ(labels.size(), 2);
    for (int i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels.at(i)->text().toStdString());
        const double left = i * segment->segmentWidth();
        const QRect text = labels.at(i)->geometry();
        EXPECT_EQ(text.width(), labels.at(i)->sizeHint().width()); // the whole title shows
        EXPECT_GE(text.left() - left, QRSegmentControll::kTitleMargin - 1);
        EXPECT_GE(left + segment->segmentWidth() - (text.right() + 1), QRSegmentControll::kTitleMargin - 1);
    }
}

TEST(WallpaperNames, TheSavedDesktopNamesItsMomentWithHundredths)
{
    const QDateTime at(QDate(2025, 3, 3), QTime(14, 5, 9, 370));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(WallpaperViewModel::currentWallpaperName(at),
              qrlLocalized(QStringLiteral("Wallpaper")) + QStringLiteral(" - 14:05:09:37 Monday, Mar 3, 2025"));
    QLocale::setDefault(QLocale::system());
}

} // namespace
