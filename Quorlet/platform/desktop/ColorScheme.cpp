#include "platform/desktop/ColorScheme.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDebug>
#include <QPointer>
#include <vector>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kCallTimeoutMs = 500;

// Read answers v(v(u)) on older portals and v(u) through ReadOne; unwrap both.
QVariant unwrap(QVariant value)
{
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<ColorSchemeSource::Scheme> toScheme(const QVariant &raw)
{
    const QVariant value = unwrap(raw);
    bool ok = false;
    const uint v = value.toUInt(&ok);
    if (!ok || v > 2)
        return std::nullopt;
    return ColorSchemeSource::Scheme(v);
}

// Lives on the main thread; holds the value last heard.
class PortalListener : public QObject
{
    Q_OBJECT
public:
    struct Watcher
    {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<Watcher> watchers;
    std::optional<ColorSchemeSource::Scheme> current;

    explicit PortalListener(const QDBusConnection &bus) : m_bus(bus)
    {
        if (!m_bus.isConnected())
            return;

        // With the signature: any program may own the portal's name where no
        // portal runs, and QtDBus reads a payload by the slot's types,
        // whatever the message carries. With the service: only the name's
        // owner of the moment is heard.
        // QtDBus finds the slot's parameter types by name: QDBusVariant's must
        // be known before the first value of that type was ever made.
        qRegisterMetaType<QDBusVariant>();
        if (!m_bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                           QStringLiteral("ssv"), this, SLOT(settingChanged(QString, QString, QDBusVariant))))
            qWarning().noquote() << "[APPEARANCE] cannot follow the desktop's colour scheme:"
                                 << m_bus.lastError().message();
        m_owner.setConnection(m_bus);
        m_owner.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
        m_owner.addWatchedService(kPortalService);
        connect(&m_owner, &QDBusServiceWatcher::serviceRegistered, this, [this] { ownerChanged(); });
        ask(QStringLiteral("ReadOne"));
    }

public Q_SLOTS:
    void settingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
    {
        if (ns != kNamespace || key != kKey)
            return;
        // The signal carries the value: an answer still on its way is older.
        ++m_heard;
        set(toScheme(value.variant()));
    }

private:
    // One question, never waited for; an older portal knows only Read.
    void ask(const QString &method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
        call << kNamespace << kKey;
        m_asking = true;
        const quint64 heardAtAsk = m_heard;
        auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, method, heardAtAsk] {
            pending->deleteLater();
            m_asking = false;
            const QDBusMessage reply = pending->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                if (method == QLatin1String("ReadOne")
                    && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                    ask(QStringLiteral("Read"));
                    return;
                }
            } else if (heardAtAsk == m_heard) {
                set(toScheme(reply.arguments().constFirst()));
            }
            askAgainIfOwnerChanged();
        });
    }

    // A portal that starts (or is replaced) is asked once; a burst of owner
    // changes makes one more question after the one on its way, never more.
    void ownerChanged()
    {
        m_ownerChanged = true;
        askAgainIfOwnerChanged();
    }

    void askAgainIfOwnerChanged()
    {
        if (m_asking || !m_ownerChanged)
            return;
        m_ownerChanged = false;
        ask(QStringLiteral("ReadOne"));
    }

    void set(std::optional<ColorSchemeSource::Scheme> scheme)
    {
        if (scheme == current)
            return;
        current = scheme;
        // A burst of signals is one change for the watchers (redrawing the
        // tray icon), told once the burst has been read, or none when it
        // ends where it began.
        if (m_tellPosted)
            return;
        m_tellPosted = true;
        QMetaObject::invokeMethod(this, [this] { tell(); }, Qt::QueuedConnection);
    }

    void tell()
    {
        m_tellPosted = false;
        if (current == m_lastTold)
            return;
        m_lastTold = current;
        std::erase_if(watchers, [](const Watcher &w) { return w.context.isNull(); });
        const auto copy = watchers;
        for (const Watcher &w : copy)
            if (w.context)
                w.fn();
    }

    QDBusConnection m_bus;
    QDBusServiceWatcher m_owner;
    bool m_tellPosted = false;
    std::optional<ColorSchemeSource::Scheme> m_lastTold; // what the watchers last heard
    quint64 m_heard = 0;
    bool m_asking = false;
    bool m_ownerChanged = false;
};

class PortalColorScheme : public ColorSchemeSource
{
public:
    explicit PortalColorScheme(const QDBusConnection &bus) : m_listener(std::make_unique<PortalListener>(bus)) {}

    std::optional<Scheme> scheme() override { return m_listener->current; }

    void watch(QObject *context, std::function<void()> fn) override
    {
        m_listener->watchers.push_back({QPointer<QObject>(context), std::move(fn)});
    }

    // After the session bus restarts, the portal is heard and asked again on
    // the new connection; watchers and the value last heard carry over.
    void followSessionBus()
    {
        m_following = std::make_unique<QObject>();
        QObject::connect(&SessionBus::instance(), &SessionBus::reconnected, m_following.get(), [this] {
            auto next = std::make_unique<PortalListener>(SessionBus::instance().connection());
            next->watchers = std::move(m_listener->watchers);
            next->current = m_listener->current;
            m_listener = std::move(next);
        });
    }

private:
    std::unique_ptr<PortalListener> m_listener;
    std::unique_ptr<QObject> m_following;
};

} // namespace

std::unique_ptr<ColorSchemeSource> ColorSchemeSource::createPortalSource()
{
    auto source = std::make_unique<PortalColorScheme>(SessionBus::instance().connection());
    source->followSessionBus();
    return source;
}

std::unique_ptr<ColorSchemeSource> ColorSchemeSource::createPortalSource(const QDBusConnection &bus)
{
    return std::make_unique<PortalColorScheme>(bus);
}

#include "ColorScheme.moc"
