#pragma once

#include "measurement/FANInfo.h"

// Fan count ("FNum") and per-fan speeds through the SMC back end.
class FANService
{
public:
    FANService() = default;
    ~FANService();
    unsigned long totalFansCount();
    FANInfo getInfoToFanWithIndex(unsigned long index);
    // The placeholder when there are no fans: 0, 0, 1, 0, 1.
    static FANInfo emptyFanInfo() { return FANInfo(0, 0, 1, 0, 1); }
};
