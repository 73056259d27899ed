/*
 * Keeps the user's themes as a table of file path and record pairs, filled from the folder by a
 * background read and then changed together with the files on disk. The worker and the manager
 * share one State, whose lock guards the table and the loaded flag. Saving, updating and removing
 * hold that lock through their file work, so the table and the folder change in step. Records are
 * matched by pointer, so callers must hand back the object they got from the list or saved
 * themselves.
 */
#include "themes/UsersSkinManager.h"

#include "appearance/FileDates.h"
#include "platform/LocalFile.h"
#include "platform/Queues.h"
#include "themes/OmbrelUsersSkins.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {
// 64 x 1024 x 1024 = 67,108,864 bytes, the size limit passed when a theme file is read at load.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
const QString kExtension = QStringLiteral(".qSkin");

struct Entry
{
    QString path;
    std::shared_ptr<OmbrelUsersSkins> record;
};

// Theme files go into the app's own folder without following a link that
// something else left there.
bool writeFile(const QString &root, const QString &path, const QByteArray &data)
{
    QString error;
    if (LocalFile::writeFile(root, path, data, &error))
        return true;
    qWarning().noquote() << "[THEMES]" << error;
    return false;
}

// Theme files of the folder, newest first.
QStringList themeFiles(const QString &folder)
{
    const QDir dir(folder);
    QList<std::pair<QDateTime, QString>> dated;
    for (const QString &name : dir.entryList(QDir::Files)) {
        // The match is case sensitive: "A.qSkin" is taken, "A.qskin" is not. Wallpapers kept in
        // the same folder are passed over here too.
        if (!name.endsWith(kExtension))
            continue;
        const QString path = dir.filePath(name);
        dated.append({FileDates::creationDate(path), path});
    }
    // Dates were read once into the pairs, so comparing touches no file. Files with equal dates
    // keep the directory listing's order.
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList out;
    for (const auto &d : dated)
        out.append(d.second);
    return out;
}
} // namespace

// root and folder are set before the worker is queued and never change afterwards, so they are
// read without the lock. table and loaded need it.
struct UsersSkinManager::State
{
    QString root; // the app's own folder the themes' folder lies in
    QString folder;
    mutable std::mutex lock;
    std::condition_variable loadedChanged;
    QList<Entry> table;
    bool loaded = false;

    // Rewrites one record's file, keeping its creation date. Caller holds the lock.
    void rewrite(const Entry &e)
    {
        // The date must be taken before the write, which may give the file a new one.
        const QDateTime created = FileDates::creationDate(e.path);
        if (!writeFile(root, e.path, e.record->archived())) {
            qWarning().noquote() << "Error = cannot write" << e.path;
            return;
        }
        FileDates::setCreationDate(e.path, created);
    }
};

UsersSkinManager::UsersSkinManager(const QString &folder, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    // With a folder given, root and folder are the same path; otherwise the themes' folder lies
    // one level below root.
    m_state->root = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
    m_state->folder = folder.isEmpty() ? defaultFolder() : folder;
    LocalFile::makeFolder(m_state->root, m_state->folder);
    // The worker must not keep the state of a destroyed manager alive while it waits in the queue.
    // Once it starts, its own strong reference holds the state until it ends.
    std::weak_ptr<State> weak = m_state;
    QPointer<UsersSkinManager> self(this);
    GlobalQueue::async([weak, self]() {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        // Filled without the lock, so listing and saving need not wait for the disk.
        QList<Entry> loaded;
        for (const QString &path : themeFiles(state->folder)) {
            // Whatever sits in the folder under a theme's name: only a regular file is read.
            const std::optional<QByteArray> bytes = LocalFile::read(path, kMaxFileBytes);
            if (!bytes)
                continue;
            if (auto record = OmbrelUsersSkins::fromArchive(*bytes))
                loaded.append({path, record});
        }
        {
            // Themes saved while the folder was being read stay: the load
            // adds what it read beside them.
            std::lock_guard<std::mutex> guard(state->lock);
            for (const Entry &e : loaded) {
                // A theme saved during the read can be in both lists. Its path then matches and
                // the loaded copy is dropped, so the caller's pointer stays the listed one.
                const bool saved = std::any_of(state->table.cbegin(), state->table.cend(),
                                               [&e](const Entry &s) { return s.path == e.path; });
                if (!saved)
                    state->table.append(e);
            }
            // Set under the same lock as the merge: whoever sees true also sees the whole loaded
            // table.
            state->loaded = true;
        }
        state->loadedChanged.notify_all();
        MainQueue::async(
            [self]() {
                // Tested on the main thread, just before the signal; a manager gone by then emits
                // nothing.
                if (self)
                    Q_EMIT self->themesDidLoad();
            },
            nullptr);
    });
}

UsersSkinManager::~UsersSkinManager() = default;

QString UsersSkinManager::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/SavedSkins");
}

QString UsersSkinManager::folder() const { return m_state->folder; }

bool UsersSkinManager::isLoaded() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->loaded;
}

void UsersSkinManager::waitUntilLoaded() const
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    // Returns at once if the load is already published, and the condition guards against spurious
    // wake-ups.
    m_state->loadedChanged.wait(guard, [this] { return m_state->loaded; });
}

QList<std::shared_ptr<OmbrelUsersSkins>> UsersSkinManager::userThemes() const
{
    // A copy of the table lets the file dates be read outside the lock. The shared pointers keep
    // the records alive if one is removed meanwhile.
    QList<Entry> entries;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        entries = m_state->table;
    }
    QList<std::pair<QDateTime, std::shared_ptr<OmbrelUsersSkins>>> dated;
    for (const Entry &e : entries)
        dated.append({FileDates::creationDate(e.path), e.record});
    // The table itself is not kept in order, since saves append at its end; each call sorts afresh
    // by the dates on disk.
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<std::shared_ptr<OmbrelUsersSkins>> out;
    for (const auto &d : dated)
        out.append(d.second);
    return out;
}

void UsersSkinManager::saveCustomTheme(const std::shared_ptr<OmbrelUsersSkins> &record)
{
    if (!record)
        return;
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = QDir(m_state->folder).filePath(name + kExtension);
    std::lock_guard<std::mutex> guard(m_state->lock);
    // The wallpaper goes beside the theme file: where it was made (the cache
    // folder) is emptied by cleaners, and the theme would lose it.
    const QUrl wallpaper = record->wallpaperURL();
    // A wallpaper already in the themes' folder is not copied again.
    if (wallpaper.isLocalFile() && QFileInfo(wallpaper.toLocalFile()).isFile()
        && QFileInfo(wallpaper.toLocalFile()).absolutePath() != QDir(m_state->folder).absolutePath()) {
        // "photo.png" becomes "<UUID>-wallpaper.png"; a name without a suffix gets no trailing
        // dot. removeSkin relies on this shared UUID prefix.
        const QString suffix = QFileInfo(wallpaper.toLocalFile()).suffix();
        const QString kept = QDir(m_state->folder).filePath(
            name + QStringLiteral("-wallpaper") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
        QString error;
        const std::optional<QByteArray> bytes =
            LocalFile::read(wallpaper.toLocalFile(), LocalFile::kMaxPictureBytes, &error);
        if (bytes && LocalFile::writeFile(m_state->root, kept, *bytes, &error))
            record->setWallpaperURL(QUrl::fromLocalFile(kept));
        else
            qWarning().noquote() << "[THEMES] cannot keep the wallpaper" << wallpaper.toLocalFile() << "at" << kept
                                 << ":" << error;
    }
    // Archived only after the wallpaper URL is settled, so the file names the kept copy. If
    // copying failed, the theme is still saved with its former URL.
    const QByteArray data = record->archived();
    if (!writeFile(m_state->root, path, data)) {
        qWarning().noquote() << "Error = cannot write" << path;
        return;
    }
    FileDates::setCreationDate(path, QDateTime::currentDateTimeUtc());
    // Reached only after a successful write, so a failed save is not listed.
    m_state->table.append({path, record});
}

void UsersSkinManager::updateSkin(const std::shared_ptr<OmbrelUsersSkins> &record)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    for (const Entry &e : m_state->table)
        if (e.record == record)
            m_state->rewrite(e);
}

void UsersSkinManager::removeSkin(const std::shared_ptr<OmbrelUsersSkins> &record)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    for (int i = 0; i < m_state->table.size(); ++i) {
        if (m_state->table.at(i).record != record)
            continue;
        // Copied, because removeAt destroys the entry and the path is still needed for both
        // deletions.
        const QString path = m_state->table.at(i).path;
        m_state->table.removeAt(i);
        LocalFile::removeFile(m_state->root, path);
        // Its wallpaper, when it is the one kept beside it.
        const QUrl wallpaper = record->wallpaperURL();
        // Both the folder and the UUID prefix must match, so a picture elsewhere or one kept for
        // another theme is left alone.
        if (wallpaper.isLocalFile()
            && QFileInfo(wallpaper.toLocalFile()).absolutePath() == QDir(m_state->folder).absolutePath()
            && QFileInfo(wallpaper.toLocalFile()).fileName().startsWith(QFileInfo(path).completeBaseName()))
            LocalFile::removeFile(m_state->root, wallpaper.toLocalFile());
        return;
    }
    qWarning("Erorr = Can't find theme for remove");
}

QString UsersSkinManager::fileNameOf(const std::shared_ptr<OmbrelUsersSkins> &record) const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    for (const Entry &e : m_state->table)
        if (e.record == record)
            return QFileInfo(e.path).fileName();
    return QString();
}

// The reverse of fileNameOf, comparing exact names without the folder. Null when nothing matches,
// which includes themes not loaded yet.
std::shared_ptr<OmbrelUsersSkins> UsersSkinManager::recordForFileName(const QString &fileName) const
{
    if (fileName.isEmpty())
        return nullptr;
    std::lock_guard<std::mutex> guard(m_state->lock);
    for (const Entry &e : m_state->table)
        if (QFileInfo(e.path).fileName() == fileName)
            return e.record;
    return nullptr;
}
