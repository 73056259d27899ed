#pragma once

#include <QObject>
#include <QSet>
#include <QString>

struct ScreenInfo;

// Keeps the set of screen sizes and announces "qrl_did_update_screen" when the
// set really changed, once screen changes have settled for 1.5 s.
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

private:
    QSet<QString> m_screenSizes;
};
