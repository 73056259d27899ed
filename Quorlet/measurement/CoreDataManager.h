#pragma once

#include "platform/LastingFailure.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// One stored minute of received traffic.
struct InternetTraffic
{
    qint64 id = -1;                 // row id; -1 until stored
    double bites = 0;               // bytes received in the minute that begins at date
    std::optional<QDateTime> date;  // start of the minute
};

// The SQLite store of the alternative traffic recorder ("SingleViewCoreData.sqlite"
// in the application's data folder). Changes collect in one open transaction
// and land with saveContext. A store that cannot be opened is logged once and
// the recorder carries on without it.
class CoreDataManager
{
public:
    static CoreDataManager &shared();
    // folder: where the store lives (created when missing).
    explicit CoreDataManager(const QString &folder);
    ~CoreDataManager();
    CoreDataManager(const CoreDataManager &) = delete;
    CoreDataManager &operator=(const CoreDataManager &) = delete;

    static QString applicationDocumentsDirectory();
    QString storePath() const { return m_path; }
    bool isUsable() const { return m_usable; }

    // Every stored row, oldest first; none when the fetch fails.
    std::optional<std::vector<InternetTraffic>> fetchAll();
    // A new row (its id set).
    void insert(InternetTraffic &row);
    void update(const InternetTraffic &row);
    void remove(const InternetTraffic &row);
    // Commits what changed since the last save.
    void saveContext();

private:
    bool begin();
    void report(const QString &what, const QString &error);

    QString m_path;
    QString m_connection;
    bool m_usable = false;
    bool m_inTransaction = false;
    LastingFailure m_saveFailure;
};
