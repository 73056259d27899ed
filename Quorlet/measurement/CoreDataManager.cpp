/*
 * Keeps traffic rows in a SQLite table. The constructor checks the path, opens a connection and
 * creates the table, and only then sets the usable flag that the reading and writing methods test.
 * The first change opens a transaction, later ones join it, and saveContext() commits them
 * together or rolls them all back.
 */
#include "measurement/CoreDataManager.h"

#include "measurement/WidgetTrafficData.h"
#include "platform/LocalFile.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

namespace {
// A missing date is bound as a null value and stored as NULL, which fetchAll() turns back into a
// row without a date.
QVariant dateValue(const std::optional<QDateTime> &date)
{
    return date ? QVariant(TrafficDate::fromDateTime(*date)) : QVariant();
}
} // namespace

CoreDataManager &CoreDataManager::shared()
{
    // Built at the first call. The folder depends on the organisation and application names, so
    // these must be set before then.
    static CoreDataManager instance(applicationDocumentsDirectory());
    return instance;
}

QString CoreDataManager::applicationDocumentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Qt keeps connections in a process-wide table by name, and adding a name twice replaces the
// first. The random part lets several managers exist side by side.
CoreDataManager::CoreDataManager(const QString &folder)
    : m_path(folder + QStringLiteral("/SingleViewCoreData.sqlite"))
    , m_connection(QStringLiteral("traffic-") + QUuid::createUuid().toString(QUuid::Id128))
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        report(QStringLiteral("Failed to initialize the application's saved data"),
               QStringLiteral("no SQLite driver (libqt6sql6-sqlite)"));
        return;
    }
    // SQLite opens its files itself and follows a link at the database's name
    // (and writes its journal beside the link's target): a link there, or at
    // the journal's names, is left as it is and the store stays closed.
    QString linked;
    LocalFile::makeFolder(folder, folder);
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        if (!LocalFile::hasNoLinks(folder, m_path + QLatin1String(suffix), &linked)) {
            report(QStringLiteral("Failed to initialize the application's saved data"), linked);
            return;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        report(QStringLiteral("Failed to initialize the application's saved data"), db.lastError().text());
        return;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS InternetTraffic ("
                               "id INTEGER PRIMARY KEY AUTOINCREMENT, bites REAL NOT NULL, date REAL)"))) {
        report(QStringLiteral("There was an error creating or loading the application's saved data."),
               q.lastError().text());
        return;
    }
    // Set last: every early return above leaves it false, and fetches and changes then do nothing
    // instead of failing on a closed database.
    m_usable = true;
}

CoreDataManager::~CoreDataManager()
{
    if (m_usable)
        saveContext();
    {
        // The inner block makes the handle go away before removeDatabase(), which needs that no
        // copy of the connection is still in use. The false argument looks the connection up
        // without opening it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void CoreDataManager::report(const QString &what, const QString &error)
{
    qWarning().noquote() << "[TRAFFIC] Unresolved error" << what << "," << error << "(" << m_path << ")";
}

bool CoreDataManager::begin()
{
    // The result says whether the store can be used, not whether a transaction started. If
    // starting one fails, the flag stays false, the statement runs on its own and the next change
    // tries again.
    if (!m_usable)
        return false;
    if (!m_inTransaction)
        m_inTransaction = QSqlDatabase::database(m_connection).transaction();
    return true;
}

std::optional<std::vector<InternetTraffic>> CoreDataManager::fetchAll()
{
    if (!m_usable)
        return std::nullopt;
    // The query runs on the connection that makes the changes, so it also sees rows not yet
    // committed. An empty table gives an empty list, while a failure gives none.
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("SELECT id, bites, date FROM InternetTraffic ORDER BY id")))
        return std::nullopt;
    std::vector<InternetTraffic> rows;
    while (q.next()) {
        InternetTraffic row;
        row.id = q.value(0).toLongLong();
        row.bites = q.value(1).toDouble();
        if (!q.value(2).isNull())
            row.date = TrafficDate::toDateTime(q.value(2).toDouble());
        rows.push_back(row);
    }
    return rows;
}

void CoreDataManager::insert(InternetTraffic &row)
{
    if (!begin())
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT INTO InternetTraffic (bites, date) VALUES (?, ?)"));
    q.addBindValue(row.bites);
    q.addBindValue(dateValue(row.date));
    // On failure the id is left as it was. A new row then keeps -1, and update() and remove() pass
    // over it.
    if (q.exec())
        row.id = q.lastInsertId().toLongLong();
}

void CoreDataManager::update(const InternetTraffic &row)
{
    // The id is tested first, so a row that was never stored does not open a transaction.
    if (row.id < 0 || !begin())
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE InternetTraffic SET bites = ?, date = ? WHERE id = ?"));
    q.addBindValue(row.bites);
    q.addBindValue(dateValue(row.date));
    q.addBindValue(row.id);
    q.exec();
}

void CoreDataManager::remove(const InternetTraffic &row)
{
    if (row.id < 0 || !begin())
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("DELETE FROM InternetTraffic WHERE id = ?"));
    q.addBindValue(row.id);
    q.exec();
}

void CoreDataManager::saveContext()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // A failed commit drops all changes since the last save, not just the latest one. The error
    // text is read before rollback(), which could replace it.
    if (!db.commit()) {
        // Saved every minute: a store that stays closed is said once.
        if (m_saveFailure.changedTo(db.lastError().text()))
            report(QStringLiteral("save"), db.lastError().text());
        db.rollback();
    } else if (m_saveFailure.ended()) {
        qInfo().noquote() << "[TRAFFIC] saved again to" << m_path;
    }
    // Cleared after success and failure alike, so the next change begins a fresh transaction.
    m_inTransaction = false;
}
