#pragma once

#include "engine/templates/SavedWidgetImage.h"
#include "platform/time/WallClock.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>
#include <memory>

class WidgetManagerWidgetState;

// One widget template: a saved widget state (kind, variant, form, settings and
// look), its light and dark previews and the moment it was saved.
//
// A template owns its state: it is given a deep copy when made, and hands out
// its state read-only (use stateCopy() for something to edit), so nothing
// outside the store changes a stored template.
//
// JSON form: {"id": text, "state": {...}, "saveDate": seconds since
// 2001-01-01 00:00:00 UTC, "_whiteImage": {...}, "_darkImage": {...}}. The id
// tells apart templates saved within the same second (their names are equal);
// older records without one are given a new id when read.
class SavedWidgetsStorageItems
{
public:
    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr double kReferenceDateOffset = 978307200.0;
    static constexpr const char *kNamePattern = "HH:mm:ss dd.MM.yyyy";

    // A template of a copy of the state, dated now, with a new id.
    SavedWidgetsStorageItems(const WidgetManagerWidgetState &state, const QImage &darkImage, const QImage &whiteImage);

    // One stored record; null with the reason when it does not decode.
    static std::shared_ptr<SavedWidgetsStorageItems> decode(const QJsonValue &value, QString *why = nullptr);
    QJsonObject encode() const;

    const QString &id() const { return m_id; }
    std::shared_ptr<const WidgetManagerWidgetState> state() const { return m_state; }
    // An independent copy of the state (settings included) for editing.
    std::shared_ptr<WidgetManagerWidgetState> stateCopy() const;

    // Seconds since 2001-01-01 00:00:00 UTC, exactly as stored.
    double saveDateSeconds() const { return m_saveDate; }
    void setSaveDateSeconds(double seconds) { m_saveDate = seconds; }
    QDateTime saveDate() const;

    const SavedWidgetImage &whiteImageData() const { return m_whiteImage; }
    const SavedWidgetImage &darkImageData() const { return m_darkImage; }
    QImage whiteImage() const { return m_whiteImage.image(); }
    QImage darkImage() const { return m_darkImage.image(); }

    // The name shown in menus: the save date as "HH:mm:ss dd.MM.yyyy" in the
    // user's time zone. Two templates saved within the same second share it.
    QString name() const { return nameForSaveDate(m_saveDate); }
    static QString nameForSaveDate(double seconds, const QTimeZone &zone = WallClock::localZone());
    static double secondsNow();

    // A deep copy of any state (through its stored form, so settings are not shared).
    static std::shared_ptr<WidgetManagerWidgetState> copyState(const WidgetManagerWidgetState &state);

private:
    SavedWidgetsStorageItems() = default;

    QString m_id;
    std::shared_ptr<WidgetManagerWidgetState> m_state;
    double m_saveDate = 0;
    SavedWidgetImage m_whiteImage;
    SavedWidgetImage m_darkImage;
};
