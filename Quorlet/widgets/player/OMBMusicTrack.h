#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <limits>

// A track as the player views show it. Two tracks are equal when their
// original names are.
class OMBMusicTrack
{
public:
    OMBMusicTrack(QString name, double duration, QString originalTrackName)
        : m_name(std::move(name)), m_duration(duration), m_originalTrackName(std::move(originalTrackName))
    {
    }
    virtual ~OMBMusicTrack() = default;

    virtual QString name() const { return m_name; }
    virtual double duration() const { return m_duration; }
    QString originalTrackName() const { return m_originalTrackName; }
    virtual QImage trackArtwork() const { return {}; }
    size_t hash() const { return qHash(m_originalTrackName); }
    virtual quint64 uniqueID() const { return hash(); }
    bool isEqual(const OMBMusicTrack &other) const { return this == &other || hash() == other.hash(); }

private:
    QString m_name;
    double m_duration = 0;
    QString m_originalTrackName;
};

// The track a music player reports: a name, a length and maybe a cover.
class OMBScriptTrack : public OMBMusicTrack
{
public:
    OMBScriptTrack(const QString &title, const QImage &artwork, double duration)
        : OMBMusicTrack(title, duration, title), m_trackArtwork(artwork)
    {
    }
    QImage trackArtwork() const override { return m_trackArtwork; }
    quint64 uniqueID() const override { return std::numeric_limits<quint64>::max(); }

private:
    QImage m_trackArtwork;
};
