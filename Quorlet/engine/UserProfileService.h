#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <optional>

class ThemeDefaults;

// One widget of the older per-kind model (also the per-widget record of older
// themes). A typed record: values are checked when it is built from stored data.
struct OMBWidgetInfo
{
    bool widgetOnScreen = false;
    bool locked = false;
    bool isDark = false;
    bool active = true;
    int widgetType = 0;
    QString nibName;
    double scale = 1.0;
    QRectF widgetPosition;

    QRectF currentWidgetPlaceOnScreen() const { return widgetPosition; }
    void setCurrentWidgetPlaceOnScreen(const QRectF &r) { widgetPosition = r; }

    // From the record's stored keys ("type", "onScreen", "locked", "isDark",
    // "placeOnScreen" as [[x, y], [w, h]], "nibName", "scale"). Null when the
    // type is not a widget kind or a number is not finite. A scale below 0.01
    // reads as 1.0.
    static std::optional<OMBWidgetInfo> fromMap(const QVariantMap &map);
    QVariantMap toMap() const;

    // The base design (1..8) whose standard widget of this kind has this
    // record's layout name; none when no design's does.
    std::optional<int> baseSkin() const;
    // The first design offering the kind with that layout name, its
    // additional widgets included.
    static std::optional<int> baseSkinFor(int type, const QString &nibName);
};

// Screen helpers of the older profile and of the built-in themes' positions.
namespace DisplayInfo {
// The coordinate on a step: the nearest multiple at or above 0 (a tie goes to
// the lower one); below 0 the multiple towards zero. A step of 0 or less
// leaves the coordinate as it is.
double editCordinatesIngnoringOptions(double coordinate, int step);
// The same, unless the grid switch is off ("qrl_widget_grid" YES).
double editCordinates(double coordinate, int step);
// The rectangle moved by a screen frame's origin.
QRectF relativePositionForFrame(const QRectF &screenFrame, const QRectF &rect);
} // namespace DisplayInfo

// The older per-kind profile in the standard user defaults: one placed widget
// per kind, plus the application switches that are still read and written.
class UserProfileService
{
public:
    explicit UserProfileService(ThemeDefaults *skinManager = nullptr);

    ThemeDefaults *skinManager() const { return m_skinManager; }
    void setSkinManager(ThemeDefaults *skinManager) { m_skinManager = skinManager; }

    static constexpr unsigned long selectedSkin() { return 1; }

    // Text forms of the platform: {{x, y}, {w, h}} and {w, h}.
    static QString rectText(const QRectF &r);
    static QString sizeText(const QSizeF &s);
    // The union of all screen frames and the point (0, 0).
    static QRectF fullScreensFrame();

    double scaleForType(int type) const;
    void saveScale(double scale, int type);
    QString scaleKeyToWidgetOfType(int type, const QRectF &screens) const;
    QString legacyScaleKeyToWidgetOfType(int type) const;

    // The stored frame of a kind, through updateWidgetFrame against the zero
    // frame: a stored frame of 2 points or more keeps only its origin (the
    // variant's size is applied when the widget is placed).
    QRectF widgetPositionOnScreen(int type, const std::optional<QRectF> &screenFrame, const QString &nibName) const;
    QRectF widgetPositionOnScreen(int type, const std::optional<QRectF> &screenFrame) const;
    // Both size differences strictly below the tolerance.
    static bool sizeIsEqualTo(const QSizeF &a, const QSizeF &b, double dif);
    // A stored frame against a reference: unchanged when the sizes agree to
    // within 2 points, else the stored origin with the reference size (a disk
    // widget keeps its top edge).
    QRectF updateWidgetFrame(const QRectF &stored, const QRectF &original, int type) const;
    QString positionKeyToWidgetOfType(int type) const;
    void savePosition(const QRectF &frame, int type, const QString &nibName);
    QString positionKeyToWidgetOfType(int type, const QRectF &screens, const QString &nibName) const;
    QString legacyPositionKeyToWidgetOfType(int type, const QSizeF &resolution) const;
    static QRectF rectWithPositionDictionary(const QVariantMap &dict);
    static QVariantMap positionDictionaryWithRect(const QRectF &rect);

    bool isWidgetOpened(int type) const;
    void saveOnScreenState(bool onScreen, int type);
    bool isWidgetLocked(int type) const;
    void saveLockedState(bool locked, int type);
    bool isWidgetWhiteAppereance(int type) const;
    void saveWhiteAppereance(bool white, int type);
    QString nibNameForType(int type) const;
    QString nibNameKeyToWidgetOfType(int type, const QRectF &screens) const;
    QString nibNameKeyToWidgetOfType(int type) const;
    QString onScreenKeyToWidgetOfTypeLegacy(int type) const;
    QString lockedKeyToWidgetOfType(int type) const;
    QString whiteAppereanceKeyToWidgetOfType(int type) const;
    void saveNibName(const QString &name, int type);

    bool isGridOff() const;
    void setIsGridOff(bool off);
    bool isOverlayOff() const;
    void setIsOverlayOff(bool off);
    bool appAutorunEnabled() const;
    void setAppAutorunEnabled(bool on);
    bool appMultipleDesktopEnabled() const;
    void setAppMultipleDesktopEnabled(bool on);
    bool appPreferedPlayerIsSpotify() const;
    void setAppPreferedPlayerIsSpotify(bool on);

    // One record per kind 0..13 as the profile stores it now.
    QList<OMBWidgetInfo> widgetInfos() const;

private:
    ThemeDefaults *m_skinManager = nullptr;
};
