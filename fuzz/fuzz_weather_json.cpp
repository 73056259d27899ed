// The weather and place services' answers: forecasts of both services,
// place searches and reverse geocoding.
#include "widgets/weather/location/ReverseGeocoder.h"
#include "widgets/weather/model/JsonDecoding.h"
#include "widgets/weather/model/OWAWeatherData.h"
#include "widgets/weather/model/WeatherKitResponseData.h"
#include "widgets/weather/services/OpenWeatherApiService.h"

#include <QCoreApplication>
#include <QDateTime>

// Each input is parsed once as a JSON object, which both forecast readers share, and the raw bytes
// then go to the two place decoders even when that parse was refused. A JsonDecodeError counts as
// a normal refusal; any other exception escapes and ends the run.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QJsonObject answer = JsonDecoding::parseObject(body);
        try {
            OWAWeatherData::fromAnswer(answer);
        } catch (const JsonDecodeError &) {
        }
        // A separate try lets this reader run even when the first one refused the object. The
        // fixed place name and time keep a given input repeatable.
        try {
            WeatherKitResponseData::fromAnswer(answer, QStringLiteral("Here"),
                                               QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
        } catch (const JsonDecodeError &) {
        }
    } catch (const JsonDecodeError &) {
    }
    OpenWeatherApiService::decodeSearch(body);
    bool ok = false;
    ReverseGeocoder::decode(body, &ok);
    return 0;
}
