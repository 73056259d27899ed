/*
 * Describes the themes: which widgets each puts on screen, where, how large and with which
 * pictures. themeWithType() turns a number into an object whose class overrides the set of kinds,
 * the scale and the image names, and the base class combines these with a BaseSkin's sizes and the
 * current screen into inputs for ThemeLayouts. skinInfos() ends that path with a list of placed
 * items, worked out afresh on each call so that it follows the screen and the hardware.
 * OmbrelThemeInfoCustom skips the layouts and answers from stored widget records, which archived()
 * writes and fromArchive() reads back within fixed limits.
 */
#include "themes/OmbrelThemeInfo.h"

#include "engine/WidgetKind.h"
#include "engine/WidgetScaleBounds.h"
#include "platform/KeyedArchive.h"
#include "platform/LocalFile.h"
#include "platform/ScreenGeometry.h"
#include "themes/BaseSkin.h"
#include "themes/ThemePictures.h"
#include "uikit/Localization.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

namespace {

// A static inside a function, so the hook is constructed at its first use, even if that comes from
// another file's static initialiser. Returned by reference because setMainWindowScreen() assigns
// through it.
std::function<std::optional<QRectF>()> &mainWindowScreen()
{
    static std::function<std::optional<QRectF>()> hook;
    return hook;
}

using K = WidgetKind;

// Packs kinds into a bit mask, bit n standing for kind number n: numbers 0 and 3 give 1 | 8 = 9.
// Kind numbers therefore have to stay below the bit width of unsigned.
constexpr unsigned kinds(std::initializer_list<WidgetKind> list)
{
    unsigned mask = 0;
    for (WidgetKind k : list)
        mask |= 1u << kindNumber(k);
    return mask;
}
// Every kind the built-in themes' layouts place; a kind added later is on no
// built-in theme until its layouts name it.
constexpr unsigned kAllKinds = kinds({K::Clock, K::Calendar, K::Battery, K::Player, K::Disk, K::Processes, K::Fan,
                                      K::Memory, K::CPU, K::Events, K::Weather, K::Stocks, K::NetworkData,
                                      K::NetworkSpeed});

// The range test has to come first, since shifting by a negative number or by the full width of
// the mask is undefined.
bool hasKind(unsigned mask, qint64 type) { return isWidgetKindNumber(type) && ((mask >> type) & 1u); }

// Tries the PNG before the SVG, so a bitmap wins when both exist. A name with neither gives a null
// image, which promoImages() and previewImage() take as the sign to use a drawn picture.
QImage namedImage(const QString &name)
{
    for (const char *pattern : {":/images/themes/%1.png", ":/images/themes/%1.svg"}) {
        const QString path = QString::fromLatin1(pattern).arg(name);
        if (QFileInfo::exists(path))
            return QImage(path);
    }
    return QImage();
}

// White widgets are paired with the dark picture: callers pass the dark variant's name first, so
// swapping the arguments would put white text on a light background.
QString pick(bool white, const char *whiteName, const char *otherName)
{
    return QString::fromLatin1(white ? whiteName : otherName);
}

} // namespace

namespace ThemeScreen {

// The hook goes first; when it is unset or has no answer, the first listed screen is used. With no
// screen at all the frame is empty, and its height of 0 makes the scale rules below treat it as a
// small screen.
QRectF currentFrame()
{
    if (const auto &hook = mainWindowScreen())
        if (const auto frame = hook())
            return *frame;
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    return screens.isEmpty() ? QRectF() : screens.first().frame;
}

// Passing an empty function removes the hook and brings back the first-screen rule.
void setMainWindowScreen(std::function<std::optional<QRectF>()> frameOfMainWindowScreen)
{
    mainWindowScreen() = std::move(frameOfMainWindowScreen);
}

} // namespace ThemeScreen

// --- type table ---------------------------------------------------------------

std::shared_ptr<OmbrelThemeInfo> OmbrelThemeInfo::themeWithType(quint64 type, qint64 drives)
{
    // The type is unsigned, so a negative stored number arrives as a huge value and ends in the
    // default case as null.
    switch (type) {
    case 0: return std::make_shared<OmbrelThemeInfo>(drives);
    case 1: return std::make_shared<OmbrelThemeInfo2>(drives);
    case 2: return std::make_shared<OmbrelThemeInfo3>(drives);
    case 3: return std::make_shared<OmbrelThemeInfo4>(drives);
    case 4: return std::make_shared<OmbrelThemeInfo5>(drives);
    case 5: return std::make_shared<OmbrelThemeInfo6>(true, drives);
    case 6: return std::make_shared<OmbrelThemeInfo6>(false, drives);
    case 7: return std::make_shared<OmbrelThemeInfo7>(true, drives);
    case 8: return std::make_shared<OmbrelThemeInfo7>(false, drives);
    case 9: return std::make_shared<OmbrelThemeInfo9>(true, drives);
    case 10: return std::make_shared<OmbrelThemeInfo9>(false, drives);
    // Three numbers build the same theme, so 11 and 12 stay usable alongside 13.
    case 11:
    case 12:
    case 13: return std::make_shared<OmbrelThemeInfo8>(true, drives);
    case 14: return std::make_shared<OmbrelThemeInfo8>(false, drives);
    case 15: return std::make_shared<OmbrelThemeInfo10>(drives);
    case 16: return std::make_shared<OmbrelThemeInfo11>(drives);
    // The older user theme can be made by number but is left out of allThemes(), which stops at
    // 16.
    case 17: return std::make_shared<OmbrelThemeInfoCustom>(drives);
    default: return nullptr;
    }
}

QList<quint64> OmbrelThemeInfo::allThemes()
{
    QList<quint64> types;
    for (quint64 t = 0; t <= 16; ++t)
        types.append(t);
    return types;
}

// --- base class (type 0) ---------------------------------------------------------

OmbrelThemeInfo::OmbrelThemeInfo(qint64 countDrivesInfo)
    : m_countDrivesInfo(countDrivesInfo), m_baseSkin(std::make_shared<BaseSkin1>())
{
}

std::shared_ptr<BaseSkin> OmbrelThemeInfo::baseSkin() const { return m_baseSkin; }

QString OmbrelThemeInfo::title() const { return qrlLocalized(titleKey()); }

QString OmbrelThemeInfo::promoImageName() const
{
    return pick(isDefaultWhite(), "promo skin1 dark premium", "promo skin1 light premium");
}

QString OmbrelThemeInfo::wallpaperName() const { return pick(isDefaultWhite(), "BG_s1", "BG_s1_D"); }

// Gives exactly one image: the bundled one, or else a picture drawn on the spot, which makes the
// caller wait.
QList<QImage> OmbrelThemeInfo::promoImages() const
{
    QImage image = namedImage(promoImageName());
    if (image.isNull())
        image = ThemePictures::pictureOf(*this);
    return {image};
}

QImage OmbrelThemeInfo::previewImage() const
{
    const QImage image = namedImage(previewImageName());
    return image.isNull() ? ThemePictures::pictureOf(*this) : image;
}

// Gives its answer in one of two ways. A bundled or already kept picture is returned at once and
// done is dropped; otherwise the result is nullopt and done goes to the drawing call together with
// context. A caller has to handle both.
std::optional<QImage> OmbrelThemeInfo::previewImageLater(QObject *context,
                                                         std::function<void(const QImage &)> done) const
{
    if (const QImage image = namedImage(previewImageName()); !image.isNull())
        return image;
    if (const QImage kept = ThemePictures::keptPictureOf(*this); !kept.isNull())
        return kept;
    ThemePictures::drawPictureOf(*this, context, std::move(done));
    return std::nullopt;
}

QImage OmbrelThemeInfo::iconImage() const { return namedImage(iconImageName()); }

// Only builds the address; whether the picture exists is not checked.
QUrl OmbrelThemeInfo::wallpaperURL() const
{
    // Drawn for the project (resources/images/wallpapers).
    return QUrl(QStringLiteral("qrc:/images/wallpapers/%1.svg").arg(wallpaperName()));
}

QStringList OmbrelThemeInfo::themesNames() const
{
    const auto skin = baseSkin();
    return skin ? QStringList{skin->themeName()} : QStringList();
}

bool OmbrelThemeInfo::isWidgetAvailable(qint64 type) const
{
    if (!isWidgetKindNumber(type))
        return false;
    const auto skin = baseSkin();
    return skin && skin->isWidgetAvailable(type);
}

unsigned OmbrelThemeInfo::onScreenKinds() const { return kAllKinds & ~kinds({K::NetworkData}); }

// A widget is placed only when the machine and design offer it and the theme's mask names it. A
// fanless machine thus loses the fan widget even where the mask includes it.
bool OmbrelThemeInfo::isWidgetOnScreen(qint64 type) const
{
    if (!isWidgetKindNumber(type) || !isWidgetAvailable(type))
        return false;
    return hasKind(onScreenKinds(), type);
}

bool OmbrelThemeInfo::isWhiteWidget(qint64) const { return isDefaultWhite(); }

QString OmbrelThemeInfo::nibName(qint64 type) const
{
    const auto skin = baseSkin();
    return skin ? skin->nibName(type) : QString();
}

QSizeF OmbrelThemeInfo::originalSizeOfWidget(qint64 type) const
{
    const auto skin = baseSkin();
    return skin ? skin->originalSizeOfWidget(type) : QSizeF();
}

// The clock is settled before the screen is looked at, so it stays at 1.5 on any height. On a
// screen 900 points high the CPU widget gets 0.75 and the weather widget 1.0; at exactly 1000 the
// shrinking still applies.
double OmbrelThemeInfo::scaleOfWidget(qint64 type) const
{
    if (type == kindNumber(K::Clock))
        return 1.5;
    if (ThemeScreen::currentFrame().height() > 1000)
        return 1.0;
    static const unsigned shrinking = kinds({K::Player, K::Disk, K::Processes, K::Fan, K::Memory, K::CPU});
    return hasKind(shrinking, type) ? 0.75 : 1.0;
}

// The grid step follows the scale: 1.5 gives 12, 1.0 gives 8 and 0.75 gives 6. These products are
// exact, but another scale may lose its fraction in the cast, and one below 0.125 would give a
// step of 0.
int OmbrelThemeInfo::stepOf(qint64 type) const { return int(8 * scaleOfWidget(type)); }

// Gathers what a layout needs: the screen, the drive count given at construction, and two
// callbacks for size and step. The callbacks capture this, so the inputs must not outlive the
// theme object.
ThemeLayouts::Inputs OmbrelThemeInfo::layoutInputs() const
{
    ThemeLayouts::Inputs in;
    in.screen = ThemeScreen::currentFrame();
    in.drives = m_countDrivesInfo;
    // Size and scale are virtual answers of the actual theme, so a subclass that changes its scale
    // gets matching frames without touching the layouts. A 200 x 100 widget at 0.75 is laid out as
    // 150 x 75.
    in.sizeOf = [this](int kind) {
        const QSizeF size = originalSizeOfWidget(kind);
        const double k = scaleOfWidget(kind);
        return QSizeF(size.width() * k, size.height() * k);
    };
    in.stepOf = [this](int kind) { return stepOf(kind); };
    return in;
}

ThemeLayouts::Frames OmbrelThemeInfo::frames() const { return ThemeLayouts::framesFor(layout(), layoutInputs()); }

QRectF OmbrelThemeInfo::defaultPositionToWidget(qint64 type) const
{
    const ThemeLayouts::Inputs in = layoutInputs();
    // kWidgetKindCount is one past the last kind, so it takes the clock's size through the
    // fallback in BaseSkin without the clock's 1.5 scale.
    if (!isWidgetKindNumber(type)) {
        // Outside every table: off screen, at the size of the clock slot.
        const QSizeF size = in.sizeOf(kWidgetKindCount);
        const int step = stepOf(type);
        // A position this far left falls under the "not placed" rule of WidgetsSkinInfos::frame().
        return QRectF(ThemeLayouts::snap(-10000, step), ThemeLayouts::snap(-10000, step), size.width(), size.height());
    }
    return ThemeLayouts::frameFor(layout(), int(type), in);
}

// Items come out in kind order, with one frame table serving them all.
QList<std::shared_ptr<WidgetsSkinInfos>> OmbrelThemeInfo::skinInfos() const
{
    QList<std::shared_ptr<WidgetsSkinInfos>> items;
    std::optional<ThemeLayouts::Frames> all;
    for (int kind = 0; kind < kWidgetKindCount; ++kind) {
        if (!isWidgetOnScreen(kind))
            continue;
        // Computed when the first visible kind turns up, so a theme with nothing to show never
        // runs the layout.
        if (!all)
            all = frames();
        items.append(std::make_shared<WidgetsSkinInfoItem>(kind, nibName(kind), isWhiteWidget(kind),
                                                           all->frame[kind], scaleOfWidget(kind)));
    }
    return items;
}

QList<WidgetPreview> OmbrelThemeInfo::widgetImages() const
{
    const int n = previewNumber();
    QList<WidgetPreview> list;
    // Follows registry order. A kind whose picture file is missing still gets an entry, with a
    // null image, so the list shows what the design offers and not which files exist.
    for (const WidgetKindRecord *record : WidgetKindRegistry::shared().records()) {
        // The design's pictures: none of a kind the design does not offer,
        // nor where the kind's record leaves it out of this list.
        if (!record->isOfferedIn(n) || ((record->designsWithoutThemePreview >> (n - 1)) & 1u))
            continue;
        // A name set for the theme list takes priority over the design's usual preview name.
        const QString name = record->themePreviewNames.value(n, record->previewName(n));
        list.append(WidgetPreview(namedImage(name), record->number()));
    }
    return list;
}

QList<qint64> OmbrelThemeInfo::availableWidgetsTypes() const
{
    QList<qint64> types;
    for (qint64 kind = 0; kind < kWidgetKindCount; ++kind)
        if (isWidgetAvailable(kind))
            types.append(kind);
    return types;
}

std::optional<WidgetPreview> OmbrelThemeInfo::getPreviewForWidgetType(qint64 type) const
{
    for (const WidgetPreview &p : widgetImages())
        if (p.type == type)
            return p;
    return std::nullopt;
}

// Falls back to the first picture of the list, so the type in the result can differ from the one
// asked for. The result is empty only when the design has no pictures to offer.
std::optional<WidgetPreview> OmbrelThemeInfo::getPreviewForWidgetWithIndex(qint64 type) const
{
    if (auto found = getPreviewForWidgetType(type))
        return found;
    const QList<WidgetPreview> all = widgetImages();
    return all.isEmpty() ? std::nullopt : std::optional<WidgetPreview>(all.first());
}

// --- numbered classes -----------------------------------------------------------

unsigned OmbrelThemeInfo2::onScreenKinds() const
{
    // Lists its kinds outright, so adding a kind to kAllKinds doesn't bring it onto this theme,
    // whereas themes that subtract from kAllKinds would pick it up.
    return kinds({K::Clock, K::Calendar, K::Battery, K::Disk, K::Processes, K::Memory, K::CPU, K::Weather});
}

QString OmbrelThemeInfo3::promoImageName() const { return pick(isDefaultWhite(), "promo skin3 dark", "promo skin3 light"); }
unsigned OmbrelThemeInfo3::onScreenKinds() const
{
    return kinds({K::Clock, K::Calendar, K::Battery, K::Player, K::Disk, K::Processes, K::Memory, K::CPU, K::Weather,
                  K::NetworkSpeed});
}

// Makes a new object on each call, which is cheap as designs hold no state. A design number
// outside 1..8 gives null, and the base class methods check for that.
std::shared_ptr<BaseSkin> OmbrelThemeInfoPlain::baseSkin() const { return BaseSkin::make(design()); }

QString OmbrelThemeInfo4::promoImageName() const { return pick(isDefaultWhite(), "promo skin4 dark", "promo skin4 light"); }
QString OmbrelThemeInfo4::wallpaperName() const { return pick(isDefaultWhite(), "BG_s4", "BG_s4_D"); }
unsigned OmbrelThemeInfo4::onScreenKinds() const
{
    return kinds({K::Clock, K::Calendar, K::Battery, K::Disk, K::Processes, K::Fan, K::Memory, K::CPU, K::Weather,
                  K::NetworkSpeed});
}

QString OmbrelThemeInfo5::promoImageName() const { return pick(isDefaultWhite(), "promo skin5 dark", "promo skin5 light"); }
QString OmbrelThemeInfo5::wallpaperName() const { return pick(isDefaultWhite(), "BG_s5", "BG_s5_D"); }
unsigned OmbrelThemeInfo5::onScreenKinds() const { return kAllKinds & ~kinds({K::Events, K::Stocks}); }
std::optional<WidgetPreview> OmbrelThemeInfo5::getPreviewForWidget(qint64 type) const
{
    return getPreviewForWidgetType(type);
}

QString OmbrelThemeInfo6::previewImageName() const { return pick(isDark(), "preview skin 6", "preview skin 7"); }
QString OmbrelThemeInfo6::wallpaperName() const { return pick(isDark(), "BG_s6", "BG_s7"); }
unsigned OmbrelThemeInfo6::onScreenKinds() const { return kAllKinds; }

QString OmbrelThemeInfo7::promoImageName() const { return pick(isDark(), "promo skin7 dark", "promo skin7 light"); }
QString OmbrelThemeInfo7::wallpaperName() const { return pick(isDark(), "BG_s8", "BG_s9"); }
unsigned OmbrelThemeInfo7::onScreenKinds() const { return kAllKinds & ~kinds({K::Events}); }

QString OmbrelThemeInfo8::promoImageName() const { return pick(isDark(), "promo skin10 dark", "promo skin10 light"); }
QString OmbrelThemeInfo8::wallpaperName() const { return pick(isDark(), "BG_s10", "BG_s11"); }
unsigned OmbrelThemeInfo8::onScreenKinds() const
{
    return kAllKinds & ~kinds({K::Processes, K::NetworkData, K::NetworkSpeed});
}
// Replaces the base rule completely: the clock is not enlarged, and a different set of kinds
// shrinks. The comparison is strict, so a screen exactly 1000 points high keeps full size here,
// while the base class would shrink its own set.
double OmbrelThemeInfo8::scaleOfWidget(qint64 type) const
{
    static const unsigned shrinking = kinds({K::Calendar, K::Events, K::Weather});
    if (hasKind(shrinking, type) && ThemeScreen::currentFrame().height() < 1000)
        return 0.75;
    return 1.0;
}

QString OmbrelThemeInfo9::promoImageName() const { return pick(isDark(), "promo skin9 dark", "promo skin9 light"); }
QString OmbrelThemeInfo9::wallpaperName() const { return pick(isDark(), "BG_s12", "BG_s13"); }
unsigned OmbrelThemeInfo9::onScreenKinds() const { return kAllKinds & ~kinds({K::Battery, K::NetworkData}); }

QString OmbrelThemeInfo10::promoImageName() const { return pick(isDefaultWhite(), "promo skin11 dark", "promo skin11 light"); }
QString OmbrelThemeInfo10::wallpaperName() const { return pick(isDefaultWhite(), "BG_s14", "BG_s15"); }
unsigned OmbrelThemeInfo10::onScreenKinds() const { return kAllKinds & ~kinds({K::Stocks, K::NetworkData}); }
double OmbrelThemeInfo10::scaleOfWidget(qint64 type) const
{
    // The same strict height limit as in OmbrelThemeInfo8, with its own set of kinds; CPU and fan
    // widgets keep full size here even on a low screen.
    static const unsigned shrinking = kinds({K::Calendar, K::Player, K::Disk, K::Processes, K::Memory, K::Events});
    if (hasKind(shrinking, type) && ThemeScreen::currentFrame().height() < 1000)
        return 0.75;
    return 1.0;
}
int OmbrelThemeInfo10::stepOf(qint64 type) const { return int(8 * scaleOfWidget(type)); }

QString OmbrelThemeInfo11::promoImageName() const { return pick(isDefaultWhite(), "promo skin12 dark", "promo skin12 light"); }
QString OmbrelThemeInfo11::wallpaperName() const { return pick(isDefaultWhite(), "BG_s16", "BG_s17"); }
unsigned OmbrelThemeInfo11::onScreenKinds() const { return kAllKinds & ~kinds({K::Fan, K::NetworkData}); }

// --- older user theme --------------------------------------------------------------

OmbrelThemeInfoCustom::OmbrelThemeInfoCustom(QList<OMBWidgetInfo> infos, QString name, QUrl wallpaperURL,
                                             QList<QImage> images)
    : m_isNewTheme(true)
    , m_themeInfos(std::move(infos))
    , m_customName(std::move(name))
    , m_currentWallpaperURL(std::move(wallpaperURL))
    , m_customWallpaperName(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_promoImages(std::move(images))
{
    // Has to follow the widget records, since the names are derived from them.
    updateSkinsNames();
}

// Takes the name from the current file, not from m_customWallpaperName, which is the one the
// archive stores. Only the last suffix goes: "a.b.png" gives "a.b".
QString OmbrelThemeInfoCustom::wallpaperName() const { return QFileInfo(m_currentWallpaperURL.path()).completeBaseName(); }

// The first record wins when a kind occurs twice. The result is a copy, so changing it leaves the
// theme as it was.
std::optional<OMBWidgetInfo> OmbrelThemeInfoCustom::infoForType(qint64 type) const
{
    for (const OMBWidgetInfo &info : m_themeInfos)
        if (info.widgetType == type)
            return info;
    return std::nullopt;
}

// Looks only at the stored flag: a saved widget counts as on screen even when this machine or its
// configuration doesn't offer the kind.
bool OmbrelThemeInfoCustom::isWidgetOnScreen(qint64 type) const
{
    const auto info = infoForType(type);
    return info && info->widgetOnScreen;
}

bool OmbrelThemeInfoCustom::isWhiteWidget(qint64 type) const
{
    const auto info = infoForType(type);
    // A kind without a record counts as white.
    return info ? !info->isDark : true;
}

QString OmbrelThemeInfoCustom::nibName(qint64 type) const
{
    const auto info = infoForType(type);
    return info ? info->nibName : QString();
}

double OmbrelThemeInfoCustom::scaleOfWidget(qint64 type) const
{
    const auto info = infoForType(type);
    // A kind without a record gets scale 0, not 1, so check isWidgetOnScreen() before using the
    // value.
    return info ? info->scale : 0.0;
}

// The size comes from the rectangle saved with the widget, not from a design's table, so
// baseSkin() plays no part in it.
QSizeF OmbrelThemeInfoCustom::originalSizeOfWidget(qint64 type) const
{
    const auto info = infoForType(type);
    return info ? info->currentWidgetPlaceOnScreen().size() : QSizeF();
}

// Returns the place the user left the widget at; neither the current screen nor the layout tables
// come into it.
QRectF OmbrelThemeInfoCustom::defaultPositionToWidget(qint64 type) const
{
    const auto info = infoForType(type);
    if (!info)
        return QRectF();
    const QRectF r = info->currentWidgetPlaceOnScreen().normalized();
    return QRectF(r.topLeft(), originalSizeOfWidget(type));
}

QList<std::shared_ptr<WidgetsSkinInfos>> OmbrelThemeInfoCustom::skinInfos() const
{
    QList<std::shared_ptr<WidgetsSkinInfos>> items;
    // Walks kinds and not records, so a record whose type is outside the known range is never
    // placed, and two records of one kind yield a single item.
    for (int kind = 0; kind < kWidgetKindCount; ++kind)
        if (isWidgetOnScreen(kind))
            items.append(std::make_shared<WidgetsSkinInfoItem>(kind, nibName(kind), isWhiteWidget(kind),
                                                               defaultPositionToWidget(kind), scaleOfWidget(kind)));
    return items;
}

// Lists the designs used by visible widgets, each once, in the order they first appear: widgets of
// designs 4, 4 and 2 give 4, then 2. Records whose layout belongs to no design are passed over.
QList<std::shared_ptr<BaseSkin>> OmbrelThemeInfoCustom::baseSkins() const
{
    QList<std::shared_ptr<BaseSkin>> skins;
    for (const OMBWidgetInfo &info : m_themeInfos) {
        if (!info.widgetOnScreen)
            continue;
        const auto design = info.baseSkin();
        if (!design)
            continue;
        auto skin = BaseSkin::make(*design);
        bool seen = false;
        // Compared by name because make() returns a new object each time, so two pointers to the
        // same design are never equal.
        for (const auto &s : skins)
            seen = seen || s->name() == skin->name();
        if (!seen)
            skins.append(skin);
    }
    return skins;
}

// Refreshes a stored copy of the names; any code that changes the widget records has to call it
// afterwards or the list goes stale.
void OmbrelThemeInfoCustom::updateSkinsNames()
{
    m_skinsNames.clear();
    for (const auto &skin : baseSkins())
        m_skinsNames.append(skin->name());
}

// Leaves the widget records alone, so the list of skin names needs no refresh.
void OmbrelThemeInfoCustom::updateName(const QString &name, const QList<QImage> &images)
{
    m_customName = name;
    m_promoImages = images;
}

namespace {
// Limits for reading an archive. Too many records or too long a title refuses the whole theme,
// whereas promo pictures beyond the sixteenth are just left out.
constexpr int kMaxOlderRecords = 64;
constexpr int kMaxPromoImages = 16;
constexpr qsizetype kMaxOlderTitle = 1024;
// 67,108,864 pixels, handed to the image decoder as its limit for one promo picture.
constexpr qint64 kMaxPromoPixels = 8192LL * 8192;
// Promo pictures are shown 502 points high; one wider than this is no promo
// picture of a desktop and stays this wide.
constexpr int kPromoHeight = 502;
constexpr int kMaxPromoWidth = 4096;
} // namespace

QString OmbrelThemeInfoCustom::safeWallpaperName(const QString &name)
{
    // Only the last path component, only plain characters: the name can never
    // lead out of the wallpaper folder or name a hidden file.
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Has to run before the dots are stripped, because removing characters can expose a leading
    // dot: "~.cfg" becomes ".cfg" and then "cfg".
    base.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    // Can be empty, for instance when a name has no plain characters at all; fromArchive() then
    // stores no wallpaper.
    return base.left(128);
}

// Writes the whole theme as one CBOR map whose keys fromArchive() reads back, so a key renamed on
// one side is lost on the other.
QByteArray OmbrelThemeInfoCustom::archived() const
{
    QCborMap root;
    root.insert(QStringLiteral("isNewTheme"), m_isNewTheme);
    root.insert(QStringLiteral("title"), m_customName);
    // The widget records keep the older store's own keys and forms.
    QCborArray list;
    for (const OMBWidgetInfo &info : m_themeInfos)
        list.append(QCborMap::fromVariantMap(info.toMap()));
    root.insert(QStringLiteral("infos"), list);
    // Only a file on disk is embedded. If it can't be read within the size limit the key is left
    // out and the theme is still saved, without its wallpaper picture.
    if (m_currentWallpaperURL.isLocalFile()) {
        if (const auto wallpaper = LocalFile::read(m_currentWallpaperURL.toLocalFile(), LocalFile::kMaxPictureBytes))
            root.insert(QStringLiteral("wallpaperData"), *wallpaper);
    }
    root.insert(QStringLiteral("wallpaperName"), m_customWallpaperName);
    QCborArray promo;
    for (const QImage &image : m_promoImages) {
        // A separate archiver for each picture, because encodeImage() writes under a key while the
        // list needs bare values; the value is lifted out and the wrapper dropped.
        KeyedArchiver one;
        one.encodeImage("image", image);
        promo.append(one.map().value(QStringLiteral("image")));
    }
    root.insert(QStringLiteral("promoImages"), promo);
    return QCborValue(root).toCbor();
}

// Fails as a whole only when the data can't be opened, the title is missing or too long, or the
// record list is missing or too large. Anything smaller that is wrong, such as one bad record or
// picture, is skipped and the rest of the theme loads.
std::shared_ptr<OmbrelThemeInfoCustom> OmbrelThemeInfoCustom::fromArchive(const QByteArray &data,
                                                                          const WallpaperStore &store)
{
    const auto in = KeyedUnarchiver::fromData(data);
    if (!in)
        return nullptr;
    const auto title = in->decodeString("title");
    const QCborValue infos = in->map().value(QStringLiteral("infos"));
    // Checked before anything is built, so an oversized list costs no conversion of its records.
    if (!title || title->size() > kMaxOlderTitle || !infos.isArray() || infos.toArray().size() > kMaxOlderRecords)
        return nullptr;
    // The drive count can be 0 because this class takes its frames from the records, not from the
    // layouts that depend on drives.
    auto theme = std::make_shared<OmbrelThemeInfoCustom>(0);
    theme->m_isNewTheme = in->decodeBool("isNewTheme").value_or(false);
    theme->m_customName = *title;
    for (const QCborValue &v : infos.toArray()) {
        if (!v.isMap())
            continue;
        auto info = OMBWidgetInfo::fromMap(v.toMap().toVariantMap());
        if (!info)
            continue;
        // Clamped before the record is stored, since scaleOfWidget() later returns it unchanged.
        // The layout name goes along because the bounds are asked for by layout.
        info->scale = WidgetScaleBounds::clamp(info->nibName, info->scale);
        theme->m_themeInfos.append(*info);
    }
    // Cleaned before it reaches the store, which receives this name for the file it writes.
    theme->m_customWallpaperName = safeWallpaperName(in->decodeString("wallpaperName").value_or(QString()));
    const auto wallpaper = in->decodeData("wallpaperData");
    // Needs the picture data, a usable name and a store callback; if one is absent the theme loads
    // with an empty wallpaper address.
    if (wallpaper && !theme->m_customWallpaperName.isEmpty() && store)
        theme->m_currentWallpaperURL = store(*wallpaper, theme->m_customWallpaperName);
    const QCborValue promo = in->map().value(QStringLiteral("promoImages"));
    if (promo.isArray()) {
        int count = 0;
        for (const QCborValue &v : promo.toArray()) {
            // Counts entries, not successes, so a long run of broken pictures also ends after
            // sixteen attempts.
            if (++count > kMaxPromoImages)
                break;
            // Puts the bare value back under the key the decoder looks for, undoing the unwrapping
            // in archived().
            QCborMap holder;
            holder.insert(QStringLiteral("image"), v);
            // Decoded at the height shown, never at its own size first.
            const auto image = KeyedUnarchiver(holder).decodeImage(
                "image", kMaxPromoPixels, {QSize(kMaxPromoWidth, kPromoHeight), Qt::KeepAspectRatio});
            if (!image || image->isNull() || image->height() <= 0)
                continue;
            theme->m_promoImages.append(*image);
        }
    }
    // Called again here because the constructor ran before any record had been added.
    theme->updateSkinsNames();
    return theme;
}
