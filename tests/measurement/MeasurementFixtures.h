/*
 * Gives the measurement tests their captured input: paths below the measurement fixture folder,
 * and a tick source that parses one saved stat file per read.
 */
#pragma once

#include "platform/system/CpuTicks.h"
#include "platform/system/FileReader.h"
#include "support/TestEnvironment.h"

#include <QStringList>

inline QString machine(const QString &name)
{
    return TestEnvironment::fixturePath(QStringLiteral("measurement/") + name);
}

// Hands out captured /proc/stat files one after the other (the last repeats).
class FileSequenceTickSource : public CpuTickSource
{
public:
    explicit FileSequenceTickSource(QStringList files)
        : m_files(std::move(files))
    {
    }
    bool read(std::vector<CpuTicks> &out) override
    {
        if (m_files.isEmpty())
            return false;
        const QString file = m_files.size() > 1 ? m_files.takeFirst() : m_files.first();
        QByteArray text;
        if (!SystemFiles::readInto(file, text))
            return false;
        // A parse result of zero counts as a failed read, just like an empty list or an unreadable
        // file.
        return parseProcStat(text.constData(), text.size(), out) > 0;
    }

private:
    QStringList m_files;
};
