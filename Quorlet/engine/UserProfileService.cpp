/*
 * Keeps each widget kind's placement, scale, layout name and flags in the user defaults, and
 * converts widget records to and from maps. Most of the work is building keys: scale, position and
 * layout name are stored under the rectangle covering all screens, so each screen arrangement has
 * its own values, and reads fall back to older keys without it. Scale and flags also depend on the
 * selected skin, while positions depend on the layout name. Writes go to the current keys only.
 * Changing the format of a key or of the rectangle text would orphan stored values.
 */
#include "engine/UserProfileService.h"

#include "engine/ScreenSet.h"
#include "engine/ThemeDefaults.h"
#include "engine/WidgetDesigns.h"
#include "engine/WidgetKind.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace {
UserDefaults &defaults() { return UserDefaults::standard(); }

// Seventeen significant digits tell any two doubles apart, and whole numbers stay short: 1440
// gives "1440", while 0.1 gives "0.10000000000000001". These texts end up in storage keys, so they
// must stay stable.
QString num(double v) { return QString::number(v, 'g', 17); }

// QVariant also converts numeric text, so "12" is accepted. Text that does not convert, infinities
// and NaN give none.
std::optional<double> finiteNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}
} // namespace

// Only "type" is required. A missing flag reads as false and a missing layout name as empty, but a
// placement or scale that is present and malformed rejects the whole record.
std::optional<OMBWidgetInfo> OMBWidgetInfo::fromMap(const QVariantMap &map)
{
    OMBWidgetInfo info;
    bool ok = false;
    const int type = map.value(QStringLiteral("type")).toInt(&ok);
    if (!ok || !isWidgetKindNumber(type))
        return std::nullopt;
    info.widgetType = type;
    info.widgetOnScreen = map.value(QStringLiteral("onScreen")).toInt() != 0;
    info.locked = map.value(QStringLiteral("locked")).toInt() != 0;
    info.isDark = map.value(QStringLiteral("isDark")).toInt() != 0;
    info.active = true;
    info.nibName = map.value(QStringLiteral("nibName")).toString();
    if (map.contains(QStringLiteral("placeOnScreen"))) {
        // The placement is a pair of pairs, origin then size: [[100, 50], [200, 120]] becomes a
        // rectangle at 100, 50 that is 200 wide and 120 high.
        const QVariantList rect = map.value(QStringLiteral("placeOnScreen")).toList();
        if (rect.size() != 2)
            return std::nullopt;
        const QVariantList origin = rect.at(0).toList();
        const QVariantList size = rect.at(1).toList();
        if (origin.size() != 2 || size.size() != 2)
            return std::nullopt;
        const auto x = finiteNumber(origin.at(0)), y = finiteNumber(origin.at(1));
        const auto w = finiteNumber(size.at(0)), h = finiteNumber(size.at(1));
        if (!x || !y || !w || !h)
            return std::nullopt;
        info.widgetPosition = QRectF(*x, *y, *w, *h);
    }
    if (map.contains(QStringLiteral("scale"))) {
        const auto s = finiteNumber(map.value(QStringLiteral("scale")));
        if (!s)
            return std::nullopt;
        // The scale is cut to single precision, and a value below 0.01, including zero and
        // negatives, becomes 1.0.
        const float single = float(*s);
        info.scale = single < 0.01f ? 1.0 : double(single);
    }
    return info;
}

// Writes the shape that fromMap reads, with flags as 0 or 1 and the placement as two pairs. The
// active flag is not written, because fromMap sets it to true.
QVariantMap OMBWidgetInfo::toMap() const
{
    return QVariantMap{{QStringLiteral("type"), widgetType},
                       {QStringLiteral("onScreen"), int(widgetOnScreen)},
                       {QStringLiteral("locked"), int(locked)},
                       {QStringLiteral("isDark"), int(isDark)},
                       {QStringLiteral("placeOnScreen"),
                        QVariantList{QVariantList{widgetPosition.x(), widgetPosition.y()},
                                     QVariantList{widgetPosition.width(), widgetPosition.height()}}},
                       {QStringLiteral("nibName"), nibName},
                       {QStringLiteral("scale"), scale}};
}

std::optional<int> OMBWidgetInfo::baseSkin() const
{
    for (int design = 1; design <= WidgetDesigns::kDesignCount; ++design) {
        const QString name = WidgetDesigns::installed().nibName(design, widgetType);
        // The lowest matching design number wins. The empty check keeps a record without a layout
        // name from matching a design that has no layout for the kind.
        if (!name.isEmpty() && name == nibName)
            return design;
    }
    return std::nullopt;
}

std::optional<int> OMBWidgetInfo::baseSkinFor(int type, const QString &nibName)
{
    return WidgetDesigns::installed().baseSkin(type, nibName);
}

namespace DisplayInfo {

double editCordinatesIngnoringOptions(double coordinate, int step)
{
    if (step <= 0 || !std::isfinite(coordinate))
        return coordinate;
    // With a step of 10, a coordinate of 27 lies between 20 and 30 and goes to 30. The strict
    // comparison sends a tie such as 25 to the lower line, 20.
    const double b = step * std::trunc(coordinate / step);
    const double next = b + step;
    return std::abs(coordinate - next) < std::abs(coordinate - b) ? next : b;
}

double editCordinates(double coordinate, int step)
{
    // A true value under this key means the grid is off, as isGridOff reads it, so the coordinate
    // passes through unchanged.
    if (UserDefaults::standard().boolForKey(QStringLiteral("qrl_widget_grid")))
        return coordinate;
    return editCordinatesIngnoringOptions(coordinate, step);
}

QRectF relativePositionForFrame(const QRectF &screenFrame, const QRectF &rect)
{
    return rect.translated(screenFrame.x(), screenFrame.y());
}

} // namespace DisplayInfo

// The theme pointer may be null; nibNameForType then takes the layout from the first installed
// design.
UserProfileService::UserProfileService(ThemeDefaults *skinManager) : m_skinManager(skinManager) {}

QString UserProfileService::rectText(const QRectF &r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

QString UserProfileService::sizeText(const QSizeF &s) { return QStringLiteral("{%1, %2}").arg(num(s.width()), num(s.height())); }

QRectF UserProfileService::fullScreensFrame()
{
    // The bounds start at zero, so the result always includes the origin: a single 1440 x 900
    // screen at x = 100 gives a width of 1540. Without screens it is the zero rectangle. The
    // result is part of the storage keys, so a change here would hide saved values.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const ScreenInfo &s : ScreenSet::screens()) {
        minX = std::min(minX, s.frame.left());
        minY = std::min(minY, s.frame.top());
        maxX = std::max(maxX, s.frame.right());
        maxY = std::max(maxY, s.frame.bottom());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QString UserProfileService::scaleKeyToWidgetOfType(int type, const QRectF &screens) const
{
    return QStringLiteral("OMBKWidgetScaleValue_%1_%2_%3").arg(type).arg(selectedSkin()).arg(rectText(screens));
}

QString UserProfileService::legacyScaleKeyToWidgetOfType(int type) const
{
    return QStringLiteral("OMBKWidgetScale_%1_%2").arg(type).arg(selectedSkin());
}

double UserProfileService::scaleForType(int type) const
{
    // The value for the present screen arrangement comes first, then the older one without an
    // arrangement. A missing, zero or non-finite scale reads as 1.0.
    std::optional<double> v = defaults().optionalDouble(scaleKeyToWidgetOfType(type, fullScreensFrame()));
    if (!v)
        v = defaults().optionalDouble(legacyScaleKeyToWidgetOfType(type));
    if (!v || !std::isfinite(*v) || float(*v) == 0.0f)
        return 1.0;
    return double(float(*v));
}

void UserProfileService::saveScale(double scale, int type)
{
    // The scale is rounded to single precision, as scaleForType does on reading, so both sides
    // agree on the value.
    defaults().setDouble(scaleKeyToWidgetOfType(type, fullScreensFrame()), double(float(scale)));
}

QString UserProfileService::positionKeyToWidgetOfType(int type, const QRectF &screens, const QString &nibName) const
{
    // The layout name is part of the key, so each layout of a kind remembers its own position.
    return QStringLiteral("OMBKWidgetPosDict_%1_%2_%3").arg(type).arg(rectText(screens), nibName);
}

QString UserProfileService::legacyPositionKeyToWidgetOfType(int type, const QSizeF &resolution) const
{
    return QStringLiteral("OMBKWidgetPosDict_%1_%2").arg(type).arg(sizeText(resolution));
}

QRectF UserProfileService::rectWithPositionDictionary(const QVariantMap &dict)
{
    // A missing or non-finite member reads as 0 and does not reject the dictionary.
    auto f = [&dict](const char *key) {
        const auto v = finiteNumber(dict.value(QString::fromLatin1(key)));
        return v ? double(float(*v)) : 0.0;
    };
    return QRectF(f("OX"), f("OY"), f("width"), f("height"));
}

QVariantMap UserProfileService::positionDictionaryWithRect(const QRectF &r)
{
    return QVariantMap{{QStringLiteral("OX"), double(float(r.x()))},
                       {QStringLiteral("OY"), double(float(r.y()))},
                       {QStringLiteral("width"), double(float(r.width()))},
                       {QStringLiteral("height"), double(float(r.height()))}};
}

QRectF UserProfileService::widgetPositionOnScreen(int type, const std::optional<QRectF> &screenFrame,
                                                  const QString &nibName) const
{
    QString key = positionKeyToWidgetOfType(type, fullScreensFrame(), nibName);
    // The older key knows only the size of one screen, and it is tried only when nothing is stored
    // for the whole arrangement and layout.
    if (!defaults().contains(key))
        key = legacyPositionKeyToWidgetOfType(type, screenFrame ? screenFrame->size() : QSizeF(0, 0));
    const QVariant stored = defaults().objectForKey(key);
    // A missing value or one that is not a dictionary gives the null rectangle, so callers must be
    // ready for that.
    if (stored.typeId() != QMetaType::QVariantMap && stored.typeId() != QMetaType::QVariantHash)
        return QRectF();
    // The original frame passed here is empty, so a stored frame of ordinary size comes back as a
    // position with zero size. Stored as 100, 50 with size 200 x 120, it returns 100, 50, or 100,
    // 170 for a kind that keeps its top edge.
    return updateWidgetFrame(rectWithPositionDictionary(stored.toMap()), QRectF(), type);
}

QRectF UserProfileService::widgetPositionOnScreen(int type, const std::optional<QRectF> &screenFrame) const
{
    return widgetPositionOnScreen(type, screenFrame, nibNameForType(type));
}

bool UserProfileService::sizeIsEqualTo(const QSizeF &a, const QSizeF &b, double dif)
{
    // Both differences must be strictly below the tolerance, so with 2.0 a width that is off by
    // exactly 2 counts as different.
    return std::abs(a.width() - b.width()) < dif && std::abs(a.height() - b.height()) < dif;
}

QRectF UserProfileService::updateWidgetFrame(const QRectF &stored, const QRectF &original, int type) const
{
    if (sizeIsEqualTo(stored.size(), original.size(), 2.0))
        return stored;
    QRectF result(stored.topLeft(), original.size());
    // A kind that grows downward keeps its top edge (y-up: y + height).
    const WidgetKindRecord *record = WidgetKinds::record(type);
    // Stored at y = 100 with height 300, the top edge is at 400. With an original height of 200, y
    // becomes 200 and the top edge stays at 400. Other kinds keep their y.
    if (record && record->keepsTopEdge)
        result.moveTop(result.y() + stored.height() - original.height());
    return result;
}

QString UserProfileService::positionKeyToWidgetOfType(int type) const
{
    return positionKeyToWidgetOfType(type, fullScreensFrame(), nibNameForType(type));
}

void UserProfileService::savePosition(const QRectF &frame, int type, const QString &nibName)
{
    defaults().setObject(positionKeyToWidgetOfType(type, fullScreensFrame(), nibName), positionDictionaryWithRect(frame));
}

static QString flagKey(const char *name, int type)
{
    // The selected skin is part of the key, so the open, locked and light flags are remembered
    // separately for each skin.
    return QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(name)).arg(type).arg(UserProfileService::selectedSkin());
}

bool UserProfileService::isWidgetOpened(int type) const { return defaults().boolForKey(flagKey("OMBKWidgetOnScreen", type)); }
void UserProfileService::saveOnScreenState(bool on, int type) { defaults().setBool(flagKey("OMBKWidgetOnScreen", type), on); }
bool UserProfileService::isWidgetLocked(int type) const { return defaults().boolForKey(flagKey("OMBKWidgetLocked", type)); }
void UserProfileService::saveLockedState(bool on, int type) { defaults().setBool(flagKey("OMBKWidgetLocked", type), on); }
bool UserProfileService::isWidgetWhiteAppereance(int type) const
{
    // A kind with no stored choice counts as light, so widgetInfos reports it as not dark.
    return defaults().optionalBool(flagKey("OMBKWidgetWhite", type)).value_or(true);
}
void UserProfileService::saveWhiteAppereance(bool on, int type) { defaults().setBool(flagKey("OMBKWidgetWhite", type), on); }

QString UserProfileService::nibNameKeyToWidgetOfType(int type, const QRectF &screens) const
{
    return QStringLiteral("OMBKWidgetNibName_%1_%2").arg(type).arg(rectText(screens));
}

QString UserProfileService::nibNameKeyToWidgetOfType(int type) const
{
    return QStringLiteral("OMBKWidgetNibName_%1").arg(type);
}

QString UserProfileService::onScreenKeyToWidgetOfTypeLegacy(int type) const { return flagKey("OMBKWidgetOnScreen", type); }
QString UserProfileService::lockedKeyToWidgetOfType(int type) const { return flagKey("OMBKWidgetLocked", type); }
QString UserProfileService::whiteAppereanceKeyToWidgetOfType(int type) const { return flagKey("OMBKWidgetWhite", type); }

QString UserProfileService::nibNameForType(int type) const
{
    // The order is the name for this screen arrangement, then the older name shared by all
    // arrangements, then the theme's choice. Position lookups and savePosition's callers depend on
    // this name, since it is part of the position key.
    if (auto v = defaults().optionalString(nibNameKeyToWidgetOfType(type, fullScreensFrame())))
        return *v;
    if (auto v = defaults().optionalString(nibNameKeyToWidgetOfType(type)))
        return *v;
    return m_skinManager ? m_skinManager->nibNameWidget(type) : WidgetDesigns::installed().nibName(1, type);
}

void UserProfileService::saveNibName(const QString &name, int type)
{
    // Only the name for the present arrangement is written, so other arrangements keep theirs.
    defaults().setString(nibNameKeyToWidgetOfType(type, fullScreensFrame()), name);
}

bool UserProfileService::isGridOff() const { return defaults().boolForKey(QStringLiteral("qrl_widget_grid")); }
void UserProfileService::setIsGridOff(bool off) { defaults().setBool(QStringLiteral("qrl_widget_grid"), off); }
bool UserProfileService::isOverlayOff() const
{
    const QString key = QStringLiteral("qrl_widget_overlay");
    // The overlay counts as off until a value has been stored, hence the separate test for the
    // key.
    return defaults().contains(key) ? defaults().boolForKey(key) : true;
}
void UserProfileService::setIsOverlayOff(bool off) { defaults().setBool(QStringLiteral("qrl_widget_overlay"), off); }
bool UserProfileService::appAutorunEnabled() const { return defaults().boolForKey(QStringLiteral("OBKAutorunEnabled")); }
void UserProfileService::setAppAutorunEnabled(bool on) { defaults().setBool(QStringLiteral("OBKAutorunEnabled"), on); }
bool UserProfileService::appMultipleDesktopEnabled() const
{
    return defaults().boolForKey(QStringLiteral("OBKMultipleDesktopEnabled"));
}
void UserProfileService::setAppMultipleDesktopEnabled(bool on)
{
    defaults().setBool(QStringLiteral("OBKMultipleDesktopEnabled"), on);
}
bool UserProfileService::appPreferedPlayerIsSpotify() const
{
    return defaults().boolForKey(QStringLiteral("OBKPreferedPlayerIsSpotify"));
}
void UserProfileService::setAppPreferedPlayerIsSpotify(bool on)
{
    defaults().setBool(QStringLiteral("OBKPreferedPlayerIsSpotify"), on);
}

QList<OMBWidgetInfo> UserProfileService::widgetInfos() const
{
    QList<OMBWidgetInfo> infos;
    // The main screen's frame serves only the older position key, which uses its size. With no
    // screen attached that size is 0 x 0.
    const auto main = ScreenSet::mainScreen();
    for (int type = 0; type < kWidgetKindCount; ++type) {
        OMBWidgetInfo info;
        info.widgetType = type;
        // The layout name is resolved before the position, because the position is looked up under
        // it.
        info.nibName = nibNameForType(type);
        info.widgetOnScreen = isWidgetOpened(type);
        info.locked = isWidgetLocked(type);
        // The defaults store the light form while the record holds the dark one, so the flag is
        // inverted.
        info.isDark = !isWidgetWhiteAppereance(type);
        info.scale = scaleForType(type);
        info.widgetPosition =
            widgetPositionOnScreen(type, main ? std::optional<QRectF>(main->frame) : std::nullopt, info.nibName);
        infos.append(info);
    }
    return infos;
}
