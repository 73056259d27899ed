#pragma once

#include "stocks/StockPriceManager.h"

#include <QObject>
#include <QString>

// The stock-quote service client. The API key is a user setting; without a
// well-formed key the client is off and says so once.
class TwelveDataStockPriceManager : public QObject, public StockPriceManager
{
    Q_OBJECT
public:
    static constexpr const char *kApiKeySetting = "stocks_api_key";

    explicit TwelveDataStockPriceManager(const QString &apiKey, QObject *parent = nullptr);

    // The key from the user's settings, empty when unset or not 32 lower-case hex digits.
    static QString apiKeyFromSettings();
    static bool isWellFormedKey(const QString &key);

    bool isEnabled() const override { return !m_apiKey.isEmpty(); }
    QString apiKey() const { return m_apiKey; }

private:
    QString m_apiKey;
};
