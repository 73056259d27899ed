/*
 * Keeps a user theme's widgets together with the display each was saved on, and fits them to the
 * displays connected now when they are asked for. A theme holds its items either with a screen
 * frame or, for converted and some archived themes, as plain items whose frames are returned
 * untouched; skinInfos() chooses between the two and the list of design names is built from its
 * answer. Archiving writes whichever list is in use under its own key, and reading fills the
 * matching list back, dropping items that do not decode. Stored frames are not rewritten by the
 * fitting, so going back to the old display gives the old layout.
 */
#include "themes/OmbrelUsersSkins.h"

#include "engine/WidgetScaleBounds.h"
#include "platform/KeyedArchive.h"
#include "platform/ScreenGeometry.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {
// A user theme lays out one desktop; more items than this is not one.
constexpr int kMaxItems = 256;
// fromArchive refuses a record whose title or path is longer than these; a length equal to the
// limit still passes.
constexpr qsizetype kMaxTitleLength = 1024;
constexpr qsizetype kMaxPathLength = 4096;
constexpr qint64 kMaxPreviewPixels = 8192LL * 8192;
// A theme's picture is shown on its card and, framed, in the full-screen
// preview; the form saves it at three quarters of the screen. A larger one is
// kept at this size: every saved theme's picture stays in memory while the
// app runs.
constexpr QSize kPreviewBox(1920, 1200);

// Accepts negative origins, which displays left of or beyond the main one have, and empty
// rectangles too. The finite test is needed beside the range test because a NaN compares false
// with every bound and would slip through.
bool finiteRect(const QRectF &r)
{
    for (double v : {r.x(), r.y(), r.width(), r.height()})
        if (!std::isfinite(v) || std::abs(v) > 1.0e6)
            return false;
    return true;
}

// A copy of an item as the concrete item class (keeps its look and settings).
std::shared_ptr<WidgetsSkinInfoItem> asItem(const std::shared_ptr<WidgetsSkinInfos> &info)
{
    // An object already of the concrete class is shared, not copied, so its settings stay with it.
    // Other kinds are rebuilt from the six values of the interface.
    if (auto item = std::dynamic_pointer_cast<WidgetsSkinInfoItem>(info))
        return item;
    return std::make_shared<WidgetsSkinInfoItem>(info->type(), info->nibName(), info->isWhite(), info->frame(),
                                                 info->scale(), info->savedAppereance());
}
} // namespace

// --- UserSkinWidgetsSkinInfos -------------------------------------------------------

UserSkinWidgetsSkinInfos::UserSkinWidgetsSkinInfos(std::shared_ptr<WidgetsSkinInfos> item)
    : m_baseInfo(std::move(item))
{
    // The first display that the item's frame touches counts as its own, even if a larger part
    // lies on another. An item touching none is assigned to the first display; without any display
    // the frame stays as it was, and adaptedInfo() then leaves the item alone.
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const QRectF frame = m_baseInfo ? m_baseInfo->frame() : QRectF();
    for (const ScreenInfo &s : screens)
        if (s.frame.intersects(frame)) {
            m_screenFrame = s.frame;
            return;
        }
    if (!screens.isEmpty())
        m_screenFrame = screens.first().frame;
}

std::pair<QRectF, double> UserSkinWidgetsSkinInfos::convertedFrameForScreen(const QRectF &T) const
{
    // The widget keeps its proportions because one factor, the smaller of the two ratios, scales
    // both sides, while its centre keeps its relative place on each axis. With S 1000 x 800 and T
    // 2000 x 1200, both at the origin, k is min(1.5, 2) = 1.5. A frame at (100, 100) sized 200 x
    // 100 has its centre at 0.2 and 0.1875, so it becomes 300 x 150 around (400, 225), with its
    // origin at (250, 150).
    const QRectF F = m_baseInfo ? m_baseInfo->frame() : QRectF();
    const QRectF &S = m_screenFrame;
    // Guards the divisions below; the factor 0 is the signal adaptedInfo() tests for.
    if (F.isEmpty() || S.width() <= 0 || S.height() <= 0)
        return {QRectF(), 0.0};
    const double k = std::min(T.height() / S.height(), T.width() / S.width());
    const QRectF R(F.x() - S.x(), F.y() - S.y(), F.width(), F.height());
    const double cx = (R.x() + R.width() / 2) / S.width();
    const double cy = (R.y() + R.height() / 2) / S.height();
    const QSizeF size(F.width() * k, F.height() * k);
    return {QRectF(T.x() + T.width() * cx - size.width() * 0.5, T.y() + T.height() * cy - size.height() * 0.5,
                   size.width(), size.height()),
            k};
}

std::shared_ptr<WidgetsSkinInfos> UserSkinWidgetsSkinInfos::adaptedInfo() const
{
    if (m_screenFrame.isEmpty() || !m_baseInfo)
        return m_baseInfo;
    // As long as some connected display has exactly the saved frame, the item is returned
    // unchanged. Otherwise it moves to the first display in the list, whichever one it came from.
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    for (const ScreenInfo &s : screens)
        if (s.frame == m_screenFrame)
            return m_baseInfo;
    if (screens.isEmpty())
        return m_baseInfo;
    const QRectF target = screens.first().frame;
    const auto [converted, factor] = convertedFrameForScreen(target);
    // An item without a frame has no place on the new displays: it keeps the
    // one it was saved with rather than a scale of zero.
    if (!(factor > 0))
        return m_baseInfo;
    // A stored screen frame far off the real ones (a tiny one gives a factor
    // of 1e300) must not make a widget of that size: the scale is brought into
    // the variant's bounds, the frame follows the scale used, and its centre
    // stays on the screen.
    const double baseScale = m_baseInfo->scale();
    const double scale = WidgetScaleBounds::clamp(m_baseInfo->nibName(), baseScale * factor);
    // The ratio really applied after clamping, so that frame and scale agree. With a base scale of
    // 1, a factor of 3 and a bound of 2, the size doubles instead of tripling. A base scale that
    // is zero, negative or not finite cannot be divided by, and the frame then keeps its saved
    // size.
    const double used = baseScale > 0 && std::isfinite(baseScale) ? scale / baseScale : 1.0;
    const QSizeF size = m_baseInfo->frame().size() * used;
    QPointF centre = converted.center();
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        centre = target.center();
    // Only the centre is held within the display; a widget near an edge may still reach past it.
    centre.setX(std::clamp(centre.x(), target.left(), target.right()));
    centre.setY(std::clamp(centre.y(), target.top(), target.bottom()));
    const QRectF frame(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
    // The settings exist only on the concrete class, so they have to be carried over by hand;
    // other kinds get none.
    const auto stored = std::dynamic_pointer_cast<WidgetsSkinInfoItem>(m_baseInfo);
    return std::make_shared<WidgetsSkinInfoItem>(m_baseInfo->type(), m_baseInfo->nibName(), m_baseInfo->isWhite(),
                                                 frame, scale, m_baseInfo->savedAppereance(),
                                                 stored ? stored->settings() : nullptr);
}

void UserSkinWidgetsSkinInfos::encode(KeyedArchiver &out) const
{
    KeyedArchiver item;
    asItem(m_baseInfo)->encode(item);
    out.encodeRecord("baseInfo", item);
    out.encodeRectDictionary("screenFrame", m_screenFrame);
}

std::optional<UserSkinWidgetsSkinInfos> UserSkinWidgetsSkinInfos::decode(const KeyedUnarchiver &in)
{
    const auto record = in.decodeRecord("baseInfo");
    if (!record)
        return std::nullopt;
    auto item = WidgetsSkinInfoItem::decode(*record);
    const auto screen = in.decodeRectDictionary("screenFrame");
    // All or nothing: an item without a readable screen frame is refused, since
    // convertedFrameForScreen() would have nothing to measure against.
    if (!item || !screen || !finiteRect(*screen))
        return std::nullopt;
    return UserSkinWidgetsSkinInfos(std::move(item), *screen);
}

// --- OmbrelUsersSkins -----------------------------------------------------------------

OmbrelUsersSkins::OmbrelUsersSkins(const QString &title, const QList<std::shared_ptr<WidgetsSkinInfos>> &items,
                                   const QUrl &wallpaper, const QImage &promo)
    : m_wallpaperURL(wallpaper), m_title(title), m_previewImage(promo)
{
    for (const auto &item : items)
        if (item)
            m_withScreenInfo.append(UserSkinWidgetsSkinInfos(item));
    // Must come after the loop, because the names are gathered through skinInfos().
    updateThemesNames();
}

QList<std::shared_ptr<WidgetsSkinInfos>> OmbrelUsersSkins::skinInfos() const
{
    // Items with a screen frame take precedence; the plain ones are used only when there are none,
    // and they are not adapted.
    if (m_withScreenInfo.isEmpty())
        return m_storedItems;
    QList<std::shared_ptr<WidgetsSkinInfos>> items;
    for (const UserSkinWidgetsSkinInfos &info : m_withScreenInfo)
        items.append(info.adaptedInfo());
    return items;
}

void OmbrelUsersSkins::setSkinInfos(const QList<std::shared_ptr<WidgetsSkinInfos>> &items)
{
    m_withScreenInfo.clear();
    for (const auto &item : items)
        if (item)
            m_withScreenInfo.append(UserSkinWidgetsSkinInfos(item));
}

void OmbrelUsersSkins::updateWithTitle(const QString &title, const QImage &promo)
{
    m_title = title;
    m_previewImage = promo;
}

QStringList OmbrelUsersSkins::themesNames() const
{
    // fromArchive does not gather the names, so a theme read back does it on the first call here.
    if (!m_themesNamesKnown)
        const_cast<OmbrelUsersSkins *>(this)->updateThemesNames();
    return m_themesNames;
}

void OmbrelUsersSkins::updateThemesNames()
{
    m_themesNamesKnown = true;
    m_themesNames.clear();
    for (const auto &item : skinInfos()) {
        const auto skin = item ? item->baseSkin() : nullptr;
        if (!skin)
            continue;
        // Names stay in order of first appearance: designs A, B, A give A, B. Items without a base
        // skin add nothing.
        const QString name = skin->themeName();
        if (!m_themesNames.contains(name))
            m_themesNames.append(name);
    }
}

QList<std::shared_ptr<OmbrelUsersSkins>> OmbrelUsersSkins::convertFrom(
    const QList<std::shared_ptr<OmbrelThemeInfoCustom>> &old)
{
    QList<std::shared_ptr<OmbrelUsersSkins>> out;
    for (const auto &theme : old) {
        if (!theme)
            continue;
        std::shared_ptr<OmbrelUsersSkins> record(new OmbrelUsersSkins());
        // The items go into the plain list, with no display recorded, so their frames stay as the
        // old theme gave them. Null entries are skipped, so the result can be shorter than the
        // input.
        record->m_storedItems = theme->skinInfos();
        record->m_wallpaperURL = theme->wallpaperURL();
        record->m_title = theme->title();
        record->m_previewImage = theme->previewImage();
        record->updateThemesNames();
        out.append(record);
    }
    return out;
}

QByteArray OmbrelUsersSkins::archived() const
{
    KeyedArchiver out;
    out.encodeString("wallpaperURL", m_wallpaperURL.isLocalFile() ? m_wallpaperURL.toLocalFile()
                                                                  : m_wallpaperURL.toString());
    out.encodeString("title", m_title);
    // A record needs a preview to be read back: a theme saved without a
    // usable picture stores a blank one.
    out.encodeImage("previewImage", m_previewImage.isNull() ? [] {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }() : m_previewImage);
    QList<KeyedArchiver> list;
    // The key written tells fromArchive which list to fill: "skinInfosSize" for items with a
    // screen frame, "skinInfos" for plain ones. A theme without items takes the second branch.
    if (!m_withScreenInfo.isEmpty()) {
        for (const UserSkinWidgetsSkinInfos &info : m_withScreenInfo) {
            KeyedArchiver r;
            info.encode(r);
            list.append(r);
        }
        out.encodeRecords("skinInfosSize", list);
    } else {
        for (const auto &item : m_storedItems) {
            KeyedArchiver r;
            asItem(item)->encode(r);
            list.append(r);
        }
        out.encodeRecords("skinInfos", list);
    }
    return out.encodedData();
}

std::shared_ptr<OmbrelUsersSkins> OmbrelUsersSkins::fromArchive(const QByteArray &data)
{
    const auto in = KeyedUnarchiver::fromData(data);
    if (!in)
        return nullptr;
    // The pixel limit is 67,108,864, and the picture is fitted into the preview box with its
    // aspect ratio kept.
    const auto preview = in->decodeImage("previewImage", kMaxPreviewPixels, {kPreviewBox, Qt::KeepAspectRatio, true});
    const auto wallpaper = in->decodeString("wallpaperURL");
    const auto title = in->decodeString("title");
    if (!preview || preview->isNull() || !wallpaper || wallpaper->size() > kMaxPathLength || !title
        || title->size() > kMaxTitleLength)
        return nullptr;
    std::shared_ptr<OmbrelUsersSkins> record(new OmbrelUsersSkins());
    record->m_previewImage = *preview;
    record->m_title = *title;
    // An empty path leaves the URL unset instead of making one from nothing. cleanPath works on
    // the text alone, turning "/a/b/../c" into "/a/c", and does not check that the file exists.
    if (!wallpaper->isEmpty())
        record->m_wallpaperURL = QUrl::fromLocalFile(QDir::cleanPath(*wallpaper));
    // A list longer than the limit is not cut short: it counts as absent, and the other key is
    // tried. Within an accepted list a broken item is dropped and the rest are kept, so the theme
    // may come back with fewer widgets.
    if (const auto items = in->decodeRecords("skinInfos"); items && items->size() <= kMaxItems) {
        for (const KeyedUnarchiver &r : *items)
            if (auto item = WidgetsSkinInfoItem::decode(r))
                record->m_storedItems.append(item);
    } else if (const auto infos = in->decodeRecords("skinInfosSize"); infos && infos->size() <= kMaxItems) {
        for (const KeyedUnarchiver &r : *infos)
            if (auto info = UserSkinWidgetsSkinInfos::decode(r))
                record->m_withScreenInfo.append(*info);
    } else {
        // Neither list could be used, so the whole record is refused.
        return nullptr;
    }
    return record;
}
