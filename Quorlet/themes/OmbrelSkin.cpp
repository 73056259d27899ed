/*
 * Stores one theme widget's placement, look and settings; the settings pointer is moved in, not
 * cloned, so the item shares that record with whoever else holds it.
 */
#include "themes/OmbrelSkin.h"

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
