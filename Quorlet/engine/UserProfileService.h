#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <optional>

class SkinManager;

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
};

// The older per-kind profile in the standard user defaults: one placed widget
// per kind, plus the application switches that are still read and written.
class UserProfileService
{
public:
    explicit UserProfileService(SkinManager *skinManager = nullptr);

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

    QRectF widgetPositionOnScreen(int type, const std::optional<QRectF> &screenFrame, const QString &nibName) const;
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
    SkinManager *m_skinManager = nullptr;
};
