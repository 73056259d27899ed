#pragma once

#include <QObject>
#include <QString>
#include <memory>

// The machine's own position, one fix at a time. The Linux implementation is
// Qt Positioning's default source (GeoClue 2 over D-Bus); tests use a fake.
class LocationSource : public QObject
{
    Q_OBJECT
public:
    enum class Error {
        Access,        // the user or the system refused access
        Closed,        // the source went away
        UpdateTimeout, // no fix within the time-out
        Other
    };
    Q_ENUM(Error)

    struct Fix
    {
        double latitude = 0;
        double longitude = 0;
    };

    using QObject::QObject;
    ~LocationSource() override = default;

    // A source exists and has not refused access.
    virtual bool isAuthorized() const = 0;
    // Asks for one fix; fixReceived or failed follows.
    virtual void requestFix() = 0;
    // The last fix received, if any.
    virtual bool hasFix() const = 0;
    virtual Fix lastFix() const = 0;

    // The system's source, or nothing when this machine has none.
    static std::unique_ptr<LocationSource> createDefault(QObject *parent = nullptr);

Q_SIGNALS:
    void fixReceived();
    void failed(LocationSource::Error error, const QString &description);
    void authorizationChanged();
};
