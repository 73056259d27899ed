/*
 * Makes template records and converts them to and from JSON. A record starts either from a live
 * state, which is deep-copied and given a new id and the current time, or in decode(), which
 * checks the parts of a stored object before it builds anything. The save date stays a plain
 * number of seconds since 2001, and kReferenceDateOffset is added only where a Qt date is needed.
 */
#include "engine/templates/SavedWidgetsStorageItems.h"

#include "engine/WidgetManagerWidgetState.h"

#include <QJsonValue>
#include <QUuid>
#include <cmath>

namespace {
// These texts are the stored format. Renaming one makes existing records fail in decode(), or, for
// "id", gives them new ids.
const QString kId = QStringLiteral("id");
const QString kState = QStringLiteral("state");
const QString kSaveDate = QStringLiteral("saveDate");
const QString kWhiteImage = QStringLiteral("_whiteImage");
const QString kDarkImage = QStringLiteral("_darkImage");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace

SavedWidgetsStorageItems::SavedWidgetsStorageItems(const WidgetManagerWidgetState &state, const QImage &darkImage,
                                                   const QImage &whiteImage)
    : m_id(newId()), m_state(copyState(state)), m_saveDate(secondsNow()), m_whiteImage(whiteImage),
      m_darkImage(darkImage)
{
}

std::shared_ptr<WidgetManagerWidgetState> SavedWidgetsStorageItems::copyState(const WidgetManagerWidgetState &state)
{
    // The stored form carries everything a state holds; reading it back gives
    // a record that shares nothing (settings included) with the original.
    if (auto copy = WidgetManagerWidgetState::fromJson(state.toJson()))
        return copy;
    // Reached only when fromJson() refuses the state's own JSON; the copy then comes from the
    // state's copy() method.
    return state.copy();
}

std::shared_ptr<WidgetManagerWidgetState> SavedWidgetsStorageItems::stateCopy() const { return copyState(*m_state); }

double SavedWidgetsStorageItems::secondsNow()
{
    // Shifts Unix time to the 2001 epoch and keeps the milliseconds as a fraction: 978307205250 ms
    // becomes 5.25.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

QDateTime SavedWidgetsStorageItems::saveDate() const
{
    // Most fractions of a second have no exact binary form, so the product can fall just below the
    // intended millisecond. Rounding restores it where a plain cast would lose one.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((m_saveDate + kReferenceDateOffset) * 1000.0)),
                                          QTimeZone::utc());
}

QString SavedWidgetsStorageItems::nameForSaveDate(double seconds, const QTimeZone &zone)
{
    // Whole seconds, as a clock shows them: 14:05:09.9 is still 14:05:09.
    const auto ms = qint64(std::floor((seconds + kReferenceDateOffset) * 1000.0));
    // The instant is built in UTC and then moved to the zone, so the pattern prints local time.
    // The pattern has no milliseconds, so 5.25 gives "00:00:05 01.01.2001" in UTC.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toTimeZone(zone);
    return date.toString(QString::fromLatin1(kNamePattern));
}

QJsonObject SavedWidgetsStorageItems::encode() const
{
    return QJsonObject{{kId, m_id},
                       {kState, m_state->toJson()},
                       {kSaveDate, m_saveDate},
                       {kWhiteImage, m_whiteImage.encode()},
                       {kDarkImage, m_darkImage.encode()}};
}

std::shared_ptr<SavedWidgetsStorageItems> SavedWidgetsStorageItems::decode(const QJsonValue &value, QString *why)
{
    auto fail = [why](const QString &reason) -> std::shared_ptr<SavedWidgetsStorageItems> {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (!value.isObject())
        return fail(QStringLiteral("template is not an object"));
    const QJsonObject o = value.toObject();
    for (const QString &key : {kState, kSaveDate, kWhiteImage, kDarkImage})
        if (!o.contains(key))
            return fail(QStringLiteral("key \"%1\" is missing").arg(key));
    const QJsonValue date = o.value(kSaveDate);
    // A value that is not finite could not be turned into the whole milliseconds that saveDate()
    // and the name need.
    if (!date.isDouble() || !std::isfinite(date.toDouble()))
        return fail(QStringLiteral("\"saveDate\" is not a number"));
    QString reason;
    auto state = WidgetManagerWidgetState::fromJson(o.value(kState), &reason);
    if (!state)
        return fail(QStringLiteral("\"state\" does not decode: %1").arg(reason));
    // An image object without "data" passes, so a template whose preview could not be encoded
    // still loads; its picture is then null.
    const auto white = SavedWidgetImage::decode(o.value(kWhiteImage), &reason);
    if (!white)
        return fail(QStringLiteral("\"_whiteImage\": %1").arg(reason));
    const auto dark = SavedWidgetImage::decode(o.value(kDarkImage), &reason);
    if (!dark)
        return fail(QStringLiteral("\"_darkImage\": %1").arg(reason));
    const QJsonValue id = o.value(kId);
    // A missing id is allowed, but one that is present must be a text that is not empty, because
    // the store finds and deletes templates by it.
    if (o.contains(kId) && (!id.isString() || id.toString().isEmpty()))
        return fail(QStringLiteral("\"id\" is not a text"));

    // The default constructor is private, so make_shared cannot reach it and plain new is used.
    // The record is created after the last check, so a failure leaves no half-filled one.
    std::shared_ptr<SavedWidgetsStorageItems> item(new SavedWidgetsStorageItems);
    // A new id given here lives only in memory until the list is next saved; until then each load
    // gives the record a different one.
    item->m_id = o.contains(kId) ? id.toString() : newId();
    item->m_state = std::move(state);
    item->m_saveDate = date.toDouble();
    item->m_whiteImage = *white;
    item->m_darkImage = *dark;
    return item;
}
