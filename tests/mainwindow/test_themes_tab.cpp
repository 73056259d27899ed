// The themes tab: its lists, the cards' click rule, the full-screen previews
// (keys, pages, the save question, the wallpaper toggle going with the
// apply call) and the save form; the wallpaper service's cache copies and
// the desktop-picture setter's choice, commands and root picture.
#include "support/EventLog.h"
#include "engine/UserProfileService.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/SavePresetView.h"
#include "mainwindow/ThemePreviewWindow.h"
#include "mainwindow/ThemeView.h"
#include "mainwindow/ThemeViewModel.h"
#include "mainwindow/WallpaperService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopPictureSetter.h"
#include "platform/x11/RootBackground.h"
#include "support/ButtonPixels.h"
#include "support/EventLoop.h"
#include "support/FakeWallpaperService.h"
#include "support/FileDialogDriver.h"
#include "support/TestEnvironment.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"
#include "themes/ThemePictures.h"
#include "themes/UsersSkinManager.h"
#include "uikit/DarkControls.h"
#include "uikit/Localization.h"
#include "uikit/Switches.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

QImage picture(int w, int h, QColor color = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class ThemesTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        skins = std::make_unique<SkinManager>(&wallpapers, nullptr, nullptr, nullptr, dir.path());
        skins->userSkinManager()->waitUntilLoaded();
        QCoreApplication::processEvents();
        profile = std::make_unique<UserProfileService>(nullptr);
        AppWindowManager::LoginItemHooks hooks;
        hooks.setLoginItemEnabled = [](bool, QString *) { return true; };
        windows = std::make_unique<AppWindowManager>(profile.get(), nullptr, skins.get(), &wallpapers, hooks);
        model = std::make_unique<ThemeViewModel>(skins.get(), windows.get());
    }
    void TearDown() override
    {
        model.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTemporaryDir dir;
    FakeWallpaperService wallpapers;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windows;
    std::unique_ptr<ThemeViewModel> model;
};

TEST_F(ThemesTab, StoreListsTheBuiltInThemesWithTheFirstInFront)
{
    const auto list = model->skinsArray();
    ASSERT_EQ(list.size(), skins->skinStoreThemes().size());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first()->type(), 0u);
    // Past the end: an empty first theme, never a crash.
    EXPECT_EQ(model->themeForIndex(int(list.size()))->type(), 0u);
    model->setIsStoreTheme(false);
    EXPECT_EQ(model->countOFThemeOnPage(), 0);
}

TEST_F(ThemesTab, TabShowsCardsSwitchesListsAndSavesTheDesktop)
{
    ThemePictures::clearCache();
    ThemeView view;
    view.resize(880, 620);
    view.setViewModel(std::make_unique<ThemeViewModel>(skins.get(), windows.get()));
    view.show();
    EXPECT_EQ(view.cards().size(), skins->skinStoreThemes().size());
    EXPECT_TRUE(view.saveThemeButton()->isHidden());
    // The tab opens at once; the built-in themes' pictures come after it,
    // drawn a widget per turn of the event loop.
    for (ThemePreviewCollectionItem *card : view.cards()) {
        EXPECT_TRUE(card->shownPreview().isNull()) << card->info()->title().toStdString();
        EXPECT_TRUE(card->aditionalActionButton()->isHidden()); // built-in: no menu
    }
    const auto drawn = [&view] {
        const auto cards = view.cards();
        return std::all_of(cards.cbegin(), cards.cend(), [](auto *card) { return !card->shownPreview().isNull(); });
    };
    ASSERT_TRUE(TestEventLoop::waitUntil(drawn, 60000));

    view.segmentControl()->setSelectedSegment(1);
    view.didChangeSegmentControl();
    EXPECT_FALSE(view.saveThemeButton()->isHidden());
    EXPECT_TRUE(view.cards().isEmpty());
    EXPECT_FALSE(view.emptyView()->isHidden());

    // The form over the window: an empty name saves under the default name.
    EventLog log;
    view.saveCurrentTheme();
    EXPECT_EQ(log.events(QStringLiteral("skinStore.saveTheme")).size(), 1);
    SavePresetView *form = view.savePresetView();
    ASSERT_NE(form, nullptr);
    // The form covers the window and its buttons stay inside it.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->geometry(), view.rect());
    auto *saveButton = form->findChild<QPushButton *>(QStringLiteral("saveButton"));
    ASSERT_NE(saveButton, nullptr);
    EXPECT_LE(saveButton->geometry().bottom(), form->height()) << saveButton->geometry().bottom() << " " << form->height();
    form->titleField()->clear();
    form->saveTheme();
    ASSERT_EQ(view.cards().size(), 1);
    EXPECT_TRUE(view.emptyView()->isHidden());
    const auto saved = skins->customThemes();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first()->title().startsWith(qrlLocalized(QStringLiteral("Default Name")) + QStringLiteral(" - ")));
    EXPECT_FALSE(view.cards().first()->aditionalActionButton()->isHidden());

    // Editing renames; of three chosen files (one not a picture) the last picture stays.
    view.editTheme(saved.first());
    form = view.savePresetView();
    ASSERT_NE(form, nullptr);
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a.png")), b = files.filePath(QStringLiteral("b.png"));
    picture(40, 30, Qt::red).save(a);
    picture(50, 20, Qt::blue).save(b);
    QFile text(files.filePath(QStringLiteral("c.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    form->addImagesFromURL({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(text.fileName())});
    ASSERT_EQ(form->images().size(), 1);
    EXPECT_EQ(form->images().first().size(), QSize(50, 20));
    form->titleField()->setText(QStringLiteral("Renamed"));
    form->saveTheme();
    EXPECT_EQ(skins->customThemes().first()->title(), QStringLiteral("Renamed"));
    EXPECT_EQ(view.cards().first()->titleLabel()->text(), QStringLiteral("Renamed"));

    // Deleting needs no confirmation and logs after the deletion.
    view.deleteTheme(skins->customThemes().first());
    EXPECT_TRUE(skins->customThemes().isEmpty());
    EXPECT_TRUE(view.cards().isEmpty());
    EXPECT_EQ(log.events(QStringLiteral("skinStore.deleteTheme")).size(), 1);
}

// The form's "Add" where the desktop offers no dialog of its own: Qt's own
// dialog, over the dark main window, reads as it should and gives the form
// the picture typed into it.
TEST(SaveThemeForm, APictureChosenThroughQtsOwnDialogOverTheDarkWindow)
{
    QWidget window; // styled as the main window is
    window.setStyleSheet(DarkControls::styleSheet());
    window.resize(880, 620);
    auto *form = new SavePresetView(&window);
    form->setGeometry(window.rect());
    window.show();
    ASSERT_FALSE(form->addButton()->isHidden()); // no picture yet
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("Shot.png"));
    ASSERT_TRUE(picture(50, 20, Qt::blue).save(path));

    const FileDialogDriver::Choice choice = FileDialogDriver::choose(form->addButton(), path);
    EXPECT_GE(choice.text.contrast, 4.5) << choice.text.widget.toStdString();
    ASSERT_TRUE(choice.chosen);
    ASSERT_EQ(form->images().size(), 1);
    EXPECT_EQ(form->images().first().size(), QSize(50, 20));
    EXPECT_TRUE(form->addButton()->isHidden());
}

TEST(ThemeCard, AClickMovesLessThanThreePointsOnceAfterAPress)
{
    struct Case
    {
        QPointF down, up;
        int clicks;
        bool hadDown, click;
    } cases[] = {
        {{100, 100}, {102, 102}, 1, true, true},   // 2 points: a click
        {{100, 100}, {103, 100}, 1, true, false},  // 3 points in x: a drag
        {{100, 100}, {100, 97}, 1, true, false},   // 3 points in y
        {{100, 100}, {100, 100}, 2, true, false},  // a double click
        {{100, 100}, {100, 100}, 1, false, false}, // a release without a press
        {{0, 0}, {0, 0}, 1, true, false},          // no recorded press location
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThemePreviewCollectionItem::isClick(c.down, c.up, c.clicks, c.hadDown), c.click)
            << c.down.x() << "," << c.down.y() << " -> " << c.up.x() << "," << c.up.y() << " x" << c.clicks;
}

TEST_F(ThemesTab, BuiltInPreviewStepsPagesAndClosesWithEscape)
{
    const auto first = model->themeForIndex(0);
    model->openTheme(first, nullptr);
    auto *preview = qobject_cast<NewFullScreenThemePreviewWindow *>(model->previewWindow());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(preview->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(preview->targetWindowController(), nullptr);
    const int pages = int(std::dynamic_pointer_cast<OmbrelThemeInfo>(preview->currentTheme())->promoImages().size());
    ASSERT_GE(pages, 1);
    // The key receiver's right arrow walks the pages and stops at the last.
    for (int i = 0; i < pages + 1; ++i)
        preview->targetWindowController()->rightButton();
    EXPECT_EQ(preview->indexOfPreview(), pages - 1);
    if (pages > 1) {
        EXPECT_TRUE(preview->nextButton()->isHidden());
        EXPECT_FALSE(preview->prevButton()->isHidden());
    }
    // Light and dark: the other form from its first page.
    if (!preview->darkThemeButton()->isHidden()) {
        const auto before = preview->currentTheme();
        preview->setLightTheme();
        EXPECT_NE(preview->currentTheme(), before);
        EXPECT_EQ(preview->indexOfPreview(), 0);
    }
    // Opening another closes the first.
    QPointer<ThemePreviewWindowBase> old(preview);
    model->openTheme(model->themeForIndex(1), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!old || !old->isVisible());
    ThemePreviewWindowBase *second = model->previewWindow();
    ASSERT_NE(second, nullptr);
    second->targetWindowController()->escButton();
    EXPECT_EQ(model->previewWindow(), nullptr);
    EXPECT_TRUE(wallpapers.applied.isEmpty());
}

TEST_F(ThemesTab, BuiltInPreviewOpensOnTheFormItsCardShows)
{
    // Applying from the preview sets the form it shows: that must be the
    // card's, for every built-in theme.
    const auto list = model->skinsArray();
    ASSERT_FALSE(list.isEmpty());
    int twoForms = 0;
    for (const auto &card : list) {
        model->openTheme(card, nullptr);
        auto *preview = qobject_cast<NewFullScreenThemePreviewWindow *>(model->previewWindow());
        ASSERT_NE(preview, nullptr);
        const auto shown = std::dynamic_pointer_cast<OmbrelThemeInfo>(preview->currentTheme());
        const auto cardTheme = std::dynamic_pointer_cast<OmbrelThemeInfo>(card);
        ASSERT_TRUE(shown && cardTheme);
        EXPECT_EQ(shown->isDefaultWhite(), cardTheme->isDefaultWhite()) << card->title().toStdString();
        EXPECT_EQ(shown->type(), cardTheme->type()) << card->title().toStdString();
        twoForms += preview->darkThemeButton()->isHidden() ? 0 : 1;
        preview->targetWindowController()->escButton();
    }
    EXPECT_GT(twoForms, 0);
}

TEST_F(ThemesTab, ApplyAsksToSaveAChangedDesktopAndTheToggleTravelsWithTheCall)
{
    UserDefaults &d = UserDefaults::standard();
    // Unchanged desktop: applies at once, with the theme's wallpaper.
    model->openTheme(model->themeForIndex(0), nullptr);
    model->previewWindow()->applyButton()->click();
    EXPECT_EQ(model->previewWindow(), nullptr);
    ASSERT_EQ(wallpapers.applied.size(), 1);
    EXPECT_EQ(skins->currentTheme()->name(), model->themeForIndex(0)->title());

    // The toggle on: the theme applies, the desktop keeps its picture, and
    // the stored key is false again once the preview closed.
    model->openTheme(model->themeForIndex(1), nullptr);
    model->previewWindow()->wallpaperButton()->click();
    EXPECT_TRUE(d.boolForKey(QString::fromLatin1(WallpaperService::kUseUserWallpaperKey)));
    model->previewWindow()->applyButton()->click();
    EXPECT_EQ(wallpapers.applied.size(), 1);
    EXPECT_FALSE(d.boolForKey(QString::fromLatin1(WallpaperService::kUseUserWallpaperKey)));

    // A changed desktop: Cancel leaves the preview open; Save posts the save and applies.
    d.setBool(QStringLiteral("didSkinChange"), true);
    int saves = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("need_save_current_theme"), &context,
                                                    [&saves](const Notification &) { ++saves; });
    model->openTheme(model->themeForIndex(2), nullptr);
    ThemePreviewWindowBase *preview = model->previewWindow();
    auto answer = [preview](const QString &text) {
        auto *alert = preview->findChild<QMessageBox *>(QStringLiteral("saveAlert"));
        ASSERT_NE(alert, nullptr);
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        FAIL() << text.toStdString();
    };
    preview->applyButton()->click();
    {
        // The alert on the dark preview: dark, and its three buttons read as
        // enabled (white labels, not the dimmed ones).
        auto *alert = preview->findChild<QMessageBox *>(QStringLiteral("saveAlert"));
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(TestEventLoop::waitUntil([alert] { return alert->isVisible(); }));
        ASSERT_EQ(alert->buttons().size(), 3);
        for (QAbstractButton *button : alert->buttons())
            EXPECT_GT(buttonLabelLightness(button), 0.9) << button->text().toStdString();
    }
    answer(QStringLiteral("Cancel"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model->previewWindow(), preview);
    EXPECT_EQ(wallpapers.applied.size(), 1);
    preview->applyButton()->click();
    answer(QStringLiteral("Save"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(model->previewWindow(), nullptr);
    EXPECT_EQ(wallpapers.applied.size(), 2);
}

TEST_F(ThemesTab, UserPreviewWrapsAroundBothWays)
{
    skins->saveAsCurrentTheme({}, QStringLiteral("One"), {picture(10, 10)});
    skins->saveAsCurrentTheme({}, QStringLiteral("Two"), {picture(10, 10)});
    skins->saveAsCurrentTheme({}, QStringLiteral("Three"), {picture(10, 10)});
    model->setIsStoreTheme(false);
    const auto list = model->skinsArray();
    ASSERT_EQ(list.size(), 3);
    model->openTheme(list.first(), nullptr);
    auto *preview = qobject_cast<FullScreenThemePreviewWindow *>(model->previewWindow());
    ASSERT_NE(preview, nullptr);
    preview->didPress(1);
    EXPECT_EQ(preview->currentTheme(), list.last());
    preview->didPress(2);
    EXPECT_EQ(preview->currentTheme(), list.first());
    preview->didPress(2);
    EXPECT_EQ(preview->currentTheme(), list.at(1));
    preview->didPress(7); // not one of the three keys
    EXPECT_EQ(preview->currentTheme(), list.at(1));
    preview->didPress(0);
    EXPECT_EQ(model->previewWindow(), nullptr);
}

class RecordingSetter : public DesktopPictureSetter
{
public:
    void setPicture(const QString &file) override { files << file; }
    QStringList files;
};

TEST(WallpaperServiceCopies, NamedByTheirBytesAndAppliedTwice)
{
    TestEnvironment::resetUserDefaults();
    auto setter = std::make_shared<RecordingSetter>();
    DesktopPictureSetter::setInstance(setter);
    QTemporaryDir a, b;
    picture(20, 10, Qt::red).save(a.filePath(QStringLiteral("Sky.png")));
    picture(20, 10, Qt::blue).save(b.filePath(QStringLiteral("Sky.png")));
    UserDefaults::standard().setBool(QString::fromLatin1(WallpaperService::kUseUserWallpaperKey), true);
    WallpaperService service;
    // A key left by a crash with the toggle on stops nothing.
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QString::fromLatin1(WallpaperService::kUseUserWallpaperKey)));

    const QUrl red = service.copyWallpaper(QUrl::fromLocalFile(a.filePath(QStringLiteral("Sky.png"))));
    const QUrl blue = service.copyWallpaper(QUrl::fromLocalFile(b.filePath(QStringLiteral("Sky.png"))));
    EXPECT_NE(red, blue);
    EXPECT_EQ(QImage(blue.toLocalFile()).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(service.copyWallpaper(QUrl::fromLocalFile(a.filePath(QStringLiteral("Sky.png")))), red);
    // A bundle drawing becomes a PNG file.
    const QUrl drawn = service.copyWallpaper(QUrl(QStringLiteral("qrc:/images/wallpapers/BG_s1.svg")));
    EXPECT_TRUE(drawn.isLocalFile());
    EXPECT_FALSE(QImage(drawn.toLocalFile()).isNull());
    // A missing source is applied as it is (and fails in the setter, not here).
    const QUrl missing = QUrl::fromLocalFile(a.filePath(QStringLiteral("gone.jpg")));
    EXPECT_EQ(service.copyWallpaper(missing), missing);

    service.updateWallpaper(QUrl::fromLocalFile(b.filePath(QStringLiteral("Sky.png"))));
    EXPECT_EQ(setter->files, QStringList{blue.toLocalFile()});
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return setter->files.size() == 2; }));
    EXPECT_EQ(setter->files.last(), blue.toLocalFile());
    // The picture shown next is the one applied last.
    EXPECT_EQ(WallpaperService::desktopPicture(nullptr).pixelColor(0, 0), QColor(Qt::blue));
    // Snapshot names stay plain file names inside the cache.
    const QUrl named = WallpaperService::createWallpaperURL("x", QStringLiteral("../../evil"));
    EXPECT_EQ(QFileInfo(named.toLocalFile()).absolutePath(), QFileInfo(WallpaperService::cacheFolder()).absoluteFilePath());
    DesktopPictureSetter::setInstance(nullptr);
}

QImage noise(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    return image;
}

// The wallpapers cache on a small file system of its own: as root, a tmpfs
// mounted over the cache folder while the test runs (what the folder held
// shows again afterwards).
class SmallCacheVolume
{
public:
    explicit SmallCacheVolume(qint64 bytes)
        : m_folder(WallpaperService::cacheFolder())
    {
        const QByteArray options = "size=" + QByteArray::number((bytes + 4095) / 4096 * 4096);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData())
            == 0;
    }
    ~SmallCacheVolume()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    qint64 free() const { return QStorageInfo(m_folder).bytesAvailable(); }
    QStringList files() const { return QDir(m_folder).entryList(QDir::Files, QDir::Name); }
    bool write(const QString &name, qint64 bytes) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, '\x5a')) == bytes && file.flush();
    }
    // Another program's file, taking all but `leave` bytes.
    bool fillLeaving(const QString &name, qint64 leave) const { return write(name, std::max<qint64>(0, free() - leave)); }

private:
    QString m_folder;
    bool m_mounted = false;
};

// A cache with no room for a new copy: the copies the desktop no longer shows
// leave it, then the one it shows when its successor needs that room; with
// no room to make, the user hears that the wallpaper could not be set, and
// the desktop keeps its picture.
TEST(WallpaperServiceCopies, AFullCacheMakesRoomFromCopiesNoLongerShownElseTellsTheUser)
{
    TestEnvironment::resetUserDefaults();
    auto setter = std::make_shared<RecordingSetter>();
    DesktopPictureSetter::setInstance(setter);
    QTemporaryDir sources;
    const QString gold = sources.filePath(QStringLiteral("Gold.png"));
    const QString age = sources.filePath(QStringLiteral("Age.png"));
    ASSERT_TRUE(noise(200, 200, 1).save(gold));
    ASSERT_TRUE(noise(210, 210, 2).save(age));
    const QUrl drawing(QStringLiteral("qrc:/images/wallpapers/BG_s1.svg"));
    WallpaperService service;
    QStringList told;
    QObject::connect(&service, &WallpaperService::wallpaperNotSet, [&](const QString &message) { told << message; });
    // The sizes of the copies, made while the cache has room (the small
    // volume hides them).
    const auto copySize = [&](const QUrl &url) { return QFileInfo(service.copyWallpaper(url).toLocalFile()).size(); };
    const qint64 goldBytes = copySize(QUrl::fromLocalFile(gold));
    const qint64 ageBytes = copySize(QUrl::fromLocalFile(age));
    const qint64 drawingBytes = copySize(drawing);
    ASSERT_GT(goldBytes, 100 * 1024);
    ASSERT_GT(ageBytes, goldBytes);
    ASSERT_GT(drawingBytes, ageBytes + 96 * 1024);

    SmallCacheVolume volume(2 * goldBytes + 112 * 1024);
    if (!volume.mounted()) {
        DesktopPictureSetter::setInstance(nullptr);
        GTEST_SKIP() << "a tmpfs cannot be mounted here (it takes root)";
    }
    // Copies of earlier themes' pictures, and a catalogue picture, which is no copy.
    const QString staleA = QString(32, QLatin1Char('a')) + QStringLiteral(".png");
    const QString staleB = QString(32, QLatin1Char('b')) + QStringLiteral(".png");
    const QString catalogue = QStringLiteral("full_Sky.jpg");
    ASSERT_TRUE(volume.write(staleA, goldBytes));
    ASSERT_TRUE(volume.write(staleB, goldBytes));
    ASSERT_TRUE(volume.write(catalogue, 32 * 1024));
    ASSERT_LT(volume.free(), goldBytes);

    service.updateWallpaper(QUrl::fromLocalFile(gold));
    ASSERT_EQ(setter->files.size(), 1);
    const QString goldCopy = setter->files.last();
    EXPECT_EQ(QFileInfo(goldCopy).fileName().size(), 36);
    EXPECT_EQ(volume.files(), (QStringList{QFileInfo(goldCopy).fileName(), catalogue}));

    ASSERT_TRUE(volume.fillLeaving(QStringLiteral("other-1"), ageBytes - goldBytes + 80 * 1024));
    ASSERT_LT(volume.free(), ageBytes);
    service.updateWallpaper(QUrl::fromLocalFile(age));
    ASSERT_EQ(setter->files.size(), 2);
    const QString ageCopy = setter->files.last();
    EXPECT_NE(ageCopy, goldCopy);
    EXPECT_EQ(QImage(ageCopy).size(), QSize(210, 210));
    EXPECT_FALSE(QFileInfo::exists(goldCopy));
    EXPECT_TRUE(told.isEmpty());

    ASSERT_TRUE(volume.fillLeaving(QStringLiteral("other-2"), 0));
    service.updateWallpaper(drawing);
    EXPECT_EQ(setter->files.size(), 2);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("No space left on device"))) << told.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(ageCopy));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QString::fromLatin1(WallpaperService::kLastAppliedKey)), ageCopy);
    DesktopPictureSetter::setInstance(nullptr);
}

class GreenRoot : public RootBackground
{
public:
    bool hasPicture() override { return true; }
    QImage grab(const QRect &rect) override
    {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    }
};

TEST(WallpaperServiceCopies, TheDesktopPictureWithoutAFileIsTheRootPictureElseTheStandIn)
{
    TestEnvironment::resetUserDefaults();
    DesktopPictureSetter::setInstance(std::make_shared<RecordingSetter>());
    const QImage standIn = WallpaperService::desktopPicture(nullptr);
    EXPECT_FALSE(standIn.isNull()); // "Custom Preset"
    RootBackground::setInstance(std::make_shared<GreenRoot>());
    EXPECT_EQ(WallpaperService::desktopPicture(nullptr).pixelColor(5, 5), QColor(Qt::green));
    // Another program put its picture on the desktop after Quorlet set one:
    // what the desktop shows is saved, not what Quorlet set last.
    QTemporaryDir dir;
    picture(20, 10, Qt::blue).save(dir.filePath(QStringLiteral("applied.png")));
    UserDefaults::standard().setString(QString::fromLatin1(WallpaperService::kLastAppliedKey),
                                       dir.filePath(QStringLiteral("applied.png")));
    EXPECT_EQ(WallpaperService::desktopPicture(nullptr).pixelColor(5, 5), QColor(Qt::green));
    RootBackground::setInstance(nullptr);
    // A desktop that tells nothing: the picture set last.
    EXPECT_EQ(WallpaperService::desktopPicture(nullptr).pixelColor(5, 5), QColor(Qt::blue));
    DesktopPictureSetter::setInstance(nullptr);
}

TEST(DesktopPictureSetterChoice, ByTheDesktopElseTheRootWindow)
{
    using B = DesktopPictureSetter::Backend;
    const struct
    {
        const char *desktop;
        bool x11;
        B backend;
    } cases[] = {
        {"GNOME", true, B::GnomeSettings},      {"ubuntu:GNOME", false, B::GnomeSettings},
        {"Unity", true, B::GnomeSettings},      {"Budgie:GNOME", true, B::GnomeSettings},
        {"X-Cinnamon", true, B::CinnamonSettings}, {"MATE", true, B::MateSettings},
        {"KDE", false, B::Plasma},              {"XFCE", true, B::Xfce},
        {"", true, B::RootWindow},              {"openbox", true, B::RootWindow},
        {"", false, B::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopPictureSetter::choose(QString::fromLatin1(c.desktop), c.x11), c.backend) << c.desktop;
    // A running portal serves where no desktop of ours is named, before the root window.
    EXPECT_EQ(DesktopPictureSetter::choose(QStringLiteral("sway"), false, true), B::Portal);
    EXPECT_EQ(DesktopPictureSetter::choose(QStringLiteral("openbox"), true, true), B::Portal);
    EXPECT_EQ(DesktopPictureSetter::choose(QStringLiteral("GNOME"), true, true), B::GnomeSettings);

    const QString file = QStringLiteral("/tmp/a b/pic.png");
    const auto gnome = DesktopPictureSetter::settingsCommands(B::GnomeSettings, file, true);
    ASSERT_EQ(gnome.size(), 3);
    EXPECT_EQ(gnome.at(0), (QStringList{QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                        QStringLiteral("picture-uri"), QStringLiteral("file:///tmp/a%20b/pic.png")}));
    EXPECT_EQ(gnome.at(1).at(2), QStringLiteral("picture-uri-dark"));
    EXPECT_EQ(gnome.at(2).last(), QStringLiteral("zoom"));
    EXPECT_EQ(DesktopPictureSetter::settingsCommands(B::GnomeSettings, file, false).size(), 2);
    EXPECT_EQ(DesktopPictureSetter::settingsCommands(B::MateSettings, file, false).first().last(), file);
}

TEST(DesktopPictureSetterChoice, APlasmaScriptKeepsThePathAsData)
{
    const QString hostile = QStringLiteral("/tmp/x\"];print('owned');//\\.png");
    const QString script = DesktopPictureSetter::plasmaScript(hostile);
    // The path is one JSON string literal on the first line; parsed back it is the file's URL.
    const QString first = script.section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(first.startsWith(QStringLiteral("var picture = [")));
    const QString literal = first.mid(14, first.lastIndexOf(QStringLiteral("[0];")) - 14);
    const QJsonDocument parsed = QJsonDocument::fromJson(literal.toUtf8());
    ASSERT_TRUE(parsed.isArray()) << literal.toStdString();
    EXPECT_EQ(QUrl(parsed.array().at(0).toString()).toLocalFile(), hostile);
}

TEST(DesktopPictureSetterChoice, RootPictureFillsEachScreen)
{
    // A 200x100 picture, left half red, right half blue, on two screens side by side.
    QImage source(200, 100, QImage::Format_RGB32);
    source.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            source.setPixelColor(x, y, Qt::blue);
    const QImage root = DesktopPictureSetter::composeRoot(source, {QRect(0, 0, 400, 200), QRect(400, 0, 100, 200)},
                                                          QSize(500, 300));
    ASSERT_EQ(root.size(), QSize(500, 300));
    EXPECT_EQ(root.pixelColor(10, 100), QColor(Qt::red));   // first screen: the whole picture
    EXPECT_EQ(root.pixelColor(390, 100), QColor(Qt::blue));
    // The tall narrow screen crops the middle: both halves meet in its centre.
    EXPECT_EQ(root.pixelColor(420, 100), QColor(Qt::red));
    EXPECT_EQ(root.pixelColor(480, 100), QColor(Qt::blue));
    EXPECT_EQ(root.pixelColor(10, 250), QColor(Qt::black)); // outside every screen
}

} // namespace
