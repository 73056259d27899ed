#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

struct ScreenInfo;

// Keeps the set of screen sizes and announces "qrl_did_update_screen" when the
// set really changed, once screen changes have settled for 1.5 s. Reports the
// screens to usage analytics at creation and after every real change.
class ScreenInfoManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSettleMilliseconds = 1500;

    explicit ScreenInfoManager(QObject *parent = nullptr);

    QSet<QString> screenSizes() const { return m_screenSizes; }
    void setScreenSizes(const QSet<QString> &sizes) { m_screenSizes = sizes; }
    // The size set of the screens attached now ("{1440, 900}" per distinct size).
    static QSet<QString> getScreenInfo();
    void updateCurrentScreens();
    void didChangeScreenParamters();
    // The settle check: posts when the size set differs from the one kept.
    void checkScreens();
    void realyDidChangeScreenParameters();

    // The display's product name, when the platform reports one.
    static QString displayName(const ScreenInfo &screen);

    // What the analytics read of one screen.
    struct ScreenReport
    {
        QSizeF frameSize;          // points
        QSizeF physicalSizeMm;     // 0 x 0 when the display reports none
        double devicePixelRatio = 1.0;
        QString displayName;       // empty when unknown
    };
    // One "screenInfo" event per screen that reports a physical size, numbered
    // from 1 over the reported screens only.
    static QList<QVariantMap> screenInfoEvents(const QList<ScreenReport> &screens);
    // Sends "Screen_count", "Screen_resolution" and the "screenInfo" events.
    void updateScreenInfo();

private:
    QSet<QString> m_screenSizes;
};
