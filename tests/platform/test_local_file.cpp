// Files named by outside data: only regular files within their bound are
// read, nothing blocks, and pictures are decoded within an allocation bound.
#include "platform/KeyedArchive.h"
#include "platform/LocalFile.h"
#include "support/HostilePictures.h"

#include <QBuffer>
#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs f on another thread and answers whether it returned within the bound;
// a FIFO read that blocks is released by opening the FIFO's other end, so
// that a failing test ends.
template<typename F>
bool returnsPromptly(F f, const QString &fifoToRelease = QString())
{
    auto future = std::async(std::launch::async, f);
    if (future.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    if (!fifoToRelease.isEmpty()) {
        const int fd = ::open(QFile::encodeName(fifoToRelease).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    future.wait();
    return false;
}

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class LocalFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fifo = dir.filePath(QStringLiteral("wallpaper.png"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        small = dir.filePath(QStringLiteral("small.png"));
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(8, 4));
        f.close();
        big = dir.filePath(QStringLiteral("big.bin"));
        QFile b(big);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write(QByteArray(4096, 'x'));
    }
    QTemporaryDir dir;
    QString fifo, small, big;
};

} // namespace

TEST_F(LocalFileTest, OnlyRegularFilesWithinTheBoundAreRead)
{
    struct Case
    {
        const char *what;
        QString path;
        qint64 maxBytes;
    };
    const Case refused[] = {
        {"FIFO", fifo, 1 << 20},
        {"endless device", QStringLiteral("/dev/zero"), 1 << 20},
        {"directory", dir.path(), 1 << 20},
        {"too big", big, 4095},
        {"missing", dir.filePath(QStringLiteral("gone.png")), 1 << 20},
        {"empty path", QString(), 1 << 20},
    };
    for (const Case &c : refused) {
        std::optional<QByteArray> bytes = QByteArray("unset");
        QString error;
        EXPECT_TRUE(returnsPromptly([&] { bytes = LocalFile::read(c.path, c.maxBytes, &error); }, fifo)) << c.what;
        EXPECT_FALSE(bytes.has_value()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        bool regular = true;
        EXPECT_TRUE(returnsPromptly([&] { regular = LocalFile::isRegularFile(c.path, c.maxBytes); }, fifo)) << c.what;
        EXPECT_FALSE(regular) << c.what;
        QImage image(1, 1, QImage::Format_RGB32);
        EXPECT_TRUE(returnsPromptly([&] { image = LocalFile::readImage(c.path); }, fifo)) << c.what;
        EXPECT_TRUE(image.isNull()) << c.what;
    }

    // Exactly at the bound is within it; a symbolic link to a regular file is that file.
    const auto whole = LocalFile::read(big, 4096);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), 4096);
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(small, link));
    EXPECT_TRUE(LocalFile::isRegularFile(link, 1 << 20));
    EXPECT_EQ(LocalFile::readImage(link).size(), QSize(8, 4));
    // A link to the FIFO is the FIFO.
    const QString fifoLink = dir.filePath(QStringLiteral("fifo-link.png"));
    ASSERT_TRUE(QFile::link(fifo, fifoLink));
    std::optional<QByteArray> viaLink;
    EXPECT_TRUE(returnsPromptly([&] { viaLink = LocalFile::read(fifoLink, 1 << 20); }, fifo));
    EXPECT_FALSE(viaLink.has_value());
}

TEST(LocalFileImages, DecodedWithinTheAllocationBoundAndScaledOnRequest)
{
    const QByteArray bytes = png(400, 200);
    EXPECT_EQ(LocalFile::decodeImage(bytes).size(), QSize(400, 200));
    // 400 x 200 x 4 bytes is over a bound of 100 000 bytes.
    EXPECT_TRUE(LocalFile::decodeImage(bytes, {}, 100000).isNull());
    EXPECT_EQ(LocalFile::decodeImage(bytes, {}, 400 * 200 * 4).size(), QSize(400, 200));
    EXPECT_TRUE(LocalFile::decodeImage(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(LocalFile::decodeImage(QByteArray()).isNull());

    struct Case
    {
        LocalFile::ImageSize size;
        QSize expected;
    };
    const Case cases[] = {
        {{QSize(100, 100), Qt::KeepAspectRatio, false}, QSize(100, 50)},
        {{QSize(100, 100), Qt::KeepAspectRatioByExpanding, false}, QSize(200, 100)},
        {{QSize(800, 800), Qt::KeepAspectRatio, false}, QSize(800, 400)},
        {{QSize(800, 800), Qt::KeepAspectRatio, true}, QSize(400, 200)}, // never made larger
        {{QSize(100, 1000), Qt::KeepAspectRatio, true}, QSize(100, 50)},
        // Filling a box the picture passes on one side only would make it larger.
        {{QSize(300, 300), Qt::KeepAspectRatioByExpanding, true}, QSize(400, 200)},
        {{QSize(100, 40), Qt::KeepAspectRatioByExpanding, true}, QSize(100, 50)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalFile::decodeImage(bytes, c.size).size(), c.expected) << c.size.box.width() << "x"
                                                                            << c.size.box.height();
}

// Pictures named by outside data: drawings are refused (a 14 KB fan-out of
// <use> takes hours to draw), raster pictures are read at the size shown.
TEST(LocalFileImages, DrawingsFromOutsideAreRefusedWithoutDrawing)
{
    const QByteArray svg = HostilePictures::fanOutSvg();
    ASSERT_LT(svg.size(), 16 * 1024);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wallpaper.png")); // the name claims a picture
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    QImage decoded, read, scaled;
    QSize size, fileSize;
    EXPECT_TRUE(HostilePictures::returnsOrEnds("LocalFile", [&] {
        decoded = LocalFile::decodeImage(svg);
        scaled = LocalFile::decodeImage(svg, {QSize(64, 64)});
        read = LocalFile::readImage(file, {QSize(480, 300), Qt::KeepAspectRatioByExpanding});
        size = LocalFile::pictureSize(svg);
        fileSize = LocalFile::pictureFileSize(file);
    }));
    EXPECT_TRUE(decoded.isNull());
    EXPECT_TRUE(scaled.isNull());
    EXPECT_TRUE(read.isNull());
    EXPECT_FALSE(size.isValid());
    EXPECT_FALSE(fileSize.isValid());
    // Compressed drawings too.
    EXPECT_TRUE(LocalFile::decodeImage(qCompress(svg)).isNull());

    // A record's picture goes through the same reader.
    QCborMap map;
    map.insert(QStringLiteral("image"), svg);
    EXPECT_FALSE(KeyedUnarchiver(map).decodeImage("image").has_value());
}

TEST(LocalFileImages, AHugePictureIsReadAtTheSizeShown)
{
    const QByteArray bytes = HostilePictures::png(8000, 4000);
    EXPECT_EQ(LocalFile::pictureSize(bytes), QSize(8000, 4000)); // the header only
    struct Case
    {
        LocalFile::ImageSize size;
        QSize expected;
    };
    const Case cases[] = {
        {{QSize(480, 300), Qt::KeepAspectRatioByExpanding}, QSize(600, 300)}, // a theme card
        {{QSize(800, 1 << 20), Qt::KeepAspectRatio, true}, QSize(800, 400)}, // a catalogue thumbnail
        {{QSize(512, 512), Qt::KeepAspectRatio, true}, QSize(512, 256)}, // a cover
    };
    for (const Case &c : cases) {
        const QImage image = LocalFile::decodeImage(bytes, c.size);
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
    }
    QCborMap map;
    map.insert(QStringLiteral("image"), bytes);
    const auto kept = KeyedUnarchiver(map).decodeImage("image", 8192LL * 8192, {QSize(1920, 1200), Qt::KeepAspectRatio, true});
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->size(), QSize(1920, 960));
}

// Writes in the app's own folders: a link that something else left there is
// never followed, and nothing outside the folder changes.
class OwnFolderWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("root"));
        outside = dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/cache")));
        ASSERT_TRUE(QDir().mkpath(outside));
        victim = outside + QStringLiteral("/victim");
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // What lies outside: every name there and the victim's bytes.
    QString outsideState() const
    {
        return QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                   .join(QLatin1Char(','))
            + QLatin1Char('|') + QString::fromUtf8(contents(victim));
    }
    QTemporaryDir dir;
    QString root, outside, victim;
};

TEST_F(OwnFolderWrites, ALinkOnTheWayIsLeftAsItIsAndNothingOutsideChanges)
{
    struct Case
    {
        const char *what;
        QString link;   // where the link is planted
        QString target; // what it points to
        QString file;   // the file written
    };
    const Case cases[] = {
        {"a link to a file elsewhere at the name", root + "/cache/data.json", victim, root + "/cache/data.json"},
        {"a dangling link at the name", root + "/cache/p.jpg", outside + "/created.jpg", root + "/cache/p.jpg"},
        {"a linked folder on the way", root + "/cache/catalogue", outside, root + "/cache/catalogue/data.json"},
        {"a dangling link where a folder is made", root + "/cache/new", outside + "/made", root + "/cache/new/x.png"},
    };
    const QString before = outsideState();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(c.link).constData()), 0);
        QString error;
        EXPECT_FALSE(LocalFile::writeFile(root, c.file, "ours", &error));
        EXPECT_TRUE(error.contains(c.link + QStringLiteral(" is a link"))) << error.toStdString();
        if (c.file != c.link) {
            const QString folder = QFileInfo(c.file).absolutePath();
            EXPECT_FALSE(LocalFile::makeFolder(root, folder + QStringLiteral("/deeper")));
            EXPECT_FALSE(LocalFile::removeFile(root, c.file));
        }
        EXPECT_FALSE(LocalFile::hasNoLinks(root, c.file));
        EXPECT_EQ(QFileInfo(c.link).symLinkTarget(), QFileInfo(c.target).absoluteFilePath());
        EXPECT_EQ(outsideState(), before);
        ASSERT_TRUE(QFile::remove(c.link));
    }
    // The link itself at one of the app's names may go; its target stays.
    const QString link = root + QStringLiteral("/cache/running");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_TRUE(LocalFile::removeFile(root, link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(outsideState(), before);
}

TEST_F(OwnFolderWrites, AFileIsReplacedWholeWithItsModeAndNothingLeftBeside)
{
    const QString file = root + QStringLiteral("/a/b/f.json");
    ASSERT_TRUE(LocalFile::writeFile(root, file, "one"));
    EXPECT_EQ(contents(file), "one");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    // A file that was there keeps its mode; a mode asked for is set.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(LocalFile::writeFile(root, file, "two"));
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_TRUE(LocalFile::writeFile(root, file, "three", nullptr, 0600));
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(contents(file), "three");
    EXPECT_EQ(QDir(root + QStringLiteral("/a/b")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("f.json")});

    // Nothing but a file below the root is written or removed.
    for (const QString &elsewhere : {root + QStringLiteral("/../outside/victim"), victim, root, QStringLiteral("a/b")}) {
        EXPECT_FALSE(LocalFile::writeFile(root, elsewhere, "ours")) << elsewhere.toStdString();
        EXPECT_FALSE(LocalFile::removeFile(root, elsewhere)) << elsewhere.toStdString();
    }
    EXPECT_EQ(contents(victim), "theirs");
    // A folder at the name is no file to replace.
    EXPECT_FALSE(LocalFile::writeFile(root, root + QStringLiteral("/a/b"), "ours"));
    EXPECT_TRUE(LocalFile::removeFile(root, file));
    EXPECT_TRUE(LocalFile::removeFile(root, file)) << "nothing there is fine";
    EXPECT_TRUE(LocalFile::hasNoLinks(root, root + QStringLiteral("/not/there/yet.sqlite")));
}
