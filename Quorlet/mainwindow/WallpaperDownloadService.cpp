#include "mainwindow/WallpaperDownloadService.h"

#include "platform/KeyedArchive.h"
#include "platform/LocalFile.h"
#include "platform/Offline.h"
#include "platform/Queues.h"
#include "platform/URLSession.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <algorithm>

namespace {
// The catalogue is a list of names; a picture download may take a while.
constexpr qint64 kMaxCatalogueBytes = 4 * 1024 * 1024;
constexpr int kPictureDeadlineMs = 5 * 60 * 1000;

const QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Files go into the service's own folders without following a link that
// something else left there.
bool writeFile(const QString &root, const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!LocalFile::writeFile(root, path, bytes, &error)) {
        qWarning().noquote() << "[WALLPAPER]" << error;
        return false;
    }
    return true;
}

bool writePNG(const QImage &image, const QString &root, const QString &path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        qWarning().noquote() << "[WALLPAPER] cannot encode" << path;
        return false;
    }
    return writeFile(root, path, png);
}

// A picture file read at (at most) the given width, for thumbnails.
QImage readImage(const QString &file, int maxWidth = 0)
{
    LocalFile::ImageSize size;
    if (maxWidth > 0)
        size = {QSize(maxWidth, QWIDGETSIZE_MAX), Qt::KeepAspectRatio, true};
    return LocalFile::readImage(file, size);
}
} // namespace

WallpaperDownloadService::WallpaperDownloadService(const QString &cacheFolder, const QString &userFolder, QObject *parent)
    : QObject(parent)
    , m_cacheRoot(cacheFolder.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Quorlet")
                      : cacheFolder)
    , m_cacheFolder(cacheFolder.isEmpty() ? m_cacheRoot + QStringLiteral("/wallpapers") : cacheFolder)
    , m_userRoot(userFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) : userFolder)
    , m_userFolder(userFolder.isEmpty() ? m_userRoot + QStringLiteral("/Wallpapers") : userFolder)
    , m_decodeQueue(std::make_unique<SerialQueue>(QStringLiteral("wallpaper_catalogue_queue")))
    , m_workQueue(std::make_unique<SerialQueue>(QStringLiteral("save_wallpaper_queue")))
{
    loadUserWallpapers();
    moveSavedCatalogueOutOfSettings();
    fetchCatalogue(Consumer::StartUp);
}

WallpaperDownloadService::~WallpaperDownloadService()
{
    *m_alive = false;
}

QString WallpaperDownloadService::safeFileName(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    const QString name = path.section(QLatin1Char('/'), -1);
    if (!plain.match(name).hasMatch() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return {};
    return name;
}

std::optional<WallpaperList> WallpaperDownloadService::decodeCatalogue(QByteArrayView json)
{
    std::optional<WallpaperList> list = WallpaperList::fromJson(json);
    if (list)
        list = list->ordered();
    return list;
}

QUrl WallpaperDownloadService::assetBase() const
{
    const QString setting = UserDefaults::standard().stringForKey(key(kBaseURLKey)).trimmed();
    if (setting.isEmpty()) {
        static bool said = false;
        if (!said) {
            said = true;
            qInfo("[WALLPAPER] no catalogue address set under wallpapers_base_url: the catalogue is off");
        }
        return {};
    }
    QUrl base(setting);
    const bool https = base.scheme() == QLatin1String("https");
    const bool localHttp = base.scheme() == QLatin1String("http") && Offline::isLoopback(base);
    if (!base.isValid() || base.host().isEmpty() || !(https || localHttp))
        return {};
    base = Offline::allowed(base);
    if (!base.isValid())
        return {};
    QString path = base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path + QStringLiteral("/assets/wallpapers"));
    return base;
}

void WallpaperDownloadService::fetchCatalogue(Consumer consumer)
{
    const QUrl base = assetBase();
    if (!base.isValid())
        return;
    QUrl url = base;
    const bool test = UserDefaults::standard().boolForKey(key(kIsTestSkinKey));
    url.setPath(base.path() + (test ? QStringLiteral("/data-test.json") : QStringLiteral("/data.json")));
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    request.setAttribute(URLSession::MaxBodyBytesAttribute, kMaxCatalogueBytes);
    QPointer<WallpaperDownloadService> self(this);
    URLSession::shared().send(request, "GET", QByteArray(), [self, consumer](const URLResponse &response) {
        std::optional<QByteArray> body;
        if (response.received && response.status == 200)
            body = response.body;
        // The lists change on the main thread only.
        QMetaObject::invokeMethod(
            self.data(), [self, body, consumer]() {
                if (self)
                    self->handleCatalogue(body, consumer);
            },
            Qt::QueuedConnection);
    });
}

QString WallpaperDownloadService::savedCatalogueFile() const
{
    // A folder of its own: no picture's cache name can be this file.
    return m_cacheFolder + QStringLiteral("/catalogue/data.json");
}

void WallpaperDownloadService::moveSavedCatalogueOutOfSettings()
{
    // The last catalogue was kept in the settings once: a few megabytes held
    // in memory all day and written again with every other setting. It moves
    // to its file (unless one is there already, which is newer) and leaves the
    // settings only once the file holds it.
    const QString key = QString::fromLatin1(kSavedConfigKey);
    if (!UserDefaults::standard().contains(key))
        return;
    const QByteArray stored = UserDefaults::standard().dataForKey(key);
    const QString file = savedCatalogueFile();
    m_decodeQueue->async([this, stored, file, key]() {
        if (QFileInfo::exists(file) || stored.isEmpty() || writeFile(m_cacheRoot, file, stored))
            QMetaObject::invokeMethod(
                this, [key]() { UserDefaults::standard().removeObject(key); }, Qt::QueuedConnection);
    });
}

void WallpaperDownloadService::handleCatalogue(const std::optional<QByteArray> &body, Consumer consumer)
{
    if (!body) {
        catalogueDecoded(std::nullopt, consumer);
        return;
    }
    // A catalogue near its size bound lists tens of thousands of entries: it
    // is read and sorted on the service's own worker, which also keeps it as
    // it came once it decodes, and only the finished list comes back. The
    // worker stops before the service goes (the queue is its last member).
    const QString file = savedCatalogueFile();
    m_decodeQueue->async([this, json = *body, file, consumer]() {
        std::optional<WallpaperList> list = decodeCatalogue(json);
        if (list)
            writeFile(m_cacheRoot, file, json);
        QMetaObject::invokeMethod(
            this, [this, list = std::move(list), consumer]() { catalogueDecoded(list, consumer); }, Qt::QueuedConnection);
    });
}

void WallpaperDownloadService::catalogueDecoded(std::optional<WallpaperList> list, Consumer consumer)
{
    if (!list && !m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(5000);
        connect(m_timer, &QTimer::timeout, this, &WallpaperDownloadService::timerTick);
        m_timer->start();
        // The last catalogue that decoded shows meanwhile; still in the
        // settings when it could not be moved out of them.
        const QString file = savedCatalogueFile();
        const QByteArray unmoved = UserDefaults::standard().dataForKey(QString::fromLatin1(kSavedConfigKey));
        m_decodeQueue->async([this, file, unmoved, consumer]() {
            const std::optional<QByteArray> saved = LocalFile::read(file, kMaxCatalogueBytes);
            std::optional<WallpaperList> copy;
            if (saved && !saved->isEmpty())
                copy = decodeCatalogue(*saved);
            else if (!unmoved.isEmpty())
                copy = decodeCatalogue(unmoved);
            QMetaObject::invokeMethod(
                this, [this, copy = std::move(copy), consumer]() { useCatalogue(copy, consumer); }, Qt::QueuedConnection);
        });
        return;
    }
    useCatalogue(std::move(list), consumer);
}

void WallpaperDownloadService::useCatalogue(std::optional<WallpaperList> list, Consumer consumer)
{
    if (consumer == Consumer::Retry) {
        if (!list)
            return;
        delete m_timer;
        m_timer = nullptr;
    }
    if (!list && consumer == Consumer::StartUp && m_allWallpapers)
        return;
    setAllWallpapers(list);
    if (m_isDefaultWallpaper)
        m_wallpapers = list;
    Q_EMIT catalogueDidUpdate();
}

void WallpaperDownloadService::setAllWallpapers(std::optional<WallpaperList> list)
{
    // The newest entry is the reference of every "new" mark: found once per
    // catalogue, not once per item shown.
    m_newestAddDate = list ? list->newestAddDate() : 0;
    m_allWallpapers = std::move(list);
}

void WallpaperDownloadService::timerTick()
{
    fetchCatalogue(Consumer::Retry);
}

QString WallpaperDownloadService::getNameWithIndex(int index) const
{
    return m_wallpapers && index >= 0 && index < m_wallpapers->size() ? m_wallpapers->name(index) : QString();
}

QString WallpaperDownloadService::getCategoryWithIndex(int index) const
{
    return m_wallpapers && index >= 0 && index < m_wallpapers->size() ? m_wallpapers->category(index) : QString();
}

QString WallpaperDownloadService::getPreviewPathWithIndex(int index) const
{
    return m_wallpapers && index >= 0 && index < m_wallpapers->size() ? m_wallpapers->preview(index) : QString();
}

QString WallpaperDownloadService::localFile(const QString &path, bool user) const
{
    const QString name = safeFileName(path);
    if (name.isEmpty())
        return {};
    if (user)
        return m_userFolder + QLatin1Char('/') + name;
    // The catalogue's folders stay in the cache name: a preview and its full
    // picture may share a file name in two folders.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (safeFileName(part).isEmpty())
            return {};
    return m_cacheFolder + QLatin1Char('/') + parts.join(QLatin1Char('_'));
}

QImage WallpaperDownloadService::getExistiongPreviewImageWithIndex(int index) const
{
    if (!m_wallpapers || index < 0 || index >= m_wallpapers->size())
        return {};
    const QString file = localFile(m_wallpapers->preview(index), !m_isDefaultWallpaper);
    return !file.isEmpty() && QFileInfo::exists(file) ? readImage(file, 800) : QImage();
}

void WallpaperDownloadService::getPreviewImageWithIndex(int index, std::function<void(const QImage &)> completion,
                                                        QSize fill)
{
    if (!m_wallpapers || index < 0 || index >= m_wallpapers->size()) {
        completion(QImage());
        return;
    }
    imageForPath(m_wallpapers->preview(index), !m_isDefaultWallpaper, false, [completion, fill](const QString &file) {
        if (file.isEmpty()) {
            completion(QImage());
            return;
        }
        // Thumbnails are decoded at their size, on the picture threads: the
        // decoder scales while it reads, so no larger copy is ever made.
        auto alive = std::make_shared<std::function<void(const QImage &)>>(completion);
        PictureQueue::async([file, alive, fill]() {
            const QImage image = fill.isValid()
                ? LocalFile::readImage(file, {fill, Qt::KeepAspectRatioByExpanding, true})
                : readImage(file, 800);
            QMetaObject::invokeMethod(qApp, [alive, image]() { (*alive)(image); }, Qt::QueuedConnection);
        });
    });
}

void WallpaperDownloadService::getOriginalImageWithIndex(int index, std::function<void(const QImage &)> completion)
{
    if (!m_wallpapers || index < 0 || index >= m_wallpapers->size()) {
        completion(QImage());
        return;
    }
    imageForPath(m_wallpapers->originalImage(index), !m_isDefaultWallpaper, true,
                 [completion](const QString &file) { completion(file.isEmpty() ? QImage() : readImage(file)); });
}

void WallpaperDownloadService::getURLOriginalImageWithIndex(int index, std::function<void(const QUrl &)> completion)
{
    if (!m_wallpapers || index < 0 || index >= m_wallpapers->size()) {
        completion(QUrl());
        return;
    }
    imageForPath(m_wallpapers->originalImage(index), !m_isDefaultWallpaper, true, [completion](const QString &file) {
        completion(!file.isEmpty() && LocalFile::pictureFileSize(file).isValid() ? QUrl::fromLocalFile(file) : QUrl());
    });
}

void WallpaperDownloadService::imageForPath(const QString &path, bool user, bool full,
                                            std::function<void(const QString &)> done)
{
    const QString file = localFile(path, user);
    if (file.isEmpty()) {
        qWarning().noquote() << "[WALLPAPER] refused the file name of" << path;
        done(QString());
        return;
    }
    if (QFileInfo::exists(file)) {
        done(file);
        return;
    }
    if (user) {
        done(QString());
        return;
    }
    const QString name = QFileInfo(file).fileName();
    // One download per file: a second request waits for the first one's answer.
    m_waiting[name].append(std::move(done));
    if (full) {
        m_fullDownloads.insert(name);
        // The full picture asked for last is the one whose bytes are shown.
        m_reportingDownload = name;
    }
    if (m_incompleatedTasks.contains(name))
        return;
    const QUrl base = assetBase();
    if (!base.isValid()) {
        finishDownload(name, QString());
        return;
    }
    QUrl url = base;
    url.setPath(base.path() + path);
    m_incompleatedTasks.insert(name);
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    // Full-size pictures: as large as a picture file the app reads at all,
    // and time enough for one over a slow line.
    request.setAttribute(URLSession::MaxBodyBytesAttribute, LocalFile::kMaxPictureBytes);
    request.setAttribute(URLSession::DeadlineAttribute, kPictureDeadlineMs);
    QPointer<WallpaperDownloadService> self(this);
    URLSession::Progress progress;
    if (full) {
        // Whole steps of the announced length only: a few dozen reports reach
        // the main thread, not one for every packet. Without a length nothing
        // can be told before the end.
        auto step = std::make_shared<int>(0); // on the session's thread only
        progress = [self, name, step](qint64 received, qint64 total) {
            if (total <= 0)
                return;
            const int now = int(std::clamp<qint64>(received * kProgressSteps / total, 0, kProgressSteps));
            if (now == *step)
                return;
            *step = now;
            QMetaObject::invokeMethod(
                self.data(), [self, name, now]() {
                    if (self)
                        self->reportProgress(name, double(now) / kProgressSteps);
                },
                Qt::QueuedConnection);
        };
    }
    URLSession::shared().send(request, "GET", QByteArray(), [self, root = m_cacheRoot, name, file](const URLResponse &response) {
        // Checked and written here, off the main thread; the lists stay on it.
        // This is the session's only thread, which every service's requests
        // go through: the picture's header is checked here, its pixels are
        // decoded later by whoever shows it, at the size shown.
        QString written;
        if (response.received && response.status == 200 && !response.body.isEmpty()) {
            if (LocalFile::pictureSize(response.body).isValid()) {
                if (QFileInfo::exists(file) || writeFile(root, file, response.body))
                    written = file;
            } else {
                qWarning().noquote() << "[WALLPAPER] not a picture:" << name;
            }
        }
        QMetaObject::invokeMethod(
            self.data(), [self, name, written]() {
                if (!self)
                    return;
                self->reportProgress(name, 1.0);
                if (self->m_reportingDownload == name)
                    self->m_reportingDownload.clear();
                self->finishDownload(name, written);
            },
            Qt::QueuedConnection);
    }, progress);
}

void WallpaperDownloadService::reportProgress(const QString &name, double fraction)
{
    if (m_delegate && name == m_reportingDownload)
        m_delegate->updateProgressValueWithProgress(fraction);
}

void WallpaperDownloadService::finishDownload(const QString &name, const QString &file)
{
    m_incompleatedTasks.remove(name);
    m_fullDownloads.remove(name);
    const auto completions = m_waiting.take(name);
    for (const auto &completion : completions)
        completion(file);
}

void WallpaperDownloadService::cancelDownload()
{
    for (const QString &name : std::as_const(m_fullDownloads))
        m_waiting.remove(name);
    m_fullDownloads.clear();
    // A download left running tells the ring of the next preview nothing.
    m_reportingDownload.clear();
}

bool WallpaperDownloadService::isNewWithIndex(int index) const
{
    if (!m_isDefaultWallpaper || !m_allWallpapers || m_allWallpapers->isEmpty() || !m_wallpapers || index < 0
        || index >= m_wallpapers->size())
        return false;
    return m_wallpapers->addDate(index) / 1000 > m_newestAddDate / 1000 - kNewInterval;
}

QStringList WallpaperDownloadService::getAllCategory() const
{
    QStringList categories;
    if (!m_wallpapers)
        return categories;
    categories = m_wallpapers->categories();
    std::sort(categories.begin(), categories.end());
    if (categories.removeAll(QStringLiteral("Other")))
        categories << QStringLiteral("Other");
    return categories;
}

void WallpaperDownloadService::sortWallpaperWithCategory(const QString &category)
{
    if (category.isEmpty()) {
        m_wallpapers = m_allWallpapers;
        return;
    }
    if (!m_allWallpapers) {
        m_wallpapers.reset();
        return;
    }
    m_wallpapers = m_allWallpapers->withCategory(category).ordered();
}

void WallpaperDownloadService::changeWallpaperArrayWithIsDefaultWallpaper(bool isDefault)
{
    m_isDefaultWallpaper = isDefault;
    if (isDefault)
        m_wallpapers = m_allWallpapers;
    else
        m_wallpapers = WallpaperList(m_savedWallpaper);
}

void WallpaperDownloadService::saveWallpaperWithImage(const QImage &image, const QString &name, SaveCompletion done)
{
    storeUserWallpaper([image]() { return image; }, name, std::move(done));
}

void WallpaperDownloadService::saveWallpaperWithUrl(const QUrl &url, const QString &name, SaveCompletion done)
{
    const QString file = url.isLocalFile() ? url.toLocalFile() : QString();
    storeUserWallpaper([file]() { return file.isEmpty() ? QImage() : readImage(file); }, name, std::move(done));
}

void WallpaperDownloadService::storeUserWallpaper(std::function<QImage()> picture, const QString &name,
                                                  SaveCompletion done)
{
    // The files take the name only when it is a plain file name (the saved
    // desktop's name holds spaces and colons); else a new unique one.
    const QString stem = safeFileName(name + QStringLiteral(".png")).isEmpty()
        ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        : name;
    const QString original = QLatin1Char('/') + stem + QStringLiteral(".png");
    const QString preview = QLatin1Char('/') + stem + QStringLiteral("_preview.png");
    const QString originalFile = localFile(original, true);
    const QString previewFile = localFile(preview, true);
    // Decoding a photo, scaling it and encoding it twice as PNG takes
    // seconds for a 4K picture: all of it runs on the worker, and the window
    // goes on answering meanwhile. One worker keeps the order the user chose.
    m_workQueue->async([this, picture = std::move(picture), root = m_userRoot, folder = m_userFolder, name, original,
                        preview, originalFile, previewFile, done = std::move(done)]() {
        const QImage image = picture();
        SaveResult result = SaveResult::Saved;
        if (image.isNull()) {
            result = SaveResult::NotAPicture;
        } else {
            QString error;
            if (!LocalFile::makeFolder(root, folder, &error))
                qWarning().noquote() << "[WALLPAPER]" << error;
            const QImage small = image.scaled(800, std::max(1, int(800.0 * image.height() / image.width())),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // A picture listed without its files would show as a spinner for
            // good: when either write fails (a full disk), neither stays.
            if (!writePNG(small, root, previewFile) || !writePNG(image, root, originalFile)) {
                LocalFile::removeFile(root, previewFile);
                LocalFile::removeFile(root, originalFile);
                result = SaveResult::NotWritten;
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, result, name, original, preview, done]() {
                if (result == SaveResult::Saved) {
                    m_savedWallpaper.append(
                        {name, original, preview, QString(), double(QDateTime::currentSecsSinceEpoch())});
                    saveUserWallpapers();
                }
                if (done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void WallpaperDownloadService::deleteWallpaperWithIndex(int index)
{
    if (index < 0 || index >= m_savedWallpaper.size())
        return;
    const WallpaperElement element = m_savedWallpaper.takeAt(index);
    for (const QString &path : {element.originalImage, element.preview}) {
        const QString file = localFile(path, true);
        if (!file.isEmpty())
            LocalFile::removeFile(m_userRoot, file);
    }
    saveUserWallpapers();
}

void WallpaperDownloadService::saveUserWallpapers()
{
    QList<KeyedArchiver> records;
    for (const auto &w : m_savedWallpaper) {
        KeyedArchiver record;
        record.encodeString("name", w.name);
        record.encodeString("originalImage", w.originalImage);
        record.encodeString("preview", w.preview);
        record.encodeString("category", w.category);
        record.encodeDouble("addDate", w.addDate);
        records << record;
    }
    KeyedArchiver archive;
    archive.encodeRecords("wallpapers", records);
    UserDefaults::standard().setData(key(kSavedUserKey), archive.encodedData());
    if (!m_isDefaultWallpaper)
        m_wallpapers = WallpaperList(m_savedWallpaper);
}

void WallpaperDownloadService::loadUserWallpapers()
{
    const QByteArray data = UserDefaults::standard().dataForKey(key(kSavedUserKey));
    if (data.isEmpty())
        return;
    const auto archive = KeyedUnarchiver::fromData(data);
    const auto records = archive ? archive->decodeRecords("wallpapers") : std::nullopt;
    if (!records) {
        // Kept aside before anything new is written over it; the list starts empty.
        qWarning("[WALLPAPER] the stored list of own wallpapers does not decode: kept aside, starting empty");
        UserDefaults::standard().keepData(key(kSavedUserKey) + QStringLiteral(".undecodable"), data,
                                          QStringLiteral("your saved wallpapers"));
        return;
    }
    for (const KeyedUnarchiver &r : *records) {
        const auto name = r.decodeString("name"), original = r.decodeString("originalImage"),
                   preview = r.decodeString("preview"), category = r.decodeString("category");
        const auto date = r.decodeDouble("addDate");
        if (!name || !original || !preview || !category || !date) {
            qWarning("[WALLPAPER] an own wallpaper record lacks a field: skipped");
            continue;
        }
        m_savedWallpaper.append({*name, *original, *preview, *category, *date});
    }
}
