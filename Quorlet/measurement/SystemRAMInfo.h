#pragma once

// One memory sample. Both figures in GiB (2^30 bytes); totalRAM is rounded up
// to a whole number, freeRAM is not.
class SystemRAMInfo
{
public:
    SystemRAMInfo() = default;
    SystemRAMInfo(double freeRAM, double totalRam);

    float freeRAM() const { return m_freeRAM; }
    float totalRAM() const { return m_totalRAM; }

private:
    float m_freeRAM = 0;
    float m_totalRAM = 0;
};
