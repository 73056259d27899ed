#include "platform/UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cmath>
#include <map>

namespace {

QMutex g_lock;
QString g_rootOverride;
std::map<QString, std::unique_ptr<UserDefaults>> &registry()
{
    static std::map<QString, std::unique_ptr<UserDefaults>> r;
    return r;
}

QString storageRoot()
{
    if (!g_rootOverride.isEmpty())
        return g_rootOverride;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorlet");
}

// Keys may contain '/', which QSettings treats as a group separator; keys of
// this store are flat, so the slash is escaped on the way in and out.
QString encodeKey(const QString &key)
{
    QString k = key;
    k.replace(QLatin1Char('%'), QStringLiteral("%25"));
    k.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    k.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return k;
}

QString decodeKey(const QString &key)
{
    QString k = key;
    k.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    k.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    k.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return k;
}

// Why an existing settings file cannot be used, or empty when it can (or is absent).
QString unreadableReason(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open: ") + file.errorString();
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return QStringLiteral("not a text file");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return QStringLiteral("not UTF-8 text");
    // QSettings shares parsed files between instances; sync() makes it look
    // at the file on disk again.
    QSettings probe(path, QSettings::IniFormat);
    probe.sync();
    if (probe.status() != QSettings::NoError)
        return QStringLiteral("not in the settings format");
    return QString();
}

} // namespace

UserDefaults::UserDefaults(const QString &suiteName)
    : m_suiteName(suiteName)
{
    open();
}

void UserDefaults::open()
{
    QMutexLocker locker(&m_mutex);
    const QString root = storageRoot();
    QDir().mkpath(root);
    const QString name = m_suiteName.isEmpty() ? QStringLiteral("Quorlet") : m_suiteName;
    const QString path = root + QLatin1Char('/') + name + QStringLiteral(".conf");
    m_settings.reset();
    m_unreadableCopy.clear();
    m_readError = false;
    const QString reason = unreadableReason(path);
    if (!reason.isEmpty()) {
        // QSettings would write its next sync over a file it could not read
        // and the user's settings would be gone: move the file aside first
        // and go on with defaults.
        m_readError = true;
        const QString base = path + QStringLiteral(".unreadable-")
                             + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        QString backup = base;
        for (int n = 1; QFileInfo::exists(backup); ++n)
            backup = base + QLatin1Char('-') + QString::number(n);
        if (QFile::rename(path, backup)) {
            m_unreadableCopy = backup;
            qWarning().noquote() << "[DEFAULTS] could not read" << path << "(" + reason + ") - it was kept at"
                                 << backup << "and defaults are used";
        } else {
            qWarning().noquote() << "[DEFAULTS] could not read" << path << "(" + reason + ") and could not move it aside";
        }
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->setFallbacksEnabled(false);
}

UserDefaults &UserDefaults::standard()
{
    return suite(QString());
}

UserDefaults &UserDefaults::suite(const QString &name)
{
    QMutexLocker locker(&g_lock);
    auto &r = registry();
    auto it = r.find(name);
    if (it == r.end())
        it = r.emplace(name, std::unique_ptr<UserDefaults>(new UserDefaults(name))).first;
    return *it->second;
}

void UserDefaults::setStorageRootForTesting(const QString &directory)
{
    QMutexLocker locker(&g_lock);
    g_rootOverride = directory;
    for (auto &entry : registry()) {
        entry.second->synchronize();
        entry.second->open();
    }
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->contains(encodeKey(key));
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->value(encodeKey(key));
}

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_mutex);
    if (!value.isValid())
        m_settings->remove(encodeKey(key));
    else
        m_settings->setValue(encodeKey(key), value);
}

void UserDefaults::removeObject(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_settings->remove(encodeKey(key));
}

static bool variantToBool(const QVariant &v)
{
    // Stored as text in the INI form: "true"/"false" or a number.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    return v.toBool();
}

bool UserDefaults::boolForKey(const QString &key) const { return optionalBool(key).value_or(false); }
qint64 UserDefaults::integerForKey(const QString &key) const { return optionalInteger(key).value_or(0); }
double UserDefaults::doubleForKey(const QString &key) const { return optionalDouble(key).value_or(0.0); }
QString UserDefaults::stringForKey(const QString &key) const { return optionalString(key).value_or(QString()); }

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

QDateTime UserDefaults::dateForKey(const QString &key) const { return optionalDate(key).value_or(QDateTime()); }

std::optional<bool> UserDefaults::optionalBool(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    return variantToBool(v);
}

std::optional<qint64> UserDefaults::optionalInteger(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && std::isfinite(d))
        return static_cast<qint64>(d);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().toLower();
        if (s == QLatin1String("true"))
            return 1;
    }
    return 0;
}

std::optional<double> UserDefaults::optionalDouble(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

std::optional<QString> UserDefaults::optionalString(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    if (!v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

std::optional<QDateTime> UserDefaults::optionalDate(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

void UserDefaults::keepData(const QString &key, const QByteArray &data)
{
    if (contains(key) && dataForKey(key) != data) {
        int n = 1;
        while (contains(key + QLatin1Char('.') + QString::number(n)))
            ++n;
        setData(key + QLatin1Char('.') + QString::number(n), dataForKey(key));
    }
    setData(key, data);
    synchronize();
}

void UserDefaults::synchronize()
{
    QMutexLocker locker(&m_mutex);
    m_settings->sync();
}

QString UserDefaults::fileName() const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->fileName();
}

QStringList UserDefaults::allKeys() const
{
    QMutexLocker locker(&m_mutex);
    QStringList out;
    for (const QString &k : m_settings->allKeys())
        out << decodeKey(k);
    return out;
}

bool UserDefaults::hadReadError() const
{
    QMutexLocker locker(&m_mutex);
    return m_readError;
}

QString UserDefaults::unreadableCopy() const
{
    QMutexLocker locker(&m_mutex);
    return m_unreadableCopy;
}
