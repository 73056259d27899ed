/*
 * Takes over as Qt's message handler while it lives and keeps the messages, from which usage
 * events can be picked by name. The handler is a static function and finds its object through one
 * shared pointer, so one log may exist at a time.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every log line of the process while it exists (usage events are
// logged as "[ANALYTICS] event <name> <properties>").
class EventLog
{
public:
    EventLog()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(handler);
    }
    ~EventLog()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList events(const QString &name) const
    {
        QStringList out;
        const QString prefix = QStringLiteral("[ANALYTICS] event ") + name + QLatin1Char(' ');
        for (const QString &line : m_lines) {
            // The prefix ends in a space, so "open" does not match "opened"; the trimmed form
            // catches an event without properties.
            if (line.startsWith(prefix) || line == prefix.trimmed())
                out << line;
        }
        return out;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_self)
            s_self->m_lines << message;
    }
    static inline EventLog *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};
