#include "platform/desktop/ColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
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

public Q_SLOTS:
    void settingChanged(const QString &ns, const QString &key, const QDBusVariant &)
    {
        if (ns != kNamespace || key != kKey)
            return;
        std::erase_if(watchers, [](const Watcher &w) { return w.context.isNull(); });
        const auto copy = watchers;
        for (const Watcher &w : copy)
            if (w.context)
                w.fn();
    }
};

class PortalColorScheme : public ColorSchemeSource
{
public:
    std::optional<Scheme> scheme() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return std::nullopt;
        for (const QString &method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
            QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
            call << kNamespace << kKey;
            const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                return toScheme(reply.arguments().first());
        }
        return std::nullopt;
    }

    void watch(QObject *context, std::function<void()> fn) override
    {
        if (!m_listener) {
            m_listener = std::make_unique<PortalListener>();
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (bus.isConnected())
                // With the signature: any program may own the portal's name
                // where no portal runs, and QtDBus reads a payload by the
                // slot's types, whatever the message carries.
                bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                            QStringLiteral("ssv"), m_listener.get(),
                            SLOT(settingChanged(QString, QString, QDBusVariant)));
        }
        m_listener->watchers.push_back({QPointer<QObject>(context), std::move(fn)});
    }

private:
    std::unique_ptr<PortalListener> m_listener;
};

} // namespace

std::unique_ptr<ColorSchemeSource> ColorSchemeSource::createPortalSource()
{
    return std::make_unique<PortalColorScheme>();
}

#include "ColorScheme.moc"
