#pragma once

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Stands in for the user-defaults store: the standard domain and named suites,
// each one settings file in QSettings' INI format under the XDG config
// directory. An absent key is distinguishable from a stored false or 0 through
// the optional-returning getters; the plain getters give the platform's
// defaults (false, 0, empty) for an absent key. Safe to use from any thread.
//
// Values live in memory; the file is read once when the store opens and
// written on a worker thread, so no caller ever waits for the disk or for the
// lock of another process. A write goes to a temporary file in the same
// folder (mode 0600: the file holds keys and tokens), is flushed with
// fdatasync and renamed over the old file, under "<file>.lock" taken with a
// short time-out (a lock left by a process of this machine that has ended is
// removed, whoever owns it, even one this user may not read). Setting a value
// that is stored already writes nothing. When a write
// fails the values stay in memory, the failure is logged once, the write is
// tried again later, and the failure handler hears of it once per run.
//
// A change made of several settings (a theme: its name, its wallpaper and
// the widget layout) is made inside a Group: the file gets all of it in one
// write or none of it, whenever the process ends.
//
// A settings file that cannot be read (unreadable, not text, not in the
// settings format) never stops the start: it is moved aside to
// "<file>.unreadable-<UTC time>" and the store starts empty. A file that reads
// only in part (a value that does not decode, a line that is no setting, a
// key given twice, a few bytes that are not UTF-8 text) is used as far as it
// reads, and copied aside byte for byte under the same name before anything
// is written over it.
class UserDefaults
{
public:
    // The standard domain ("<config>/Quorlet/Quorlet.conf").
    static UserDefaults &standard();
    // A named suite, kept as its own file beside the standard one.
    static UserDefaults &suite(const QString &name);
    // Tests point the whole store at a folder of their own and start empty.
    static void setStorageRootForTesting(const QString &directory);
    // Told on the main thread, once per run for each, when settings could not
    // be saved and when a settings file could not be read whole (the text
    // says why and where the file was kept). What happened before a handler
    // was set is told when it is set. Null: only the log says it.
    static void setWriteFailureHandler(std::function<void(const QString &message)> handler);
    // How long a write waits for the lock file (default half a second) and
    // how long after a failure it tries again (default 30 s).
    static void setTimingForTesting(int lockTimeoutMs, int retryDelayMs);
    // Tests that look at the file at every write: while set, every change is
    // written at once (the caller waits), as if the process could end right
    // after it, and seen is told each file written, as written.
    static void setWriteObserverForTesting(std::function<void(const QString &path, const QByteArray &bytes)> seen);

    // While one is open, the store's file is not written: what is set meanwhile
    // reaches the file in one write when the last group of the store closes.
    // Groups nest. For changes that take a few calls on one thread; nothing
    // that waits for the user may run inside one.
    class Group
    {
    public:
        explicit Group(UserDefaults &store = UserDefaults::standard());
        ~Group();
        Group(const Group &) = delete;
        Group &operator=(const Group &) = delete;

    private:
        UserDefaults &m_store;
    };

    bool contains(const QString &key) const;
    QVariant objectForKey(const QString &key) const;
    void setObject(const QString &key, const QVariant &value);
    void removeObject(const QString &key);

    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    // For a stored value that did not decode, its text as the file holds it.
    QByteArray dataForKey(const QString &key) const;
    // The other values the file gave key (a key written twice: a second
    // [General] of a hand edit or a merge), as data in the file's order; the
    // value in use is not among them. Empty once key is set.
    QList<QByteArray> otherDataForKey(const QString &key) const;
    QDateTime dateForKey(const QString &key) const;

    std::optional<bool> optionalBool(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    std::optional<double> optionalDouble(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const;
    std::optional<QDateTime> optionalDate(const QString &key) const;

    void setBool(const QString &key, bool value) { setObject(key, value); }
    void setInteger(const QString &key, qint64 value) { setObject(key, value); }
    void setDouble(const QString &key, double value) { setObject(key, value); }
    void setString(const QString &key, const QString &value) { setObject(key, value); }
    void setData(const QString &key, const QByteArray &value) { setObject(key, value); }
    void setDate(const QString &key, const QDateTime &value) { setObject(key, value); }
    // Keeps data aside under key and saves. A different value already there
    // is not lost: it moves to "key.1" (or the first free number) first. For
    // stored values that did not decode; what names them for the user ("the
    // widget layout"), as the key is no name of anything the user knows.
    void keepData(const QString &key, const QByteArray &data, const QString &what = QString());

    // At quit: saves every store now and waits for it. Empty when every file
    // holds the values in memory, else why a save could not be made (the
    // changes since the last save are then lost with the process).
    static QString saveAllBeforeQuit();

    // Asks for a save now; returns at once.
    void synchronize();
    // Waits until the saves asked for so far have been tried (at quit, and in
    // tests); true when the file holds the values in memory.
    bool waitForSaved();
    QString fileName() const;
    QStringList allKeys() const;
    // The settings file existed but could not be read, or read only in part.
    bool hadReadError() const;
    // Where the unreadable or partly read file was kept, or empty.
    QString unreadableCopy() const;
    // The last save failed and the values are only in memory.
    bool isSaveFailing() const;

private:
    explicit UserDefaults(const QString &suiteName);
    void open();
    void scheduleSave(int delayMs);
    void saveNow();
    void changed();

    QString m_suiteName;
    mutable QMutex m_mutex;
    QString m_path;
    QMap<QString, QVariant> m_values;     // by the key as stored (slashes escaped)
    QHash<QString, QByteArray> m_raw;     // values that did not decode: their text
    QHash<QString, QList<QByteArray>> m_others; // other values of keys the file gave twice
    QString m_unreadableCopy;
    bool m_readError = false;
    bool m_copyAsideBeforeWrite = false;
    bool m_saveFailing = false;
    QString m_lastFailure;
    quint64 m_changes = 0;
    quint64 m_savedChanges = 0;
    int m_groups = 0; // open groups: the file waits for the last to close
};
