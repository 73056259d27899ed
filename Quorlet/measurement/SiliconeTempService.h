#pragma once

#include <QString>
#include <QStringList>

// Runs the sensor tool QuorletToolTemp and reads the integer it prints. The
// tool is started as a program with an argument list (no shell), with a
// time-out and a bounded read; the last non-empty line of its output counts.
// Blocks its thread while the tool runs: do not call it on the main thread.
class SiliconeTempService
{
public:
    SiliconeTempService();
    // Tests: another program and arguments.
    SiliconeTempService(const QString &program, const QStringList &arguments, int timeoutMsec = 5000);

    // Whole degrees, or -1.
    int getTemp() const;

    // The tool next to the application, or in the build folder's root.
    static QString toolPath();
    // The integer on the last non-empty line; -1 when it is not an optionally
    // signed decimal integer.
    static int parseOutput(const QByteArray &output);

private:
    QString m_program;
    QStringList m_arguments;
    int m_timeoutMsec;
};
