#pragma once

#include "mainwindow/WallpaperList.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class SerialQueue;

class WallpaperDownloadServiceDelegate
{
public:
    virtual ~WallpaperDownloadServiceDelegate() = default;
    virtual void updateProgressValueWithProgress(double progress) = 0;
};

// The wallpaper catalogue (a JSON index on the asset server named by the
// setting "wallpapers_base_url"; unset, or refused offline, nothing is asked
// and no retry runs), the user's own wallpapers and the list the wallpapers
// tab shows. Pictures download once into the cache folder; the user's own
// pictures and their 800-point previews live in the data folder. Lists are
// changed on the main thread only; downloads and file writing run elsewhere.
class WallpaperDownloadService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kBaseURLKey = "wallpapers_base_url";
    // Where the settings kept the last catalogue before it had a file of its
    // own; read once, moved to savedCatalogueFile() and removed.
    static constexpr const char *kSavedConfigKey = "saved_config_wallpaper";
    static constexpr const char *kSavedUserKey = "saved_user_wallpaper";
    static constexpr const char *kIsTestSkinKey = "is_test_skin";
    static constexpr double kNewInterval = 259200; // s before the newest entry

    // Empty folders: ~/.cache/Quorlet/wallpapers and the data folder's "Wallpapers".
    explicit WallpaperDownloadService(const QString &cacheFolder = QString(), const QString &userFolder = QString(),
                                      QObject *parent = nullptr);
    ~WallpaperDownloadService() override;

    // The catalogue in the order shown (newest first, equal dates in the
    // reverse of the catalogue's order); nothing when it does not decode.
    static std::optional<WallpaperList> decodeCatalogue(QByteArrayView json);
    // A catalogue or user path's file name when it is a plain one ([A-Za-z0-9._-]); else empty.
    static QString safeFileName(const QString &path);

    int countOfWallpapers() const { return m_wallpapers ? int(m_wallpapers->size()) : 0; }
    QString getNameWithIndex(int index) const;
    QString getCategoryWithIndex(int index) const;
    QString getPreviewPathWithIndex(int index) const;
    // The preview only when its file is already here; never downloads.
    QImage getExistiongPreviewImageWithIndex(int index) const;
    // Each completion is called exactly once, on the main thread (at once for a
    // file already here), with nothing when the picture cannot be had.
    // The preview is decoded 800 points wide, or, given a box, just large
    // enough to fill it (never larger than the file's own size).
    void getPreviewImageWithIndex(int index, std::function<void(const QImage &)> completion, QSize fill = QSize());
    void getOriginalImageWithIndex(int index, std::function<void(const QImage &)> completion);
    void getURLOriginalImageWithIndex(int index, std::function<void(const QUrl &)> completion);
    bool isNewWithIndex(int index) const;
    QStringList getAllCategory() const;
    QStringList categories() const { return getAllCategory(); }
    void sortWallpaperWithCategory(const QString &category);
    void changeWallpaperArrayWithIsDefaultWallpaper(bool isDefault);
    bool isDefaultWallpaper() const { return m_isDefaultWallpaper; }

    // How adding one of the user's own wallpapers ended.
    enum class SaveResult { Saved, NotAPicture, NotWritten };
    using SaveCompletion = std::function<void(SaveResult)>;
    // The user's own wallpapers: the picture (and, from a file, its decoding)
    // is scaled to its 800-point preview and both are written as PNG on the
    // service's worker, one after another in the order asked; the element is
    // appended once its files are written, then done runs, on the main thread.
    void saveWallpaperWithImage(const QImage &image, const QString &name, SaveCompletion done = {});
    void saveWallpaperWithUrl(const QUrl &url, const QString &name, SaveCompletion done = {});
    void deleteWallpaperWithIndex(int index);
    QList<WallpaperElement> savedWallpaper() const { return m_savedWallpaper; }
    std::optional<WallpaperList> allWallpapers() const { return m_allWallpapers; }

    // The completions waiting for full pictures are dropped (the preview
    // that asked for them has gone); thumbnails still arrive. Files already
    // written stay and serve the next request.
    void cancelDownload();
    void timerTick();
    bool isRetrying() const { return m_timer != nullptr; }
    void setDelegate(WallpaperDownloadServiceDelegate *delegate) { m_delegate = delegate; }
    QString cacheFolder() const { return m_cacheFolder; }
    QString userFolder() const { return m_userFolder; }
    // The catalogue's address, or an invalid one (unset, not https, or refused offline).
    QUrl assetBase() const;
    // The last catalogue that decoded, as it came: what shows while the
    // server cannot be reached.
    QString savedCatalogueFile() const;

Q_SIGNALS:
    // The catalogue arrived or changed.
    void catalogueDidUpdate();

private:
    enum class Consumer { StartUp, Retry };
    void fetchCatalogue(Consumer consumer);
    void handleCatalogue(const std::optional<QByteArray> &body, Consumer consumer);
    void catalogueDecoded(std::optional<WallpaperList> list, Consumer consumer);
    void useCatalogue(std::optional<WallpaperList> list, Consumer consumer);
    void moveSavedCatalogueOutOfSettings();
    void loadUserWallpapers();
    void storeUserWallpaper(std::function<QImage()> picture, const QString &name, SaveCompletion done);
    void saveUserWallpapers();
    QString localFile(const QString &path, bool user) const;
    // `full`: a full picture, whose waiting completions cancelDownload drops.
    void imageForPath(const QString &path, bool user, bool full, std::function<void(const QString &file)> done);
    void finishDownload(const QString &name, const QString &file);
    // To the delegate, when `name` is the download it follows.
    void reportProgress(const QString &name, double fraction);
    static constexpr int kProgressSteps = 100;

    // The app's own folders the two lie in: nothing below them is written
    // through a link (a folder given by the caller is its own).
    QString m_cacheRoot;
    QString m_cacheFolder;
    QString m_userRoot;
    QString m_userFolder;
    void setAllWallpapers(std::optional<WallpaperList> list);

    std::optional<WallpaperList> m_allWallpapers;
    double m_newestAddDate = 0; // of the whole catalogue, for the "new" marks
    std::optional<WallpaperList> m_wallpapers;
    QList<WallpaperElement> m_savedWallpaper;
    bool m_isDefaultWallpaper = true;
    QTimer *m_timer = nullptr;
    WallpaperDownloadServiceDelegate *m_delegate = nullptr;
    // The files on their way, by name; each waits with every completion asked for it.
    QSet<QString> m_incompleatedTasks;
    QHash<QString, QList<std::function<void(const QString &)>>> m_waiting;
    QSet<QString> m_fullDownloads; // names in m_waiting that are full pictures
    QString m_reportingDownload;   // the full picture asked for last, while it downloads
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Last, so that they are destroyed first: their jobs never outlive the service.
    std::unique_ptr<SerialQueue> m_decodeQueue;
    std::unique_ptr<SerialQueue> m_workQueue; // the user's own pictures, written in the order added
};
