#include "measurement/SiliconeTempService.h"

#include "platform/desktop/AppIdentity.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <climits>

namespace {
// One integer line is a handful of bytes; anything far beyond it is not the tool.
constexpr qint64 maxOutputBytes = 4096;
} // namespace

SiliconeTempService::SiliconeTempService()
    : SiliconeTempService(toolPath(), {}, 5000)
{
}

SiliconeTempService::SiliconeTempService(const QString &program, const QStringList &arguments, int timeoutMsec)
    : m_program(program), m_arguments(arguments), m_timeoutMsec(timeoutMsec)
{
}

QString SiliconeTempService::toolPath()
{
    return AppIdentity::bundledProgramPath(AppIdentity::sensorToolExecutableName());
}

int SiliconeTempService::parseOutput(const QByteArray &output)
{
    // The last non-empty line is the reading; anything before it is noise.
    const QList<QByteArray> lines = output.split('\n');
    QByteArray last;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray line = it->trimmed();
        if (!line.isEmpty()) {
            last = line;
            break;
        }
    }
    if (last.isEmpty())
        return -1;
    qsizetype i = 0;
    if (last.at(0) == '+' || last.at(0) == '-')
        i = 1;
    if (i == last.size())
        return -1;
    for (qsizetype j = i; j < last.size(); ++j) {
        if (last.at(j) < '0' || last.at(j) > '9')
            return -1;
    }
    bool ok = false;
    const qlonglong value = last.toLongLong(&ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return -1;
    return int(value);
}

int SiliconeTempService::getTemp() const
{
    // The path goes to the program as one argument: no shell, so blanks and
    // shell characters in the install folder need no quoting.
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(m_arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(m_timeoutMsec))
        return -1;
    QByteArray output;
    QDeadlineTimer deadline(m_timeoutMsec);
    bool finished = false;
    while (!deadline.hasExpired()) {
        if (process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            output += process.read(maxOutputBytes - output.size());
            if (output.size() >= maxOutputBytes)
                break;
            continue;
        }
        if (process.state() == QProcess::NotRunning) {
            finished = true;
            break;
        }
    }
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        if (output.size() < maxOutputBytes)
            return -1; // timed out
    }
    if (output.size() < maxOutputBytes)
        output += process.read(maxOutputBytes - output.size());
    return parseOutput(output);
}
