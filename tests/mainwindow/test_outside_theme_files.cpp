// Themes whose files name what they should not: a title that is markup, a
// wallpaper that is an endless device or a FIFO. The themes load, their titles
// show as typed, and no wallpaper is read from such a path, shown or applied,
// nor does anything wait on it.
#include "engine/UserProfileService.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/ThemePreviewWindow.h"
#include "mainwindow/ThemeView.h"
#include "mainwindow/ThemeViewModel.h"
#include "mainwindow/WallpaperService.h"
#include "platform/Queues.h"
#include "platform/desktop/DesktopPictureSetter.h"
#include "support/EventLoop.h"
#include "support/FakeWallpaperService.h"
#include "support/TestEnvironment.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"
#include "themes/UsersSkinManager.h"
#include "uikit/Switches.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The title the fixture's theme carries, as typed in its file.
const QString kMarkupTitle = QStringLiteral("<img src=\"/dev/zero\"><h1>Heading</h1><a href=\"x\">link</a>");

// A reader blocked on the FIFO is let go by opening its other end, so that a
// failing test still ends.
void releaseReaders(const QString &fifo)
{
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

class RecordingSetter : public DesktopPictureSetter
{
public:
    void setPicture(const QString &file) override { files << file; }
    QStringList files;
};

class OutsideThemeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        fifo = other.filePath(QStringLiteral("wallpaper.png"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The fixture: a saved theme titled with markup whose wallpaper is /dev/zero.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORLET_FIXTURES_DIR "/themes/markup_title_dev_zero.qSkin"),
                                dir.filePath(QStringLiteral("markup.qSkin"))));
        // The same kind of file naming a FIFO (made here: its path is this run's).
        QImage preview(16, 10, QImage::Format_ARGB32_Premultiplied);
        preview.fill(Qt::blue);
        OmbrelUsersSkins fifoTheme(QStringLiteral("FIFO wallpaper"), {}, QUrl::fromLocalFile(fifo), preview);
        QFile file(dir.filePath(QStringLiteral("fifo.qSkin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fifoTheme.archived());
        file.close();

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
        releaseReaders(fifo);
        model.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::shared_ptr<OMSkinItem> theme(const QString &title) const
    {
        for (const auto &t : skins->customThemes())
            if (t->title() == title)
                return t;
        return nullptr;
    }
    // Waits for the cards' wallpaper reads; false when one is still blocked.
    bool readsEnd()
    {
        const bool done = TestEventLoop::waitUntil([] { return PictureQueue::waitForDone(0); }, 10000);
        if (!done) {
            releaseReaders(fifo);
            PictureQueue::waitForDone(-1);
        }
        QCoreApplication::processEvents();
        return done;
    }

    QTemporaryDir dir, other;
    QString fifo;
    FakeWallpaperService wallpapers;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windows;
    std::unique_ptr<ThemeViewModel> model;
};

} // namespace

TEST_F(OutsideThemeFiles, TheThemesLoadAndTheirCardsShowTheTitleAsTypedWithoutAWallpaper)
{
    ASSERT_EQ(skins->customThemes().size(), 2);
    const auto markup = theme(kMarkupTitle);
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(markup->wallpaperURL(), QUrl::fromLocalFile(QStringLiteral("/dev/zero")));

    ThemeView view;
    view.resize(880, 620);
    view.setViewModel(std::make_unique<ThemeViewModel>(skins.get(), windows.get()));
    view.show();
    view.segmentControl()->setSelectedSegment(1);
    view.didChangeSegmentControl();
    ASSERT_EQ(view.cards().size(), 2);
    EXPECT_TRUE(readsEnd());
    for (ThemePreviewCollectionItem *card : view.cards()) {
        const QString title = card->info()->title();
        EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText) << title.toStdString();
        EXPECT_EQ(card->titleLabel()->text(), title);
        EXPECT_FALSE(card->grab().isNull()); // drawn, the title included
        EXPECT_TRUE(card->shownDesktopImage().isNull()) << title.toStdString();
    }
}

TEST_F(OutsideThemeFiles, ThePreviewShowsTheTitleAsTypedAndNoWallpaper)
{
    model->setIsStoreTheme(false);
    for (const QString &title : {kMarkupTitle, QStringLiteral("FIFO wallpaper")}) {
        const auto shown = theme(title);
        ASSERT_NE(shown, nullptr) << title.toStdString();
        // The full-screen preview reads the wallpaper as it opens, on the picture threads.
        model->openTheme(shown, nullptr);
        auto *preview = qobject_cast<FullScreenThemePreviewWindow *>(model->previewWindow());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(preview->titleLabel()->text(), title);
        EXPECT_FALSE(preview->grab().isNull());
        EXPECT_TRUE(themeWallpaperImage(shown->wallpaperURL(), QSize(320, 200)).isNull());
        preview->didPress(0);
        EXPECT_EQ(model->previewWindow(), nullptr);
    }
}

TEST_F(OutsideThemeFiles, ApplyingSuchAWallpaperChangesNoDesktop)
{
    auto setter = std::make_shared<RecordingSetter>();
    DesktopPictureSetter::setInstance(setter);
    WallpaperService service;
    for (const QString &path : {QStringLiteral("/dev/zero"), fifo, other.path()}) {
        EXPECT_EQ(service.copyWallpaper(QUrl::fromLocalFile(path)), QUrl()) << path.toStdString();
        service.updateWallpaper(QUrl::fromLocalFile(path));
    }
    TestEventLoop::spin(300); // past the second pass
    EXPECT_TRUE(setter->files.isEmpty()) << setter->files.join(QLatin1Char(' ')).toStdString();
    DesktopPictureSetter::setInstance(nullptr);
}
