/*
 * Records the bytes of each write of the settings file through an observer, then parses every
 * recording as an INI file of its own.
 */
#include "support/SettingsWrites.h"

#include "platform/UserDefaults.h"

#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QFile>

namespace SettingsWrites {

QList<QMap<QString, QVariant>> during(const std::function<void()> &run)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Saves still pending from before must land first, or they would be counted as run's.
    defaults.waitForSaved();
    QMutex lock;
    QList<QByteArray> written;
    const QString path = defaults.fileName();
    UserDefaults::setWriteObserverForTesting([&](const QString &file, const QByteArray &bytes) {
        if (file != path)
            return;
        QMutexLocker locker(&lock);
        written.append(bytes);
    });
    run();
    // The observer refers to locals of this function, so the last saves must finish and it must be
    // removed before they go.
    defaults.waitForSaved();
    UserDefaults::setWriteObserverForTesting(nullptr);

    QList<QMap<QString, QVariant>> out;
    QTemporaryDir scratch;
    int n = 0;
    for (const QByteArray &bytes : written) {
        // A new name for each write, write1.conf, write2.conf, keeps QSettings from mixing two
        // recordings.
        const QString copy = scratch.filePath(QStringLiteral("write%1.conf").arg(++n));
        QFile file(copy);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        const QSettings settings(copy, QSettings::IniFormat);
        QMap<QString, QVariant> values;
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
        out.append(values);
    }
    return out;
}

} // namespace SettingsWrites
