/*
 * Implements a scriptable music player that answers on a D-Bus connection of its own. start()
 * exports the object and claims a bus name, quit() takes both back, and the adaptor turns incoming
 * reads and calls into access to the player's public fields.
 */
#include "FakeMprisPlayer.h"

#include <QThread>

FakeMprisPlayer::FakeMprisPlayer(const QString &address, const QString &connectionName)
    : m_bus(QDBusConnection::connectToBus(address, connectionName))
{
    // The adaptor becomes a child of the player, which deletes it. It has to exist before start(),
    // since registerObject() exports the adaptors attached to the object.
    new FakeMprisPlayerAdaptor(this);
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    quit();
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool FakeMprisPlayer::start(const QString &busName)
{
    m_name = busName;
    // The object is registered before the name, so a client that reacts to the new name finds
    // something to talk to.
    return m_bus.isConnected() && m_bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), this,
                                                       QDBusConnection::ExportAdaptors)
           && m_bus.registerService(busName);
}

void FakeMprisPlayer::quit()
{
    // An empty name means not started or already stopped, so the destructor can call this again
    // after a test did.
    if (m_name.isEmpty())
        return;
    m_bus.unregisterService(m_name);
    m_bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
    m_name.clear();
}

void FakeMprisPlayer::setTrack(const QString &title, const QStringList &artists, qlonglong lengthUs,
                               const QString &artUrl)
{
    metadata = {{QStringLiteral("xesam:title"), title},
                {QStringLiteral("xesam:artist"), artists},
                {QStringLiteral("mpris:length"), lengthUs},
                {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/track/1"))}};
    if (!artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
}

FakeMprisPlayerAdaptor::FakeMprisPlayerAdaptor(FakeMprisPlayer *player) : QDBusAbstractAdaptor(player), m_player(player)
{
}

QString FakeMprisPlayerAdaptor::playbackStatus() const
{
    // The first property read of every GetAll: count and delay here.
    ++m_player->getAllCount;
    // Sleeping blocks the thread that serves the object, so the whole answer is late, not just
    // this property.
    if (m_player->delayMs > 0)
        QThread::msleep(m_player->delayMs);
    return m_player->playbackStatus;
}

void FakeMprisPlayerAdaptor::PlayPause()
{
    ++m_player->playPauseCount;
    m_player->playbackStatus = m_player->playbackStatus == QLatin1String("Playing") ? QStringLiteral("Paused")
                                                                                     : QStringLiteral("Playing");
}

void FakeMprisPlayerAdaptor::SetPosition(const QDBusObjectPath &, qlonglong position)
{
    ++m_player->setPositionCount;
    m_player->lastSetPosition = position;
}
