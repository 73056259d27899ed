#pragma once

#include <QDateTime>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// Stands in for the user-defaults store: the standard domain and named suites,
// each one QSettings file in native format under the XDG config directory.
// An absent key is distinguishable from a stored false or 0 through the
// optional-returning getters; the plain getters give the platform's defaults
// (false, 0, empty) for an absent key. Safe to use from any thread.
//
// A settings file that cannot be read (unreadable, not text, not in the
// settings format) never stops the start: it is moved aside to
// "<file>.unreadable-<UTC time>" and the store starts empty.
class UserDefaults
{
public:
    // The standard domain ("<config>/Quorlet/Quorlet.conf").
    static UserDefaults &standard();
    // A named suite, kept as its own file beside the standard one.
    static UserDefaults &suite(const QString &name);
    // Tests point the whole store at a folder of their own and start empty.
    static void setStorageRootForTesting(const QString &directory);

    bool contains(const QString &key) const;
    QVariant objectForKey(const QString &key) const;
    void setObject(const QString &key, const QVariant &value);
    void removeObject(const QString &key);

    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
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
    // Keeps data aside under key and writes it to disk at once. A different
    // value already there is not lost: it moves to "key.1" (or the first free
    // number) first. For stored values that did not decode.
    void keepData(const QString &key, const QByteArray &data);

    void synchronize();
    QString fileName() const;
    QStringList allKeys() const;
    // The settings file existed but could not be read (it was moved aside when
    // unreadableCopy() names the place).
    bool hadReadError() const;
    // Where the unreadable file was kept, or empty.
    QString unreadableCopy() const;

private:
    explicit UserDefaults(const QString &suiteName);
    void open();

    QString m_suiteName;
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QString m_unreadableCopy;
    bool m_readError = false;
};
