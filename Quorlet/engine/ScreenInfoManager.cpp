#include "engine/ScreenInfoManager.h"

#include "engine/ScreenSet.h"
#include "engine/UserProfileService.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"

#include <QGuiApplication>
#include <QScreen>

ScreenInfoManager::ScreenInfoManager(QObject *parent) : QObject(parent), m_screenSizes(getScreenInfo())
{
    if (auto *app = qGuiApp) {
        auto follow = [this](QScreen *s) {
            connect(s, &QScreen::geometryChanged, this, &ScreenInfoManager::didChangeScreenParamters);
        };
        for (QScreen *s : QGuiApplication::screens())
            follow(s);
        connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen *s) {
            follow(s);
            didChangeScreenParamters();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &ScreenInfoManager::didChangeScreenParamters);
    }
}

QSet<QString> ScreenInfoManager::getScreenInfo()
{
    QSet<QString> sizes;
    for (const ScreenInfo &s : ScreenSet::screens())
        sizes.insert(UserProfileService::sizeText(s.frame.size()));
    return sizes;
}

void ScreenInfoManager::updateCurrentScreens() { m_screenSizes = getScreenInfo(); }

void ScreenInfoManager::didChangeScreenParamters()
{
    MainQueue::after(kSettleMilliseconds, [this] { checkScreens(); }, this);
}

void ScreenInfoManager::checkScreens()
{
    QSet<QString> now = getScreenInfo();
    if (now.size() != m_screenSizes.size()) {
        realyDidChangeScreenParameters();
        return;
    }
    now.subtract(m_screenSizes);
    if (!now.isEmpty())
        realyDidChangeScreenParameters();
}

void ScreenInfoManager::realyDidChangeScreenParameters()
{
    updateCurrentScreens();
    NotificationCenter::defaultCenter().post(QStringLiteral("qrl_did_update_screen"));
}

QString ScreenInfoManager::displayName(const ScreenInfo &screen)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == screen.name) {
            const QString model = s->model();
            const QString maker = s->manufacturer();
            if (!model.isEmpty())
                return maker.isEmpty() ? model : maker + QLatin1Char(' ') + model;
        }
    return QString();
}
