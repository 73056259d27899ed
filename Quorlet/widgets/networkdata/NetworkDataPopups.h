#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <optional>

// What the network-data charts tell their view model: a bar or point was
// selected (with the screen point where its pop-up belongs), or the selection
// went away (no point, or didDeselectLine).
class NetworkDataLoadDelegate
{
public:
    virtual ~NetworkDataLoadDelegate() = default;
    virtual void didSelectLine(QObject *sender, int index, std::optional<QPointF> point) = 0;
    virtual void didDeselectLine() = 0;
};

// What the total pop-up tells its view model.
class NetworkTotalDataWindowDelegate
{
public:
    virtual ~NetworkTotalDataWindowDelegate() = default;
    // Its refresh button: start the total again.
    virtual void totalDataWindowDidRefresh() = 0;
    // It closed (also after an outside click or when the app went inactive).
    virtual void totalDataWindowDidClose() = 0;
};

// The two pop-ups as the view model drives them. The network-data widget
// supplies them through NetworkDataPopupFactory. A pop-up owns itself while
// it is open; object() tells the view model when it is gone.
class NetworkTotalDataPopup
{
public:
    virtual ~NetworkTotalDataPopup() = default;
    virtual QObject *object() = 0;
    virtual void setDelegate(NetworkTotalDataWindowDelegate *delegate) = 0;
    virtual void setIsUpsideDown(bool upsideDown) = 0;
    // The counting start, already formatted; shown inside its sentence.
    virtual void setDateText(const QString &text) = 0;
    // Closes it; the delegate hears totalDataWindowDidClose.
    virtual void close() = 0;
};

class NetworkDataInfoPopup
{
public:
    virtual ~NetworkDataInfoPopup() = default;
    virtual QObject *object() = 0;
    // The point is the middle of the pop-up's top edge.
    virtual void moveTo(double x, double y) = 0;
    virtual void setDateText(const QString &text) = 0;
    virtual void setValueText(const QString &text) = 0;
    virtual void close() = 0;
};

class NetworkDataPopupFactory
{
public:
    virtual ~NetworkDataPopupFactory() = default;
    // A total pop-up anchored at the screen point (x, y).
    virtual NetworkTotalDataPopup *makeTotalDataWindow(double x, double y) = 0;
    // A value pop-up whose top edge is centred on (x, y).
    virtual NetworkDataInfoPopup *makeDataInfoView(double x, double y) = 0;

    // The factory the widgets installed; none until they do (no pop-ups then).
    static NetworkDataPopupFactory *shared();
    static void setShared(NetworkDataPopupFactory *factory);
};
