/*
 * Builds a memory sample, narrowing both double figures to float.
 */
#include "measurement/SystemRAMInfo.h"

#include <cmath>

SystemRAMInfo::SystemRAMInfo(double freeRAM, double totalRam)
    : m_freeRAM(float(freeRAM)), m_totalRAM(float(totalRam))
{
}
