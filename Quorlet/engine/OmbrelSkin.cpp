/*
 * Stores one placed widget (kind, layout name, look, frame, scale, settings) in a keyed archive
 * and reads it back. decode checks the required fields and returns null if one is missing or out
 * of range, while a bad look or bad settings are merely left out. Settings stay as raw JSON until
 * settings() is first called, and encode writes whichever form the item holds at that moment.
 */
#include "engine/OmbrelSkin.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/WidgetDesigns.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetScaleBounds.h"
#include "engine/WidgetSettings.h"
#include "platform/KeyedArchive.h"

#include <QDebug>
#include <QJsonDocument>
#include <cmath>

namespace {
// Frames beyond this many points from the origin are not desktop places.
constexpr double kMaxCoordinate = 1.0e6;
constexpr qsizetype kMaxNibNameLength = 64;
constexpr qsizetype kMaxJsonBytes = 1024 * 1024;

// Refuses NaN, infinity, values beyond a million either way and negative sizes; an empty rectangle
// at the origin passes.
bool finiteRect(const QRectF &r)
{
    for (double v : {r.x(), r.y(), r.width(), r.height()})
        if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate)
            return false;
    return r.width() >= 0 && r.height() >= 0;
}
} // namespace

std::shared_ptr<BaseSkin> WidgetsSkinInfos::baseSkin() const
{
    return WidgetDesigns::installed().baseSkinForTypeNibName(type(), nibName());
}

WidgetsSkinInfoItem::WidgetsSkinInfoItem(int type, const QString &nibName, bool isWhite, const QRectF &frame,
                                         double scale, std::optional<QJsonObject> appereance,
                                         std::shared_ptr<WidgetSettings> settings)
    : m_type(type)
    , m_nibName(nibName)
    , m_isWhite(isWhite)
    , m_frame(frame)
    , m_scale(scale)
    , m_appereance(std::move(appereance))
    , m_settings(std::move(settings))
{
}

std::shared_ptr<WidgetSettings> WidgetsSkinInfoItem::settings() const
{
    // Decodes on first use and then drops the raw JSON, so this happens once even when the result
    // is null. Later calls return the same shared object, and changes made to it are what encode
    // writes.
    if (m_storedSettings) {
        m_settings = WidgetSettings::decode(m_type, *m_storedSettings);
        m_storedSettings.reset();
    }
    return m_settings;
}

void WidgetsSkinInfoItem::encode(KeyedArchiver &out) const
{
    out.encodeInteger("type", m_type);
    out.encodeString("nibName", m_nibName);
    out.encodeBool("isWhite", m_isWhite);
    out.encodeRect("frame", m_frame);
    // Stored in single precision, so a scale of 1.1 comes back as about 1.10000002.
    out.encodeFloat("scale", float(m_scale));
    if (m_appereance) {
        // Only a look that reads as an appearance is written.
        if (WidgetAppereanceInfo::decode(*m_appereance))
            out.encodeData("appereance", QJsonDocument(*m_appereance).toJson(QJsonDocument::Compact));
        else
            qWarning().noquote() << "Error = the widget's look is not an appearance";
    }
    // Raw settings that nobody asked for are written back as they were read, without a pass
    // through WidgetSettings. With neither form present the text "null" is written.
    if (m_storedSettings)
        out.encodeData("settings", QJsonDocument(*m_storedSettings).toJson(QJsonDocument::Compact));
    else if (m_settings)
        out.encodeData("settings", QJsonDocument(m_settings->toJson()).toJson(QJsonDocument::Compact));
    else
        out.encodeData("settings", QByteArrayLiteral("null"));
}

std::shared_ptr<WidgetsSkinInfoItem> WidgetsSkinInfoItem::decode(const KeyedUnarchiver &in)
{
    const auto nib = in.decodeString("nibName");
    // A name of 64 characters passes and one of 65 refuses the whole item.
    if (!nib || nib->size() > kMaxNibNameLength)
        return nullptr;
    const auto type = in.decodeInteger("type");
    const auto isWhite = in.decodeBool("isWhite");
    const auto frame = in.decodeRect("frame");
    const auto scale = in.decodeDouble("scale");
    // The kind number is checked before it is narrowed to int below, and the scale must be finite
    // before it is clamped.
    if (!type || !isWidgetKindNumber(*type) || !isWhite || !frame || !finiteRect(*frame) || !scale
        || !std::isfinite(*scale))
        return nullptr;
    auto item = std::make_shared<WidgetsSkinInfoItem>(int(*type), *nib, *isWhite, *frame,
                                                      WidgetScaleBounds::clamp(*nib, *scale));
    // A look that is too large, malformed or not an appearance leaves m_appereance unset, and the
    // item is still returned.
    if (const auto look = in.decodeData("appereance"); look && look->size() <= kMaxJsonBytes) {
        const QJsonDocument doc = QJsonDocument::fromJson(*look);
        if (doc.isObject() && WidgetAppereanceInfo::decode(doc.object()))
            item->m_appereance = doc.object();
    }
    if (const auto settings = in.decodeData("settings");
        settings && settings->size() <= kMaxJsonBytes && WidgetSettings::kindHasSettings(item->m_type)) {
        const QJsonDocument doc = QJsonDocument::fromJson(*settings);
        // Kept undecoded for settings(). The "null" text that encode writes is not an object, so
        // such an item comes back without settings.
        if (doc.isObject())
            item->m_storedSettings = doc.object();
    }
    return item;
}
