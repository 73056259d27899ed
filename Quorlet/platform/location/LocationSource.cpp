/*
 * Adapts a Qt position source to the LocationSource interface. createDefault builds the GeoClue
 * source and wraps it, and requestFix starts one update. The outcome comes back through the two
 * handlers connected in the constructor, which store a fix and emit fixReceived, or translate an
 * error and emit failed.
 */
#include "platform/location/LocationSource.h"

#include "platform/desktop/AppIdentity.h"

#include <QGeoPositionInfoSource>

namespace {

constexpr int kFixTimeoutMs = 30000;

class PositioningSource : public LocationSource
{
public:
    PositioningSource(QGeoPositionInfoSource *source, QObject *parent)
        : LocationSource(parent)
        , m_source(source)
    {
        // Qt parentage makes this object the owner, so the raw pointer stays good as long as the
        // wrapper lives.
        m_source->setParent(this);
        connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
            if (!info.isValid())
                return;
            // Stored before the signal goes out, so that a slot calling lastFix gets the new
            // position.
            m_fix = Fix{info.coordinate().latitude(), info.coordinate().longitude()};
            m_hasFix = true;
            Q_EMIT fixReceived();
        });
        connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error e) {
            Error error = Error::Other;
            QString text;
            switch (e) {
            case QGeoPositionInfoSource::AccessError:
                error = Error::Access;
                text = QStringLiteral("access to the location service was refused");
                // Only the first refusal is announced. Nothing here clears m_refused, so
                // isAuthorized stays false from then on, while failed is still emitted for every
                // refusal.
                if (!m_refused) {
                    m_refused = true;
                    Q_EMIT authorizationChanged();
                }
                break;
            case QGeoPositionInfoSource::ClosedError:
                error = Error::Closed;
                text = QStringLiteral("the location service closed");
                break;
            case QGeoPositionInfoSource::UpdateTimeoutError:
                error = Error::UpdateTimeout;
                text = QStringLiteral("no position within the time-out");
                break;
            case QGeoPositionInfoSource::NoError:
                return;
            // Codes without a case of their own keep Error::Other from the initialisation above.
            default:
                text = QStringLiteral("the location service failed");
                break;
            }
            Q_EMIT failed(error, text);
        });
    }

    bool isAuthorized() const override { return !m_refused; }
    // With no position after 30 seconds, Qt reports UpdateTimeoutError, which the error handler
    // passes on as Error::UpdateTimeout.
    void requestFix() override { m_source->requestUpdate(kFixTimeoutMs); }
    bool hasFix() const override { return m_hasFix; }
    Fix lastFix() const override { return m_fix; }

private:
    QGeoPositionInfoSource *m_source;
    Fix m_fix;
    bool m_hasFix = false;
    bool m_refused = false;
};

} // namespace

std::unique_ptr<LocationSource> LocationSource::createDefault(QObject *parent)
{
    // GeoClue 2 only: it asks the desktop's agent for consent. It needs the
    // desktop-file id it knows the application by.
    const QVariantMap parameters{{QStringLiteral("desktopId"), AppIdentity::bundleIdentifier()}};
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createSource(QStringLiteral("geoclue2"), parameters,
                                                                          nullptr);
    if (!source)
        return nullptr;
    return std::make_unique<PositioningSource>(source, parent);
}
