// User theme records and their files: the exact keys, both item forms, the
// layout on other displays, bad files, order across rewrites.
#include "appearance/FileDates.h"
#include "core/AppConfig.h"
#include "engine/WidgetSettings.h"
#include "platform/KeyedArchive.h"
#include "platform/ScreenGeometry.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/UsersSkinManager.h"
#include "uikit/Localization.h"

#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Replaces the process-wide screen provider with a fake one, so a test can call this midway to
// swap displays under records that already exist. Each rectangle is given in Qt coordinates and
// fills both rectangle slots of its screen. TearDown puts the null provider back.
void useScreens(const QList<QRectF> &qtFrames)
{
    QList<FakeScreenProvider::QtScreen> screens;
    for (const QRectF &f : qtFrames)
        screens.append({QStringLiteral("S%1").arg(screens.size()), f, f});
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(screens));
}

// A solid, non-null image. The tests compare pictures by size, so the dimensions passed in are
// what identify a picture later.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 120, 200));
    return image;
}

// Sorted, so a comparison checks the exact set of keys without depending on the map's own order. A
// key that is not a string would show up as an empty entry rather than vanish.
QStringList keysOf(const QCborMap &map)
{
    QStringList keys;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        keys.append(it.key().toString());
    keys.sort();
    return keys;
}

// Each test gets its own temporary folder for files, while defaults, skin availability and screens
// are shared by the process and are set again around every test.
class UserThemes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        BaseSkinAvailability::shaerd().resetForTesting();
        BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
        useScreens({QRectF(0, 0, 1440, 900)});
    }
    void TearDown() override
    {
        ScreenGeometry::setProvider(nullptr);
        BaseSkinAvailability::shaerd().resetForTesting();
    }
    // The temporary directory starts without this subfolder, so a test that puts files there by
    // hand has to create it first.
    QString folder() const { return dir.path() + QStringLiteral("/SavedSkins"); }
    // Builds a new manager over the same folder on each call, so a second call after the first
    // manager is destroyed stands for a restart. The wait lets a test read the list at once
    // without racing the loading.
    std::unique_ptr<UsersSkinManager> store()
    {
        auto s = std::make_unique<UsersSkinManager>(folder());
        s->waitUntilLoaded();
        return s;
    }
    QTemporaryDir dir;
};

// The wallpaper is just a path here and the tests create no file for it. The 40 x 20 preview is
// the size the round trip looks for.
std::shared_ptr<OmbrelUsersSkins> record(const QString &title, const QList<std::shared_ptr<WidgetsSkinInfos>> &items)
{
    return std::make_shared<OmbrelUsersSkins>(title, items, QUrl::fromLocalFile(QStringLiteral("/tmp/wall.png")),
                                              picture(40, 20));
}

} // namespace

// Checks the archive twice: first as raw keys, which pins the file format, then through
// fromArchive, which pins what a reader gets back. The three items cover no settings, settings on
// a kind that has them, and settings on a kind that does not.
TEST_F(UserThemes, ArchiveKeysAndRoundTrip)
{
    const auto settings = WidgetSettings::decode(10, QJsonObject{{"location", "Oslo"}});
    const QJsonObject look{{"configs", QJsonObject{}}};
    auto cpu = std::make_shared<WidgetsSkinInfoItem>(8, QStringLiteral("CPUWindow"), true,
                                                     QRectF(100, 200, 264, 40), 1.1);
    auto weather = std::make_shared<WidgetsSkinInfoItem>(10, QStringLiteral("WeatherWindow"), false,
                                                         QRectF(300, 400, 464, 144), 1.0, std::nullopt, settings);
    // Settings on a kind that has none are not read back.
    auto ram = std::make_shared<WidgetsSkinInfoItem>(7, QStringLiteral("RAMWindow"), true, QRectF(10, 10, 264, 40),
                                                     1.0, std::nullopt, WidgetSettings::decode(10, QJsonObject{}));
    const auto saved = record(QStringLiteral("Mine"), {cpu, weather, ram});
    const QByteArray data = saved->archived();

    const auto root = KeyedUnarchiver::fromData(data);
    ASSERT_TRUE(root);
    // Compares the whole key list, so an added key fails just as a missing or renamed one does.
    EXPECT_EQ(keysOf(root->map()), (QStringList{"previewImage", "skinInfosSize", "title", "wallpaperURL"}));
    // The archive holds a plain path, not a URL string; reading turns it back into a file URL, as
    // checked further down.
    EXPECT_EQ(root->decodeString("wallpaperURL"), QStringLiteral("/tmp/wall.png"));
    const auto wrappers = root->decodeRecords("skinInfosSize");
    ASSERT_TRUE(wrappers);
    ASSERT_EQ(wrappers->size(), 3);
    // In this form each item is wrapped: the item itself sits under baseInfo, next to the frame of
    // the screen it was laid out on.
    EXPECT_EQ(keysOf(wrappers->at(0).map()), (QStringList{"baseInfo", "screenFrame"}));
    EXPECT_EQ(keysOf(wrappers->at(0).map().value(QStringLiteral("screenFrame")).toMap()),
              (QStringList{"Height", "Width", "X", "Y"}));
    // Index 1 is the weather item, the one with settings of its own kind, so its key list includes
    // "settings".
    const auto item = wrappers->at(1).decodeRecord("baseInfo");
    EXPECT_EQ(keysOf(item->map()), (QStringList{"frame", "isWhite", "nibName", "scale", "settings", "type"}));

    const auto back = OmbrelUsersSkins::fromArchive(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), QStringLiteral("Mine"));
    EXPECT_EQ(back->wallpaperURL(), QUrl::fromLocalFile(QStringLiteral("/tmp/wall.png")));
    EXPECT_EQ(back->previewImage().size(), QSize(40, 20));
    EXPECT_EQ(back->type(), 17u);
    const auto items = back->skinInfos();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->frame(), QRectF(100, 200, 264, 40));
    EXPECT_EQ(items.at(0)->scale(), double(1.1f)); // single precision, as stored
    // 1.1 has no exact binary form: as a float widened to double it is about 1.10000002. The
    // inequality shows that the value really passed through single precision; a scale such as 1.0
    // or 1.5 could not show it.
    EXPECT_NE(items.at(0)->scale(), 1.1);
    const auto w = std::dynamic_pointer_cast<WidgetsSkinInfoItem>(items.at(1));
    ASSERT_TRUE(w && w->settings());
    EXPECT_EQ(w->settings()->toJson(), settings->toJson());
    EXPECT_FALSE(w->isWhite());
    EXPECT_FALSE(std::dynamic_pointer_cast<WidgetsSkinInfoItem>(items.at(2))->settings());
    EXPECT_EQ(back->themesNames(), QStringList{qrlLocalized(QStringLiteral("Skin 1"))});
}

// The older form lists bare items under skinInfos, with no wrapper and no screen frame. It is
// built by hand because record() writes the wrapped form.
TEST_F(UserThemes, OlderItemFormReadsAndKeepsItsForm)
{
    KeyedArchiver out;
    out.encodeString("wallpaperURL", QStringLiteral("/tmp/a.png"));
    out.encodeString("title", QStringLiteral("Old"));
    out.encodeImage("previewImage", picture(8, 8));
    KeyedArchiver item;
    // The frame lies far outside the 1440 x 900 screen, so any fitting to the display would change
    // it and be noticed.
    WidgetsSkinInfoItem(7, QStringLiteral("RAMWindow2"), true, QRectF(5000, 5000, 176, 24), 1.0).encode(item);
    out.encodeRecords("skinInfos", {item});
    const auto old = OmbrelUsersSkins::fromArchive(out.encodedData());
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->skinIfnosWithScreenInfo().isEmpty());
    ASSERT_EQ(old->skinInfos().size(), 1);
    // Stored items are laid out as they are, whatever the displays.
    EXPECT_EQ(old->skinInfos().first()->frame(), QRectF(5000, 5000, 176, 24));
    // Saving again must not convert the record: the key it was read from is written and the newer
    // key stays absent.
    const auto again = KeyedUnarchiver::fromData(old->archived());
    EXPECT_TRUE(again->contains("skinInfos"));
    EXPECT_FALSE(again->contains("skinInfosSize"));
}

TEST_F(UserThemes, ThemeSavedOnALargerDisplayShrinksOntoTheSmallerOne)
{
    // The large display has to be in place before the record is made and archived, since its frame
    // is stored with the item and is the base for the later shrinking.
    useScreens({QRectF(0, 0, 2560, 1440)});
    // Centred at (640, 720), 200 x 100 at scale 1.5.
    const auto saved = record(QStringLiteral("Big"), {std::make_shared<WidgetsSkinInfoItem>(
                                                         8, QStringLiteral("CPUWindow"), true,
                                                         QRectF(540, 670, 200, 100), 1.5)});
    EXPECT_EQ(saved->skinIfnosWithScreenInfo().first().screenFrame(), QRectF(0, 0, 2560, 1440));
    const auto back = OmbrelUsersSkins::fromArchive(saved->archived());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->skinInfos().first()->frame(), QRectF(540, 670, 200, 100)); // same display: unchanged

    // The width ratio is 1280 / 2560 = 0.5 and the height ratio 800 / 1440 is about 0.56; the
    // expected size uses 0.5. The centre keeps its relative place: 640 / 2560 is a quarter, giving
    // x = 320, and 720 / 1440 is a half, giving y = 400. The origin is then (320 - 50, 400 - 25).
    useScreens({QRectF(0, 0, 1280, 800)});
    // The same object gave the unchanged frame under the large display, so the layout has to
    // follow the screens present when skinInfos is called, not those present at reading.
    const auto moved = back->skinInfos().first();
    EXPECT_EQ(moved->frame(), QRectF(270, 375, 100, 50)); // 100 x 50 centred at (320, 400)
    EXPECT_DOUBLE_EQ(moved->scale(), 0.75);

    // The saved display still attached, even beside another primary: unchanged.
    useScreens({QRectF(0, 0, 1280, 800), QRectF(1280, 0, 2560, 1440)});
    // The frame is read back from the provider instead of reusing the Qt rectangle, so that the
    // item is placed in the coordinates the provider reports.
    const QRectF secondYUp = ScreenGeometry::provider().screens().at(1).frame;
    const auto onSecond = record(QStringLiteral("Second"), {std::make_shared<WidgetsSkinInfoItem>(
                                                               8, QStringLiteral("CPUWindow"), true,
                                                               QRectF(secondYUp.x() + 10, secondYUp.y() + 10, 200, 100), 1.0)});
    EXPECT_EQ(onSecond->skinInfos().first()->frame(), QRectF(secondYUp.x() + 10, secondYUp.y() + 10, 200, 100));
}

// A stored screen frame far off any real one (a tiny one makes the factor
// to this screen 1e300): the item comes out at a scale within the variant's
// bounds, a frame of that scale, on the screen.
TEST_F(UserThemes, ItemOfATinyScreenFrameLandsOnTheScreenAtABoundedScale)
{
    // Starts from a valid record and swaps just the stored screen frame in its archive, so
    // everything else about the item is readable.
    const auto saved = record(QStringLiteral("T"), {std::make_shared<WidgetsSkinInfoItem>(
                                                       8, QStringLiteral("CPUWindow"), true, QRectF(0, 0, 264, 40), 1.0)});
    QCborMap root = KeyedUnarchiver::fromData(saved->archived())->map();
    QCborMap item = KeyedUnarchiver(root).decodeRecords("skinInfosSize")->first().map();
    KeyedArchiver frame;
    // A scratch archiver produces the rectangle in its stored form; the value is then lifted out
    // of it into the wrapper.
    frame.encodeRectDictionary("screenFrame", QRectF(0, 0, 1e-300, 1e-300));
    item.insert(QStringLiteral("screenFrame"), frame.map().value(QStringLiteral("screenFrame")));
    root.insert(QStringLiteral("skinInfosSize"), QCborArray{item});
    const auto back = OmbrelUsersSkins::fromArchive(QCborValue(root).toCbor());
    ASSERT_TRUE(back);
    // The item has to be adapted, not dropped.
    ASSERT_EQ(back->skinInfos().size(), 1);
    const auto adapted = back->skinInfos().first();
    EXPECT_LE(adapted->scale(), 2.5);
    EXPECT_GT(adapted->scale(), 0.0);
    // The item measures 264 x 40 at scale 1.0, so the frame must match whatever scale was settled
    // on: at 2.5 it would be 660 x 100. A frame scaled by the raw factor beside a clamped scale
    // would fail here.
    EXPECT_NEAR(adapted->frame().width(), 264 * adapted->scale(), 1e-6);
    EXPECT_NEAR(adapted->frame().height(), 40 * adapted->scale(), 1e-6);
    EXPECT_TRUE(QRectF(0, 0, 1440, 900).contains(adapted->frame().center())) << adapted->frame().x();
}

// Each bad record is a good archive with one key removed or replaced, so a refusal can be put down
// to that key. The second half shows the milder rule: a bad item costs only itself, not the theme.
TEST_F(UserThemes, RecordsThatDoNotReadAreRefused)
{
    const auto good = record(QStringLiteral("T"), {std::make_shared<WidgetsSkinInfoItem>(
                                                      8, QStringLiteral("CPUWindow"), true, QRectF(0, 0, 264, 40), 1.0)});
    const auto map = KeyedUnarchiver::fromData(good->archived())->map();
    // Works on a copy, so one case does not carry over into the next.
    auto without = [&map](const char *key) {
        QCborMap m = map;
        m.remove(QString::fromLatin1(key));
        return QCborValue(m).toCbor();
    };
    // Inserting under an existing key replaces its value, which is how a key stays present with
    // content of the wrong type.
    auto with = [&map](const char *key, const QCborValue &v) {
        QCborMap m = map;
        m.insert(QString::fromLatin1(key), v);
        return QCborValue(m).toCbor();
    };
    // Covers both absence and wrong content: the title is once missing and once a number, the
    // picture once missing and once bytes that do not decode. The first field names the case in a
    // failure message.
    const struct { const char *what; QByteArray data; } bad[] = {
        {"not an archive", QByteArrayLiteral("hello")},
        {"no title", without("title")},
        {"no picture", without("previewImage")},
        {"title of another type", with("title", 12)},
        {"no item list", without("skinInfosSize")},
        {"picture not a PNG", with("previewImage", QByteArray("xx"))},
    };
    for (const auto &b : bad)
        EXPECT_FALSE(OmbrelUsersSkins::fromArchive(b.data)) << b.what;

    // Items out of range are left out, and a scale out of bounds is clamped.
    QCborMap item = KeyedUnarchiver::fromData(good->archived())->decodeRecords("skinInfosSize")->first().map();
    QCborMap base = item.value(QStringLiteral("baseInfo")).toMap();
    QCborMap huge = base;
    huge.insert(QStringLiteral("scale"), 40.0);
    QCborMap nan = base;
    nan.insert(QStringLiteral("frame"), QCborArray{qQNaN(), 0.0, 264.0, 40.0});
    QCborMap kind = base;
    kind.insert(QStringLiteral("type"), 14);
    QCborArray list;
    // Each altered item goes into a copy of the original wrapper, so its screen frame stays valid
    // and the alteration is the sole reason for the outcome.
    for (const QCborMap &b : {huge, nan, kind}) {
        QCborMap wrapper = item;
        wrapper.insert(QStringLiteral("baseInfo"), b);
        list.append(wrapper);
    }
    const auto read = OmbrelUsersSkins::fromArchive(with("skinInfosSize", list));
    ASSERT_TRUE(read);
    // Three items go in and one comes out: the NaN frame and kind 14 are dropped, while the item
    // with scale 40.0 stays with its scale brought down to at most 2.5.
    ASSERT_EQ(read->skinInfos().size(), 1);
    EXPECT_LE(read->skinInfos().first()->scale(), 2.5);
}

// A record lacking the previewImage key is refused, so a theme with a null picture must still be
// written in a way the reader accepts. Otherwise it could be saved and never read again.
TEST_F(UserThemes, ThemeWithoutAPictureReadsBack)
{
    const auto blank = std::make_shared<OmbrelUsersSkins>(QStringLiteral("No picture"),
                                                          QList<std::shared_ptr<WidgetsSkinInfos>>{}, QUrl(), QImage());
    const auto back = OmbrelUsersSkins::fromArchive(blank->archived());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), QStringLiteral("No picture"));
}

TEST_F(UserThemes, StoreNamesFilesListsNewestFirstAndSkipsOtherFiles)
{
    // The foreign files must exist before the first manager reads the folder.
    QDir().mkpath(folder());
    const QByteArray junk("not a theme");
    const QByteArray foreign = QCborValue(QCborMap{{QStringLiteral("title"), 3}}).toCbor();
    // Three ways of not being a theme of this store: the right extension with unreadable bytes,
    // the right extension with a title of the wrong type, and a readable theme archive under
    // another extension.
    const struct { const char *name; QByteArray data; } others[] = {
        {"junk.qSkin", junk}, {"foreign.qSkin", foreign}, {"older.qrls", record(QStringLiteral("x"), {})->archived()}};
    // Each file is closed at the end of its turn, which flushes the bytes before the store looks
    // at them.
    for (const auto &o : others) {
        QFile f(folder() + QLatin1Char('/') + QLatin1String(o.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(o.data);
    }
    {
        // The inner scope ends this manager before another is opened on the folder, so the later
        // checks see what is on disk and not what was in memory.
        auto s = store();
        EXPECT_TRUE(s->userThemes().isEmpty());
        for (const char *title : {"first", "second", "third"}) {
            s->saveCustomTheme(record(QString::fromLatin1(title), {}));
            QThread::msleep(5); // distinct creation dates
        }
        const auto listed = s->userThemes();
        ASSERT_EQ(listed.size(), 3);
        EXPECT_EQ(listed.first()->title(), QStringLiteral("third"));
        // The file is named by an upper-case UUID, not by the title, so renaming a theme need not
        // move its file.
        const QString file = s->fileNameOf(listed.first());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.qSkin$"))
                        .match(file)
                        .hasMatch())
            << file.toStdString();

        // Renaming the oldest rewrites its file and keeps the order.
        const auto oldest = listed.last();
        // This changes the record in memory; updateSkin then writes it to the file the store
        // already has for it.
        oldest->updateWithTitle(QStringLiteral("renamed"), picture(4, 4));
        s->updateSkin(oldest);
        QThread::msleep(5);
        // "renamed" was written last but must remain last in the list: the order follows creation,
        // and a rewrite must not make a theme look new.
        const auto after = s->userThemes();
        EXPECT_EQ(after.last()->title(), QStringLiteral("renamed"));
        EXPECT_EQ(after.first()->title(), QStringLiteral("third"));

        // A record the store does not hold is not removed; a held one is, with its file.
        s->removeSkin(record(QStringLiteral("stranger"), {}));
        EXPECT_EQ(s->userThemes().size(), 3);
        // The name is asked for while the store still holds the record, since it is needed after
        // the removal to check the disk.
        const QString secondFile = s->fileNameOf(after.at(1));
        s->removeSkin(after.at(1));
        EXPECT_EQ(s->userThemes().size(), 2);
        EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + secondFile));
    }
    // After a restart: the same order, the new title, other files untouched.
    auto s = store();
    QStringList titles;
    for (const auto &r : s->userThemes())
        titles.append(r->title());
    // "second" was removed above, which leaves the newest and the renamed oldest.
    EXPECT_EQ(titles, (QStringList{"third", "renamed"}));
    for (const auto &o : others) {
        QFile f(folder() + QLatin1Char('/') + QLatin1String(o.name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), o.data) << o.name;
    }
}

// A saved theme keeps its wallpaper beside its own file: the cache folder
// the picture was made in is emptied by cleaners. Removing the theme removes it.
TEST_F(UserThemes, ThemeKeepsItsWallpaperBesideItsFile)
{
    // The cache is a sibling of the theme folder, so emptying it cannot touch the saved themes.
    const QString cache = dir.path() + QStringLiteral("/cache/wallpapers");
    QDir().mkpath(cache);
    const QString made = cache + QStringLiteral("/current.png");
    ASSERT_TRUE(picture(64, 40).save(made));
    {
        // The scope closes the first manager before the cache is deleted, so the wallpaper has to
        // be copied by then.
        auto s = store();
        s->saveCustomTheme(std::make_shared<OmbrelUsersSkins>(
            QStringLiteral("Mine"), QList<std::shared_ptr<WidgetsSkinInfos>>{}, QUrl::fromLocalFile(made), picture(4, 4)));
    }
    QDir(dir.path() + QStringLiteral("/cache")).removeRecursively(); // a cleaner
    auto s = store();
    ASSERT_EQ(s->userThemes().size(), 1);
    const auto theme = s->userThemes().first();
    // The URL read back must name the kept copy, not the path the theme was saved with, which no
    // longer exists.
    const QString kept = theme->wallpaperURL().toLocalFile();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QDir(folder()).absolutePath());
    // 64 x 40 is the wallpaper's size; the 4 x 4 preview in its place would fail.
    EXPECT_EQ(QImage(kept).size(), QSize(64, 40));
    s->removeSkin(theme);
    EXPECT_FALSE(QFile::exists(kept));
}

// Loading and saving overlap here: the table read from disk must be merged with a theme saved
// meanwhile, not replace it.
TEST_F(UserThemes, ThemeSavedWhileTheFolderIsReadStays)
{
    {
        // Puts five themes on disk so that the next manager has something to read. Their order is
        // not checked, so no pauses are needed between saves.
        auto s = store();
        for (int i = 0; i < 5; ++i)
            s->saveCustomTheme(record(QStringLiteral("on disk %1").arg(i), {}));
    }
    // Saved right away, most likely before the worker has published its table.
    UsersSkinManager s(folder());
    // The manager is built directly because store() would wait for loading to end, and the overlap
    // would be gone.
    s.saveCustomTheme(record(QStringLiteral("new"), {}));
    s.waitUntilLoaded();
    QStringList titles;
    for (const auto &r : s.userThemes())
        titles.append(r->title());
    // Five from disk plus the new one. The count catches loss on either side, and also a theme
    // listed twice.
    EXPECT_EQ(titles.size(), 6);
    EXPECT_TRUE(titles.contains(QStringLiteral("new")));
}

// Covers the older record class in two parts: how a stored wallpaper name is reduced to a bare
// file name, then a full archive read back with such a name and an unknown kind in it.
TEST_F(UserThemes, OlderUserThemeReadsWithASafeWallpaperName)
{
    // Only the last path component counts, with backslashes splitting like slashes. Leading dots
    // go, so ".." leaves nothing and "..hidden" leaves "hidden". Other characters such as "$" are
    // dropped: "a b/c$d.png" gives "c$d.png", then "cd.png". Letters, digits, hyphens and the
    // extension's dot stay.
    const struct { const char *stored; const char *safe; } names[] = {
        {"../../.ssh/authorized_keys", "authorized_keys"}, {"..", ""}, {"a b/c$d.png", "cd.png"},
        {"..hidden", "hidden"}, {"7F1E-AA.png", "7F1E-AA.png"}, {"C:\\\\x\\\\y.png", "y.png"},
    };
    for (const auto &n : names)
        EXPECT_EQ(OmbrelThemeInfoCustom::safeWallpaperName(QString::fromLatin1(n.stored)), QString::fromLatin1(n.safe))
            << n.stored;

    OMBWidgetInfo cpu;
    cpu.widgetType = 8;
    cpu.widgetOnScreen = true;
    cpu.nibName = QStringLiteral("CPUWindow");
    cpu.scale = 9.0; // beyond every variant's bounds
    cpu.widgetPosition = QRectF(10, 20, 264, 40);
    // Same as the first record except for its kind and its absence from the screen, so it must
    // survive in themeInfos but not appear in skinInfos.
    OMBWidgetInfo hidden = cpu;
    hidden.widgetType = 7;
    hidden.widgetOnScreen = false;
    const QString wallpaperFile = dir.filePath(QStringLiteral("old.png"));
    picture(16, 9).save(wallpaperFile);
    OmbrelThemeInfoCustom old({cpu, hidden}, QStringLiteral("Old desk"), QUrl::fromLocalFile(wallpaperFile),
                              {picture(1004, 502), picture(400, 800)});
    // The archive is edited as raw CBOR because the name and the kind 99 record are to arrive from
    // the file, not through the constructor.
    QCborMap root = QCborValue::fromCbor(old.archived()).toMap();
    root.insert(QStringLiteral("wallpaperName"), QStringLiteral("../../escape"));
    QCborArray infos = root.value(QStringLiteral("infos")).toArray();
    infos.append(QCborMap{{QStringLiteral("type"), 99}});
    root.insert(QStringLiteral("infos"), infos);

    QString storedName;
    QByteArray storedData;
    // The reader hands the wallpaper's bytes and its reduced name to this callback and takes the
    // returned URL as the wallpaper's place. The callback here records both arguments and writes
    // no file.
    const auto back = OmbrelThemeInfoCustom::fromArchive(QCborValue(root).toCbor(),
                                                         [&](const QByteArray &data, const QString &name) {
                                                             storedName = name;
                                                             storedData = data;
                                                             return QUrl::fromLocalFile(dir.filePath(name));
                                                         });
    ASSERT_TRUE(back);
    EXPECT_EQ(storedName, QStringLiteral("escape"));
    EXPECT_FALSE(storedData.isEmpty());
    EXPECT_EQ(back->title(), QStringLiteral("Old desk"));
    EXPECT_EQ(back->type(), 17u);
    EXPECT_EQ(back->themeInfos().size(), 2); // the record of kind 99 is left out
    // The record was made with scale 9.0, so the bound is applied somewhere between constructing
    // and reading it back.
    EXPECT_LE(back->scaleOfWidget(8), 2.5);
    ASSERT_EQ(back->skinInfos().size(), 1);
    // The frame comes back as stored even though the scale beside it was reduced.
    EXPECT_EQ(back->skinInfos().first()->frame(), QRectF(10, 20, 264, 40));
    EXPECT_EQ(back->wallpaperName(), QStringLiteral("escape"));
    ASSERT_EQ(back->promoImages().size(), 2);
    EXPECT_EQ(back->promoImages().at(0).size(), QSize(1004, 502));
    // The 400 x 800 picture is brought to a height of 502 with its proportions kept: 400 * 502 /
    // 800 = 251. The first picture already has that height and keeps its size.
    EXPECT_EQ(back->promoImages().at(1).size(), QSize(251, 502));
    EXPECT_EQ(back->themesNames(), QStringList{qrlLocalized(QStringLiteral("Base Skin 1"))});
    // A kind without a record: not on screen, light, no layout, scale 0.
    EXPECT_FALSE(back->isWidgetOnScreen(0));
    // Lookups by kind have to answer for kinds the record does not mention, so a caller gets these
    // defaults instead of a failure.
    EXPECT_TRUE(back->isWhiteWidget(0));
    EXPECT_EQ(back->nibName(0), QString());
    EXPECT_EQ(back->scaleOfWidget(0), 0.0);
}
