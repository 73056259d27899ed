/*
 * Reads the fan count and the figures of one fan by SMC key. Both queries open the connection
 * themselves and close it before returning.
 */
#include "measurement/FANService.h"

#include "measurement/SMC.h"

#include <cstdio>

FANService::~FANService()
{
    closeSmcConnection();
}

unsigned long FANService::totalFansCount()
{
    openSmcConnection();
    SMCVal_t value;
    unsigned long count = 0;
    // The count is the last byte of the value: size 1 takes byte 0, size 2 takes byte 1, and sizes
    // above 32 stop at byte 31.
    if (readSmcKey("FNum", value) == 0 && value.dataSize > 0)
        count = value.bytes[value.dataSize - 1 < 32 ? value.dataSize - 1 : 31];
    else
        std::printf("Error get count of active fans\n");
    closeSmcConnection();
    return count;
}

FANInfo FANService::getInfoToFanWithIndex(unsigned long index)
{
    openSmcConnection();
    float figures[5];
    const char *suffixes[5] = {"Ac", "Mn", "Mx", "Sf", "Tg"};
    for (int i = 0; i < 5; ++i) {
        // Keys hold four characters: with a two-digit index only the suffix's first letter stays.
        char key[8];
        // Index 0 gives F0Ac, F0Mn and so on.
        std::snprintf(key, sizeof key, "F%lu%s", index, suffixes[i]);
        key[4] = '\0';
        SMCVal_t value;
        readSmcKey(key, value);
        figures[i] = smcFanValue(value);
    }
    closeSmcConnection();
    return FANInfo(figures[0], figures[1], figures[2], figures[3], figures[4]);
}
