#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstring>
#include <string>

// The C library's numbers with a decimal comma while it lives (LC_NUMERIC,
// which Qt sets from the environment at start: under de_DE printf writes
// "0,6"). The system's de_DE where it is installed, else a locale of its own
// with nothing but the numbers, made with localedef in a folder of its own.
class CommaDecimalLocale
{
public:
    CommaDecimalLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr)), m_hadPath(qEnvironmentVariableIsSet("LOCPATH"))
    {
        m_previousPath = qgetenv("LOCPATH");
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || !m_folder.isValid())
            return;
        QFile source(m_folder.filePath(QStringLiteral("comma.def")));
        if (!source.open(QIODevice::WriteOnly))
            return;
        source.write("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        source.close();
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        // -c: the other categories are left out on purpose.
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(), m_folder.filePath(QStringLiteral("comma"))});
        if (!localedef.waitForFinished(30000))
            return;
        qputenv("LOCPATH", QFile::encodeName(m_folder.path()));
        std::setlocale(LC_NUMERIC, "comma");
    }
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_hadPath)
            qputenv("LOCPATH", m_previousPath);
        else
            qunsetenv("LOCPATH");
    }
    // False where neither could be had (no localedef): the caller skips.
    bool active() const { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

private:
    std::string m_previous;
    bool m_hadPath;
    QByteArray m_previousPath;
    QTemporaryDir m_folder;
};
