/*
 * Listens to Qt's screen signals and, after a delay, compares the sizes of the attached screens
 * with the set in m_screenSizes. A difference replaces that set, sends the analytics figures and
 * posts the notification, in this order. Sizes are kept as texts in a set, so screens of equal
 * size count once, and moving a screen without resizing it announces nothing.
 */
#include "engine/ScreenInfoManager.h"

#include "core/AnalityManager.h"
#include "engine/ScreenSet.h"
#include "engine/UserProfileService.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "uikit/Formatters.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

// The starting set is read before any signal is connected, so the first check already has
// something to compare with.
ScreenInfoManager::ScreenInfoManager(QObject *parent) : QObject(parent), m_screenSizes(getScreenInfo())
{
    if (auto *app = qGuiApp) {
        // Screens attached later need the same connection, so the screenAdded handler keeps its
        // own copy of this lambda, which outlives the constructor.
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
    updateScreenInfo();
}

QSet<QString> ScreenInfoManager::getScreenInfo()
{
    QSet<QString> sizes;
    for (const ScreenInfo &s : ScreenSet::screens())
        sizes.insert(UserProfileService::sizeText(s.frame.size()));
    return sizes;
}

void ScreenInfoManager::updateCurrentScreens()
{
    m_screenSizes = getScreenInfo();
    updateScreenInfo();
}

QList<QVariantMap> ScreenInfoManager::screenInfoEvents(const QList<ScreenReport> &screens)
{
    QList<QVariantMap> events;
    int number = 1;
    for (const ScreenReport &s : screens) {
        // The count covers every screen passed in, but the number advances only for reported ones.
        // With three screens, the second measuring 0 x 0 mm, the two events are numbered 1 and 2
        // and both carry a count of 3.
        QVariantMap event{{QStringLiteral("screen_count"), qulonglong(screens.size())},
                          {QStringLiteral("screen_number"), number},
                          {QStringLiteral("resolution"), UserProfileService::sizeText(s.frameSize)}};
        if (!s.displayName.isEmpty())
            event.insert(QStringLiteral("description"), s.displayName);
        // The diagonal in millimetres is divided by 25.4 to give inches: 344 x 194 mm is about
        // 394.9 mm, or 15.55 inches, and the integer entry cuts that to 15. The negated comparison
        // below also skips a NaN.
        const float w = float(s.physicalSizeMm.width());
        const float h = float(s.physicalSizeMm.height());
        const float inches = std::sqrt(w * w + h * h) / 25.4f;
        // A display that reports no physical size is not reported.
        if (!(inches >= 0.01f))
            continue;
        event.insert(QStringLiteral("screenDiagonal"), fixedPointText(1, double(inches)));
        event.insert(QStringLiteral("screenDiagonalInt"), QString::number(int(inches)));
        event.insert(QStringLiteral("screenPhysicalSize"), UserProfileService::sizeText(s.physicalSizeMm));
        event.insert(QStringLiteral("isRetina"), s.devicePixelRatio > 1.0 ? QStringLiteral("yes") : QStringLiteral("no"));
        events.append(event);
        ++number;
    }
    return events;
}

void ScreenInfoManager::updateScreenInfo()
{
    const QList<ScreenInfo> screens = ScreenSet::screens();
    AnalityManager::setUserProperty(QStringLiteral("Screen_count"), QString::number(screens.size()));
    const auto main = ScreenSet::mainScreen();
    AnalityManager::setUserProperty(QStringLiteral("Screen_resolution"),
                                    UserProfileService::sizeText(main ? main->frame.size() : QSizeF(0, 0)));
    QList<ScreenReport> reports;
    for (const ScreenInfo &info : screens) {
        ScreenReport report;
        report.frameSize = info.frame.size();
        report.devicePixelRatio = info.devicePixelRatio;
        report.displayName = displayName(info);
        for (QScreen *s : QGuiApplication::screens())
            if (s->name() == info.name)
                report.physicalSizeMm = s->physicalSize();
        reports.append(report);
    }
    for (const QVariantMap &event : screenInfoEvents(reports))
        AnalityManager::logEvent(QStringLiteral("screenInfo"), event);
}

void ScreenInfoManager::didChangeScreenParamters()
{
    MainQueue::after(kSettleMilliseconds, [this] { checkScreens(); }, this);
}

void ScreenInfoManager::checkScreens()
{
    QSet<QString> now = getScreenInfo();
    // The subtraction below finds only sizes that are new, so a removed size has to show in the
    // count. Going from {A, B} to {A} is caught here. Going from {A, B} to {A, C} keeps the count
    // and leaves C after the subtraction.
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
    // The new set is stored before the post, so observers that ask for screenSizes get the current
    // one.
    updateCurrentScreens();
    NotificationCenter::defaultCenter().post(QStringLiteral("qrl_did_update_screen"));
}

QString ScreenInfoManager::displayName(const ScreenInfo &screen)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == screen.name) {
            // A maker without a model is not used as a name. The empty text returned then keeps
            // "description" out of the event.
            const QString model = s->model();
            const QString maker = s->manufacturer();
            if (!model.isEmpty())
                return maker.isEmpty() ? model : maker + QLatin1Char(' ') + model;
        }
    return QString();
}
