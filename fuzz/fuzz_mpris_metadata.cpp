// Values of any D-Bus shape, chosen by the input, go across an in-process peer
// connection and come back as QtDBus hands a player's answer over; the MPRIS
// reader turns them into plain values.
#include "FuzzInput.h"
#include "platform/player/Mpris.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

// Each input is decoded into at most three values, sent as one signal from the client end of a
// peer connection and caught by a sink at the server end, all in one process. The received
// arguments, not the ones built here, are then given to the MPRIS reader. The connection and its
// sink are made once and shared by all inputs, so each run clears the sink's flag before it sends.
// Both ends need the event loop turned by hand while the code waits.
const QString kPath = QStringLiteral("/fuzz");
const QString kInterface = QStringLiteral("org.quorlet.Fuzz");
const QString kMember = QStringLiteral("value");

class Sink : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // Taking the whole QDBusMessage lets one slot receive a signal of any signature; typed
    // parameters would restrict which signals match.
    void take(const QDBusMessage &message)
    {
        last = message;
        received = true;
    }

public:
    QDBusMessage last;
    bool received = false;
};

// Builds one value by recursion, taking the kind first and then its content from the same input.
// Once the bytes run out each choice reads as zero, which gives kind 0, the value false, and
// containers of length zero. Callers leave out an invalid result, because QtDBus cannot send one.
QVariant value(FuzzInput &in, int depth)
{
    // Deep down only leaves, so that every value ends.
    const int kind = in.byte() % (depth >= 6 ? 6 : 17);
    // The same byte can mean different kinds at different depths: 20 gives kind 3, a double, at
    // depth 0, but kind 2, a qlonglong, at depth 6.
    switch (kind) {
    case 0:
        return bool(in.byte() & 1);
    case 1:
        return in.number<int>();
    case 2:
        return in.number<qlonglong>();
    case 3:
        return in.number<double>();
    case 4:
        return in.text();
    case 5:
        // The number keeps the path well formed, from /p0 to /p255. Free text here could break the
        // object path syntax and stop the whole message from being sent.
        return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/p%1").arg(in.byte())));
    case 6: {
        QStringList list;
        for (int n = in.byte() % 8; n > 0; --n)
            list << in.text();
        return list;
    }
    case 7: {
        QList<int> list;
        for (int n = in.byte() % 8; n > 0; --n)
            list << in.number<int>();
        return QVariant::fromValue(list);
    }
    case 8: {
        QList<QStringList> lists;
        for (int n = in.byte() % 4; n > 0; --n)
            lists << QStringList{in.text(), in.text()};
        return QVariant::fromValue(lists);
    }
    case 9: {
        QMap<QString, QString> map;
        for (int n = in.byte() % 4; n > 0; --n)
            map.insert(in.text(), in.text());
        // Equal keys overwrite each other, so the map may hold fewer entries than the count drawn.
        return QVariant::fromValue(map);
    }
    case 10: {
        QMap<QString, int> map;
        for (int n = in.byte() % 4; n > 0; --n)
            map.insert(in.text(), in.number<int>());
        return QVariant::fromValue(map);
    }
    case 11:
    // Two kinds share this branch, which makes string-keyed variant maps twice as likely as the
    // other containers.
    case 12: {
        // a{sv}, with the keys a player uses now and then.
        static const char *const keys[] = {"xesam:title", "xesam:artist", "mpris:length", "mpris:trackid",
                                           "mpris:artUrl", "Metadata", "PlaybackStatus", "Position"};
        QVariantMap map;
        for (int n = in.byte() % 6; n > 0; --n) {
            const uint8_t k = in.byte();
            // Bytes below 128 pick a fixed key, so 10 gives index 2, mpris:length; from 128 up the
            // key is text from the input.
            const QString key = k < 128 ? QString::fromLatin1(keys[k % 8]) : in.text();
            const QVariant v = value(in, depth + 1);
            if (v.isValid())
                map.insert(key, v);
        }
        return map;
    }
    case 13: {
        QVariantList list;
        for (int n = in.byte() % 6; n > 0; --n) {
            const QVariant v = value(in, depth + 1);
            if (v.isValid())
                list << v;
        }
        return list;
    }
    case 14: {
        const QVariant inner = value(in, depth + 1);
        // The QDBusVariant wrapper sends the inner value as an explicit D-Bus variant, adding a
        // layer for the reader to unwrap.
        return inner.isValid() ? QVariant::fromValue(QDBusVariant(inner)) : QVariant();
    }
    case 15:
        return in.text().toUtf8();
    default: {
        QList<QVariantMap> maps;
        for (int n = in.byte() % 3; n > 0; --n) {
            const QVariant v = value(in, depth + 1);
            if (v.isValid())
                maps << QVariantMap{{in.text(), v}};
        }
        return QVariant::fromValue(maps);
    }
    }
}

// Holds both ends of the connection for the life of the process. The directory must outlast the
// server, whose socket lies in it.
struct Peers
{
    QTemporaryDir dir;
    QDBusServer *server = nullptr;
    QDBusConnection client{QString()};
    Sink sink;
    bool ready = false;
};

Peers *peers()
{
    static Peers *p = [] {
        auto *p = new Peers;
        p->server = new QDBusServer(QStringLiteral("unix:dir=") + p->dir.path());
        QObject::connect(p->server, &QDBusServer::newConnection, [p](const QDBusConnection &connection) {
            // The handler gets a const reference and connect is not const, so a copy is used;
            // copies refer to the same connection. The service name is empty because a peer
            // connection has no bus to give out names.
            QDBusConnection(connection).connect(QString(), kPath, kInterface, kMember, &p->sink,
                                                SLOT(take(QDBusMessage)));
            p->ready = true;
        });
        p->client = QDBusConnection::connectToPeer(p->server->address(), QStringLiteral("fuzz-client"));
        const QDeadlineTimer deadline(5000);
        // The server accepts in this same thread, so nothing arrives unless events are processed.
        // Waiting for ready also ensures the sink is connected before the first signal is sent.
        while (!p->ready && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!p->ready)
            qFatal("no peer connection");
        return p;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    // QtDBus can only marshal these container types once they are registered, so this comes before
    // any input runs.
    qDBusRegisterMetaType<QList<QStringList>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QMap<QString, int>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
    peers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    QVariantList arguments;
    // Bytes left after the third argument are ignored. An empty input yields no argument and
    // returns before anything is sent.
    while (!in.atEnd() && arguments.size() < 3) {
        const QVariant v = value(in, 0);
        if (v.isValid())
            arguments << v;
    }
    if (arguments.isEmpty())
        return 0;
    Peers *p = peers();
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    signal.setArguments(arguments);
    p->sink.received = false;
    // A message QtDBus will not send is skipped as an uninteresting input, whereas one that was
    // sent and does not arrive within five seconds ends the run.
    if (!p->client.send(signal))
        return 0;
    const QDeadlineTimer deadline(5000);
    while (!p->sink.received && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!p->sink.received)
        qFatal("the signal did not come back");
    // Container arguments generally arrive as QDBusArgument, still to be demarshalled, which is
    // the form the reader has to cope with.
    for (const QVariant &argument : p->sink.last.arguments())
        Mpris::plainValue(argument);
    return 0;
}

#include "fuzz_mpris_metadata.moc"
