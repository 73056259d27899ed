#pragma once

// The real Evolution Data Server for tests built with libecal: its registry
// and calendar factory, started as a desktop session starts them.

#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace EvolutionDataServer {
// Where Debian installs the store's services.
inline const QString kRegistry = QStringLiteral("/usr/libexec/evolution-source-registry");
inline const QString kFactory = QStringLiteral("/usr/libexec/evolution-calendar-factory");
inline const QString kFactoryBusName = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");

inline bool isInstalled()
{
    return QFile::exists(kRegistry) && QFile::exists(kFactory);
}

// The store's processes, each in a process group of its own so that the
// factory's backend processes stop with it.
class Processes
{
public:
    ~Processes() { stop(); }
    void start(const QString &program)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        process->start();
        m_processes.push_back(std::move(process));
    }
    // To every group started (SIGSTOP, SIGCONT...).
    void signal(int number)
    {
        for (auto &p : m_processes)
            if (p->state() != QProcess::NotRunning)
                ::kill(-pid_t(p->processId()), number);
    }
    void stop()
    {
        signal(SIGCONT);
        signal(SIGTERM);
        for (auto &p : m_processes) {
            if (p->state() != QProcess::NotRunning && !p->waitForFinished(10000)) {
                ::kill(-pid_t(p->processId()), SIGKILL);
                p->waitForFinished(5000);
            }
        }
        m_processes.clear();
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
} // namespace EvolutionDataServer
