/*
 * Keeps a quote key only when it is 32 lower-case hex digits, so an empty stored key is the single
 * "off" state that isEnabled() tests.
 */
#include "stocks/TwelveDataStockPriceManager.h"

#include "platform/UserDefaults.h"

#include <QDebug>

TwelveDataStockPriceManager::TwelveDataStockPriceManager(const QString &apiKey, QObject *parent)
    : QObject(parent)
    , m_apiKey(isWellFormedKey(apiKey) ? apiKey : QString())
{
    if (m_apiKey.isEmpty())
        qInfo("[STOCKS] no stock-quote API key in the settings (\"%s\"): quotes are off", kApiKeySetting);
}

QString TwelveDataStockPriceManager::apiKeyFromSettings()
{
    // Trimmed before the length test, so a pasted space or line break doesn't turn a good key
    // away.
    const QString key = UserDefaults::standard().stringForKey(QString::fromLatin1(kApiKeySetting)).trimmed();
    return isWellFormedKey(key) ? key : QString();
}

bool TwelveDataStockPriceManager::isWellFormedKey(const QString &key)
{
    if (key.size() != 32)
        return false;
    for (const QChar c : key) {
        // Upper-case A to F fails here too, and the caller then gets an empty key.
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}
