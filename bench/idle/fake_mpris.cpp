// A music player for the idle run: owns org.mpris.MediaPlayer2.spotify on the
// session bus given by DBUS_SESSION_BUS_ADDRESS, plays a 4-minute track and
// answers the Player interface the widget polls.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QVariantMap>

// A plain root object carries the adaptor, and main exports that root, so D-Bus property reads and
// method calls reach the adaptor's getters and slots from the event loop. The player's state lives
// in memory only: the playing flag, shuffle and loop mode change on calls, while the position is
// worked out from a clock started at construction. The adaptor is attached before the root is
// registered.
class Player : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
public:
    explicit Player(QObject *parent) : QDBusAbstractAdaptor(parent) { m_clock.start(); }
    QString playbackStatus() const { return m_playing ? QStringLiteral("Playing") : QStringLiteral("Paused"); }
    bool shuffle() const { return m_shuffle; }
    void setShuffle(bool on) { m_shuffle = on; }
    QString loopStatus() const { return m_loop; }
    void setLoopStatus(const QString &s) { m_loop = s; }
    // Elapsed milliseconds wrap at the track's length and become microseconds: 250000 ms gives
    // 10000 ms, so 10000000. The result stays below mpris:length, so the two must change together.
    qlonglong position() const { return (m_clock.elapsed() % 240000) * 1000; }
    bool canSeek() const { return true; }
    QVariantMap metadata() const
    {
        return {{QStringLiteral("xesam:title"), QStringLiteral("Idle Hour")},
                {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Bench Quartet")}},
                {QStringLiteral("mpris:length"), qlonglong(240'000'000)},
                {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/bench/track/1"))}};
    }

public Q_SLOTS:
    void PlayPause() { m_playing = !m_playing; }
    void Next() {}
    void Previous() {}
    // Accepts the call and ignores both arguments, so the position still follows the clock.
    void SetPosition(const QDBusObjectPath &, qlonglong) {}

private:
    QElapsedTimer m_clock;
    bool m_playing = true;
    bool m_shuffle = false;
    QString m_loop = QStringLiteral("None");
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QObject root;
    new Player(&root);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so a client that sees the name appear finds the object
    // already there. If either step fails, for example because another process owns the name, the
    // program exits with 1.
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &root, QDBusConnection::ExportAdaptors)
        || !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.spotify")))
        return 1;
    return app.exec();
}

#include "fake_mpris.moc"
