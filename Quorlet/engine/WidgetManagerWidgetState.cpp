/*
 * Keeps the remembered state of one widget, including its kind, settings, appearance, frames and
 * scales, and turns that state into JSON and back. Frames and scales are lists of records keyed by
 * a text for the attached screens. Reading looks for the current key first and otherwise derives a
 * value from a record made under other screens, while writing updates or adds the record of the
 * current key. The answers therefore depend on what ScreenSet reports at the moment of the call.
 * Decoding prefers the lists and falls back on single frame and scale values, refusing a record
 * when a required part has no readable form.
 */
#include "engine/WidgetManagerWidgetState.h"

#include "engine/ScreenSet.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetScaleBounds.h"
#include "engine/WidgetSettings.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace GeometryJson {

// The shape is [[x, y], [width, height]], so a 200 by 100 frame at (10, 20) becomes [[10, 20],
// [200, 100]]. The rect() overload that decodes expects exactly this nesting, so the two must
// change together.
QJsonArray rect(const QRectF &r)
{
    return QJsonArray{QJsonArray{r.x(), r.y()}, QJsonArray{r.width(), r.height()}};
}

QJsonArray size(const QSizeF &s) { return QJsonArray{s.width(), s.height()}; }

// Nothing is converted: a string such as "12" is refused, and so is a missing key, which arrives
// here as an undefined value.
std::optional<double> number(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // An infinite or NaN coordinate would spread through the ratios and centres computed in
    // place().
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

static std::optional<QPointF> pair(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    if (a.size() != 2)
        return std::nullopt;
    const auto x = number(a.at(0));
    const auto y = number(a.at(1));
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

// Signs are not checked, so the -1 by -1 of a default QSizeF, which writeScale() stores when no
// screen meets the frame, reads back unchanged.
std::optional<QSizeF> size(const QJsonValue &v)
{
    const auto p = pair(v);
    if (!p)
        return std::nullopt;
    return QSizeF(p->x(), p->y());
}

std::optional<QRectF> rect(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    if (a.size() != 2)
        return std::nullopt;
    const auto origin = pair(a.at(0));
    const auto extent = size(a.at(1));
    if (!origin || !extent)
        return std::nullopt;
    return QRectF(*origin, *extent);
}

} // namespace GeometryJson

QJsonObject ScreenPosition::toJson() const
{
    return QJsonObject{{QStringLiteral("widgetFrame"), GeometryJson::rect(widgetFrame)},
                       {QStringLiteral("allScreensSize"), allScreensSize},
                       {QStringLiteral("widgetScreenFrame"), GeometryJson::rect(widgetScreenFrame)}};
}

std::optional<ScreenPosition> ScreenPosition::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto frame = GeometryJson::rect(o.value(QStringLiteral("widgetFrame")));
    const QJsonValue key = o.value(QStringLiteral("allScreensSize"));
    const auto screen = GeometryJson::rect(o.value(QStringLiteral("widgetScreenFrame")));
    // All three parts or nothing: without the key frame() could not match the record, and without
    // the screen's frame place() could not carry it to another screen.
    if (!frame || !key.isString() || !screen)
        return std::nullopt;
    return ScreenPosition{*frame, key.toString(), *screen};
}

QJsonObject ScreenScale::toJson() const
{
    return QJsonObject{{QStringLiteral("scale"), scale},
                       {QStringLiteral("screenSize"), GeometryJson::size(screenSize)},
                       {QStringLiteral("allScreensSize"), allScreensSize}};
}

std::optional<ScreenScale> ScreenScale::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // A scale that is present but not a finite number (a hand-edited 0, a
    // huge value) is brought into range by the record, not refused here.
    const QJsonValue s = o.value(QStringLiteral("scale"));
    const auto size = GeometryJson::size(o.value(QStringLiteral("screenSize")));
    const QJsonValue key = o.value(QStringLiteral("allScreensSize"));
    if (!s.isDouble() || !size || !key.isString())
        return std::nullopt;
    return ScreenScale{s.toDouble(), *size, key.toString()};
}

// ---------------------------------------------------------------------------

ScreenPosition WidgetManagerWidgetState::positionNow(const QRectF &frame)
{
    // The key and the screen frame are read at the moment of the call, so the frame passed in must
    // be in the coordinates of the screens attached now.
    return ScreenPosition{frame, ScreenSet::screenSetKey(), ScreenSet::frameOfScreenContaining(frame)};
}

WidgetManagerWidgetState::WidgetManagerWidgetState(int type, const QString &nibName, bool isWhite, const QRectF &frame,
                                                   double scale)
    : m_defaultScale(1.0), m_type(type), m_nibName(nibName), m_isLocked(false), m_isWhite(isWhite)
{
    // A frame that touches no screen leaves the scale list empty. The scale argument is then not
    // recorded, and scale() answers 1.0 until a scale is written.
    if (const auto screen = ScreenSet::screenIntersecting(frame))
        m_scales.append(ScreenScale{scale, screen->frame.size(), ScreenSet::screenSetKey()});
    m_defaultPosition = positionNow(frame);
    m_settings = WidgetSettings::makeDefault(type);
    m_frames.append(m_defaultPosition);
}

std::shared_ptr<WidgetManagerWidgetState> WidgetManagerWidgetState::fromWidgetInfo(const OMBWidgetInfo &info)
{
    std::shared_ptr<WidgetManagerWidgetState> s(new WidgetManagerWidgetState);
    s->m_defaultScale = 1.0;
    s->m_type = info.widgetType;
    s->m_nibName = info.nibName;
    s->m_isLocked = info.locked;
    s->m_isWhite = !info.isDark;
    const QRectF place = info.currentWidgetPlaceOnScreen();
    if (const auto screen = ScreenSet::screenIntersecting(place))
        s->m_scales.append(ScreenScale{info.scale, screen->frame.size(), ScreenSet::screenSetKey()});
    s->m_settings = WidgetSettings::makeDefault(info.widgetType);
    // Values the older storage kept outside the profile; the kinds' settings
    // classes pick them up through their own migration hooks when registered.
    s->m_frames.append(positionNow(place));
    // A null frame means that there is no default place yet: defaultFrame() returns it as null on
    // whatever screen, until setDefaultFrame() replaces it.
    s->m_defaultPosition = positionNow(QRectF());
    return s;
}

// Carries a stored frame to another screen by keeping its centre at the same fraction of the
// screen and resizing it by the smaller of the two side ratios, so its proportions hold. For
// example, (100, 100, 200, 200) stored on a 1000 by 1000 screen at the origin has its centre at
// 0.2 of each side. On a 2000 by 1000 screen at the origin the factor is min(1, 2) = 1 and the
// centre falls at (400, 200), which gives (300, 100, 200, 200).
QRectF WidgetManagerWidgetState::place(const ScreenPosition &position, const std::optional<QRectF> &screenFrame)
{
    const QRectF &f = position.widgetFrame;
    // Tested before any arithmetic, because scaling could turn the null "no frame" value into a
    // real position on the target screen.
    if (f == QRectF())
        return QRectF();
    if (!screenFrame)
        return f;
    const QRectF &w = position.widgetScreenFrame;
    const QRectF &t = *screenFrame;
    // A stored screen of no size (never written by the app) gives no ratio.
    if (w.width() <= 0 || w.height() <= 0)
        return f;
    const double factor = std::min(t.height() / w.height(), t.width() / w.width());
    const QRectF relative(f.x() - w.x(), f.y() - w.y(), f.width(), f.height());
    const double fx = relative.center().x() / w.width();
    const double fy = relative.center().y() / w.height();
    const double width = f.width() * factor;
    const double height = f.height() * factor;
    return QRectF(t.width() * fx + t.x() - width * 0.5, t.height() * fy + t.y() - height * 0.5, width, height);
}

// Tries, in order, the record of the current key, a record made on a screen the size of the first
// one, the same for the other screens, and last the oldest record fitted to the first screen.
// Nothing is stored here, so a derived frame is worked out again on each call until setFrame()
// records one.
QRectF WidgetManagerWidgetState::frame() const
{
    const QString key = ScreenSet::screenSetKey();
    // An exact match is returned as stored, with no scaling, because it was recorded under this
    // same key.
    for (const ScreenPosition &p : m_frames)
        if (p.allScreensSize == key)
            return p.widgetFrame;
    const QList<ScreenInfo> screens = ScreenSet::screens();
    auto lastOfSize = [this](const QSizeF &size) -> const ScreenPosition * {
        const ScreenPosition *found = nullptr;
        // The loop runs to the end on purpose, so the last matching record wins. setFrame()
        // rewrites records in place, so the order is that in which configurations were added, not
        // that of the latest change.
        for (const ScreenPosition &p : m_frames)
            if (ScreenSet::sameSize(p.widgetScreenFrame.size(), size))
                found = &p;
        return found;
    };
    if (!screens.isEmpty()) {
        const ScreenInfo &main = screens.first();
        if (const ScreenPosition *p = lastOfSize(main.frame.size()))
            return place(*p, main.frame);
        for (int i = 1; i < screens.size(); ++i)
            if (const ScreenPosition *p = lastOfSize(screens[i].frame.size()))
                return place(*p, screens[i].frame);
    }
    if (m_frames.isEmpty())
        return QRectF();
    // With no screen there is nothing to fit the frame to, so the stored coordinates are returned
    // unchanged.
    if (screens.isEmpty())
        return m_frames.first().widgetFrame;
    return place(m_frames.first(), screens.first().frame);
}

// Changes only the record of the current key, or adds one, so the places remembered for other
// screen configurations survive.
void WidgetManagerWidgetState::setFrame(const QRectF &frame)
{
    const QString key = ScreenSet::screenSetKey();
    bool found = false;
    for (ScreenPosition &p : m_frames) {
        if (p.allScreensSize == key) {
            p.widgetFrame = frame;
            p.widgetScreenFrame = ScreenSet::frameOfScreenContaining(frame);
            found = true;
            break;
        }
    }
    if (!found)
        m_frames.append(positionNow(frame));
    // Runs after the frame is stored because scale() calls frame() to find the widget's screen. A
    // scale that was only derived until now becomes a record of its own for the current key.
    writeScale(scale(), frame);
}

// Uses the record of the current key, then the first one made on a screen of the same size, then
// the first record adjusted by the size ratio. The screen is the first that the frame touches, or
// the main screen for a frame that touches none.
double WidgetManagerWidgetState::scale() const
{
    std::optional<ScreenInfo> screen;
    const QRectF f = frame();
    for (const ScreenInfo &s : ScreenSet::screens())
        if (s.frame.intersects(f)) {
            screen = s;
            break;
        }
    if (!screen)
        screen = ScreenSet::mainScreen();
    // Without a screen the answer is 1.0 even if records exist; the records themselves are not
    // touched.
    if (!screen || m_scales.isEmpty())
        return 1.0;
    const QString key = ScreenSet::screenSetKey();
    for (const ScreenScale &s : m_scales)
        if (s.allScreensSize == key)
            return s.scale;
    for (const ScreenScale &s : m_scales)
        if (ScreenSet::sameSize(s.screenSize, screen->frame.size()))
            return s.scale;
    const ScreenScale &first = m_scales.first();
    // Such a size comes from a record written while the frame touched no screen. It gives no
    // ratio, so the scale is used as it is.
    if (first.screenSize.width() <= 0 || first.screenSize.height() <= 0)
        return first.scale;
    // The smaller ratio matches the factor in place(), so frame and scale shrink or grow alike. A
    // scale of 1.5 recorded on 2000 by 1000 becomes 1.5 * min(0.5, 0.8) = 0.75 on a 1000 by 800
    // screen.
    return first.scale * std::min(screen->frame.width() / first.screenSize.width(),
                                  screen->frame.height() / first.screenSize.height());
}

// Keeps at most one record per key when adding. The value is stored as given: the clamping to the
// widget's bounds is done in fromJson(), not here.
void WidgetManagerWidgetState::writeScale(double value, const QRectF &frame)
{
    const QString key = ScreenSet::screenSetKey();
    const std::optional<ScreenInfo> screen = ScreenSet::screenIntersecting(frame);
    for (ScreenScale &s : m_scales) {
        if (s.allScreensSize == key) {
            s.scale = value;
            // When the frame touches no screen the old size stays, as it is still a usable base
            // for the ratio in scale().
            if (screen)
                s.screenSize = screen->frame.size();
            return;
        }
    }
    m_scales.append(ScreenScale{value, screen ? screen->frame.size() : QSizeF(), key});
}

void WidgetManagerWidgetState::setScale(double value) { writeScale(value, frame()); }

// Prefers an attached screen of the size the default was recorded on, where place() keeps the
// frame's size and its position relative to the screen. Otherwise the default is fitted to the
// first screen.
QRectF WidgetManagerWidgetState::defaultFrame() const
{
    const QList<ScreenInfo> screens = ScreenSet::screens();
    for (const ScreenInfo &s : screens)
        if (ScreenSet::sameSize(s.frame.size(), m_defaultPosition.widgetScreenFrame.size()))
            return place(m_defaultPosition, s.frame);
    if (screens.isEmpty())
        return place(m_defaultPosition, std::nullopt);
    return place(m_defaultPosition, screens.first().frame);
}

void WidgetManagerWidgetState::setDefaultFrame(const QRectF &frame) { m_defaultPosition = positionNow(frame); }

// ---------------------------------------------------------------------------

namespace {
// The error pointer may be null when the caller does not want the reason.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

// Returns null with a reason in error when a required part cannot be read. Optional parts fall
// back instead, so the returned state can hold defaults in place of what was stored.
std::shared_ptr<WidgetManagerWidgetState> WidgetManagerWidgetState::fromJson(const QJsonValue &value, QString *error)
{
    if (!value.isObject()) {
        fail(error, QStringLiteral("record is not an object"));
        return nullptr;
    }
    const QJsonObject o = value.toObject();
    std::shared_ptr<WidgetManagerWidgetState> s(new WidgetManagerWidgetState);

    const QJsonValue type = o.value(QStringLiteral("type"));
    const QJsonValue nib = o.value(QStringLiteral("nibName"));
    const QJsonValue locked = o.value(QStringLiteral("isLocked"));
    const QJsonValue white = o.value(QStringLiteral("isWhite"));
    const QJsonValue defaultScale = o.value(QStringLiteral("defaultScale"));
    if (!type.isDouble() || type.toDouble() != std::floor(type.toDouble())) {
        fail(error, QStringLiteral("\"type\" is missing or not an integer"));
        return nullptr;
    }
    const double typeNumber = type.toDouble();
    // The range is checked while the number is still a double, because converting one that does
    // not fit an int is undefined behaviour.
    if (typeNumber < 0 || typeNumber >= kWidgetKindCount) {
        fail(error, QStringLiteral("\"type\" %1 is not a widget kind").arg(typeNumber));
        return nullptr;
    }
    if (!nib.isString() || !locked.isBool() || !white.isBool() || !defaultScale.isDouble()) {
        fail(error, QStringLiteral("a required key (nibName, isLocked, isWhite, defaultScale) is missing or malformed"));
        return nullptr;
    }
    s->m_type = int(typeNumber);
    s->m_nibName = nib.toString();
    s->m_isLocked = locked.toBool();
    s->m_isWhite = white.toBool();
    // The bounds depend on the nib name, so m_nibName has to be set before this and the later
    // clamps.
    s->m_defaultScale = WidgetScaleBounds::clamp(s->m_nibName, defaultScale.toDouble());

    if (auto p = ScreenPosition::fromJson(o.value(QStringLiteral("defaultPosition")))) {
        s->m_defaultPosition = *p;
    } else if (auto r = GeometryJson::rect(o.value(QStringLiteral("defaultFrame")))) {
        // A bare frame says nothing about its screen, so it is taken to belong to the screens
        // attached now.
        s->m_defaultPosition = positionNow(*r);
    } else {
        fail(error, QStringLiteral("neither \"defaultPosition\" nor \"defaultFrame\" decodes"));
        return nullptr;
    }

    // The list counts as a whole: one unreadable entry drops them all and the single "frame" is
    // used. An empty list does count as read, and frame() then returns a null rectangle.
    bool framesOk = false;
    const QJsonValue framesValue = o.value(QStringLiteral("framesArray"));
    if (framesValue.isArray()) {
        QList<ScreenPosition> frames;
        framesOk = true;
        for (const QJsonValue &v : framesValue.toArray()) {
            const auto p = ScreenPosition::fromJson(v);
            if (!p) {
                framesOk = false;
                break;
            }
            frames.append(*p);
        }
        if (framesOk)
            s->m_frames = frames;
    }
    if (!framesOk) {
        const auto r = GeometryJson::rect(o.value(QStringLiteral("frame")));
        if (!r) {
            fail(error, QStringLiteral("neither \"framesArray\" nor \"frame\" decodes"));
            return nullptr;
        }
        s->m_frames = {positionNow(*r)};
    }

    // Also all or nothing, but a missing scale does not refuse the record: with neither the list
    // nor the single value, the list stays empty and scale() gives 1.0.
    bool scalesOk = false;
    const QJsonValue scalesValue = o.value(QStringLiteral("scaleArray"));
    if (scalesValue.isArray()) {
        QList<ScreenScale> scales;
        scalesOk = true;
        for (const QJsonValue &v : scalesValue.toArray()) {
            auto sc = ScreenScale::fromJson(v);
            if (!sc) {
                scalesOk = false;
                break;
            }
            sc->scale = WidgetScaleBounds::clamp(s->m_nibName, sc->scale);
            scales.append(*sc);
        }
        if (scalesOk)
            s->m_scales = scales;
    }
    std::optional<double> singleScale;
    if (!scalesOk && o.value(QStringLiteral("scale")).isDouble())
        singleScale = WidgetScaleBounds::clamp(s->m_nibName, o.value(QStringLiteral("scale")).toDouble());

    if (WidgetSettings::kindHasSettings(s->m_type)) {
        const QJsonValue settings = o.value(QStringLiteral("settings"));
        if (settings.isUndefined() || settings.isNull()) {
            // An older record, or one made from a theme file: the kind's defaults.
            // Without an object of its own in the record, what the user then
            // chooses (a zone, a source, a place) would be kept only until restart.
            s->m_settings = WidgetSettings::makeDefault(s->m_type);
        } else {
            s->m_settings = WidgetSettings::decode(s->m_type, settings);
            if (!s->m_settings) {
                const WidgetKindRecord *record = WidgetKinds::record(s->m_type);
                // Settings that do not decode cost the whole record only for kinds that require
                // them; other kinds, or one with no kind record, go on with defaults.
                if (record && record->settingsRequired) {
                    fail(error, QStringLiteral("the settings of a kind %1 record do not decode").arg(s->m_type));
                    return nullptr;
                }
                s->m_settings = WidgetSettings::makeDefault(s->m_type);
            }
        }
    }

    const QJsonValue appearance = o.value(QStringLiteral("appereance"));
    if (appearance.isObject())
        s->setAppereanceConfig(appearance.toObject());

    // Needs the frames read above, since the frame decides which screen size is recorded with the
    // scale. The scale list is still empty here, so this adds its only record.
    if (singleScale)
        s->writeScale(*singleScale, s->frame());
    return s;
}

// Writes the lists along with single "scale", "frame" and "defaultFrame" values worked out for the
// screens attached now. fromJson() reads the single ones only when the fuller form does not
// decode.
QJsonObject WidgetManagerWidgetState::toJson() const
{
    QJsonArray scales;
    for (const ScreenScale &sc : m_scales)
        scales.append(sc.toJson());
    QJsonArray frames;
    for (const ScreenPosition &p : m_frames)
        frames.append(p.toJson());
    QJsonObject o{{QStringLiteral("type"), m_type},
                  {QStringLiteral("nibName"), m_nibName},
                  {QStringLiteral("isLocked"), m_isLocked},
                  {QStringLiteral("isWhite"), m_isWhite},
                  {QStringLiteral("scale"), scale()},
                  {QStringLiteral("scaleArray"), scales},
                  {QStringLiteral("defaultScale"), m_defaultScale},
                  {QStringLiteral("defaultPosition"), m_defaultPosition.toJson()},
                  {QStringLiteral("frame"), GeometryJson::rect(frame())},
                  {QStringLiteral("framesArray"), frames},
                  {QStringLiteral("defaultFrame"), GeometryJson::rect(defaultFrame())},
                  {QStringLiteral("settings"), m_settings ? QJsonValue(m_settings->toJson()) : QJsonValue()}};
    // The key is left out when no appearance is set. Its spelling must stay the same as in
    // fromJson(), or stored appearances would no longer be found.
    if (const std::optional<QJsonObject> appearance = appereanceConfig())
        o.insert(QStringLiteral("appereance"), *appearance);
    return o;
}

std::optional<QJsonObject> WidgetManagerWidgetState::appereanceConfig() const
{
    // Null and empty differ here: an appearance set to an empty object is stored as the text "{}",
    // which is not null and so counts as set.
    if (m_appearance.isNull())
        return std::nullopt;
    return QJsonDocument::fromJson(m_appearance).object();
}

void WidgetManagerWidgetState::setAppereanceConfig(const std::optional<QJsonObject> &appearance)
{
    m_appearance = appearance ? QJsonDocument(*appearance).toJson(QJsonDocument::Compact) : QByteArray();
}

std::shared_ptr<WidgetManagerWidgetState> WidgetManagerWidgetState::copy() const
{
    // The constructor fills in records and settings for the present screens only; the assignments
    // below replace them, so the copy keeps the whole history of frames and scales.
    auto c = std::make_shared<WidgetManagerWidgetState>(m_type, m_nibName, m_isWhite, frame(), scale());
    c->m_settings = m_settings; // shared on purpose: the copy edits the same settings
    c->m_scales = m_scales;
    c->m_isLocked = m_isLocked;
    c->m_defaultScale = m_defaultScale;
    c->m_defaultPosition = m_defaultPosition;
    c->m_frames = m_frames;
    c->m_appearance = m_appearance; // a value: copied on write
    return c;
}

bool WidgetManagerWidgetState::hasSameAppereance(const WidgetManagerWidgetState &other) const
{
    const std::optional<QJsonObject> mine = appereanceConfig();
    const std::optional<QJsonObject> theirs = other.appereanceConfig();
    // Two widgets without an appearance do not count as the same; both must have one set.
    if (!mine || !theirs)
        return false;
    return *mine == *theirs;
}
