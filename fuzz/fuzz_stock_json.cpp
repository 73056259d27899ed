// The stock-quote service's answers: every decoder on the same bytes, and what
// a widget then makes of a decoded record.
#include "widgets/stocks/TwelveDataRecords.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto quote = TWDStockQuota::decode(body)) {
        TWDStockQuotaValue value = quote->value();
        if (auto price = TWDStockPrice::decode(body))
            value.updateWithPrice(*price);
    }
    TWDHistoryResult::decode(body);
    if (auto search = TWDSearchResult::decode(body))
        search->tickers();
    TWDErrror::decode(body);
    const QString text = QString::fromUtf8(body.left(64));
    readDecimal(text);
    decimalText(text, 2);
    return 0;
}
