#pragma once

#include <QString>

// A failure that lasts (a folder that cannot be written, a file that cannot
// be read) is met again at every tick. It is said when it starts and again
// when it changes, and its end is said once; in between the log stays quiet.
// One object per thing that can fail, used from one thread.
class LastingFailure
{
public:
    // True when failure differs from the one last said: the caller says it.
    bool changedTo(const QString &failure)
    {
        if (m_said && failure == m_failure)
            return false;
        m_said = true;
        m_failure = failure;
        return true;
    }
    // True when a failure had been said: the caller may say it is over.
    bool ended()
    {
        if (!m_said)
            return false;
        m_said = false;
        m_failure.clear();
        return true;
    }
    bool isFailing() const { return m_said; }

private:
    QString m_failure;
    bool m_said = false;
};
