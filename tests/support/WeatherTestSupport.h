/*
 * Gives weather tests their fixtures, a record of log lines and a location source they drive by
 * hand. LogCapture replaces Qt's message handler while it lives and picks analytics events out of
 * the recorded lines. Only one capture may live at a time, since the handler finds it through a
 * single static pointer.
 */
#pragma once

#include "platform/location/LocationSource.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>

namespace WeatherTest {

// A file that cannot be opened gives an empty array, not a failure.
inline QByteArray fixture(const QString &name)
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("weather/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Every log line while it lives. Usage events are log lines too while
// analytics is off: "[ANALYTICS] event <name> <properties as JSON>".
class LogCapture
{
public:
    LogCapture()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        // The old handler goes back before the pointer is cleared.
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    QStringList lines() const
    {
        // Qt calls the handler on whichever thread logs, so callers get a copy made under the
        // lock.
        QMutexLocker locker(&m_lock);
        return m_lines;
    }
    void clear()
    {
        QMutexLocker locker(&m_lock);
        m_lines.clear();
    }
    // The properties of each event of that name, in order.
    QList<QJsonObject> events(const QString &name) const
    {
        QList<QJsonObject> result;
        // The name must end the line or be followed by a space, so "open" does not also match
        // "opened".
        const QString prefix = QStringLiteral("[ANALYTICS] event ") + name;
        for (const QString &line : lines()) {
            if (line == prefix)
                result << QJsonObject();
            else if (line.startsWith(prefix + QLatin1Char(' ')))
                result << QJsonDocument::fromJson(line.mid(prefix.size() + 1).toUtf8()).object();
        }
        return result;
    }
    int count(const QString &exactLine) const { return int(lines().count(exactLine)); }

private:
    // A message handler is a plain function and cannot carry an object, hence the static pointer.
    static LogCapture *&instance()
    {
        static LogCapture *i = nullptr;
        return i;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // The line is not passed on to the previous handler, so it does not show in the test's
        // output.
        if (LogCapture *c = instance()) {
            QMutexLocker locker(&c->m_lock);
            c->m_lines << message;
        }
    }
    mutable QMutex m_lock;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A location service under the test's control.
class FakeLocationSource : public LocationSource
{
public:
    bool authorized = true;
    int fixRequests = 0;
    std::optional<Fix> fix;

    bool isAuthorized() const override { return authorized; }
    void requestFix() override { ++fixRequests; }
    bool hasFix() const override { return fix.has_value(); }
    Fix lastFix() const override { return fix.value_or(Fix{}); }

    void deliver(double latitude, double longitude)
    {
        // Stored before the signal, so a slot that asks for lastFix() gets the new place.
        fix = Fix{latitude, longitude};
        Q_EMIT fixReceived();
    }
    void fail(Error error) { Q_EMIT failed(error, QStringLiteral("fake failure")); }
};

} // namespace WeatherTest
