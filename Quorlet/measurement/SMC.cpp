/*
 * Converts SMC values between four-character typed byte records and plain numbers, and keeps the
 * one back end that the process reads keys from. The decoders choose by type code and exact size,
 * so a mismatch gives -1 instead of a misread number. The open, close and read functions all fetch
 * the shared back end from a slot behind a lock, which creates the Linux one when the slot is
 * empty.
 */
#include "measurement/SMC.h"
#include "measurement/LinuxSmcBackend.h"

#include <cerrno>
#include <cstring>
#include <mutex>

std::uint32_t smcPackKey(const char *text)
{
    std::uint32_t code = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        // Once a NUL is met, text is not read again, so a short key is never read past its
        // terminator.
        const unsigned char c = ended ? 0 : static_cast<unsigned char>(text[i]);
        if (c == 0)
            ended = true;
        code = (code << 8) | c;
    }
    return code;
}

QByteArray smcUnpackKey(std::uint32_t code)
{
    QByteArray text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[i] = char((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

namespace {
bool typeIs(const SMCVal_t &v, const char *code, std::uint32_t size)
{
    return std::memcmp(v.dataType, code, 4) == 0 && v.dataSize == size;
}

float nativeFloat(const std::uint8_t *bytes)
{
    float f;
    std::memcpy(&f, bytes, sizeof f);
    return f;
}

// Unsigned fixed point with two fraction bits.
float fpe2(const std::uint8_t *b)
{
    // Bytes 0x1F 0x42 give 31 * 64 + 16 + 2 * 0.25 = 2000.5.
    return float(b[0]) * 64.f + float(b[1] >> 2) + float(b[1] & 3) * 0.25f;
}
} // namespace

float smcFanValue(const SMCVal_t &v)
{
    if (v.dataSize == 0)
        return -1.f;
    if (typeIs(v, "flt ", 4))
        return nativeFloat(v.bytes);
    if (typeIs(v, "fpe2", 2))
        return fpe2(v.bytes);
    if (typeIs(v, "ui16", 2))
        return float(v.bytes[0] * 256 + v.bytes[1]);
    if (typeIs(v, "ui8 ", 1))
        return float(v.bytes[0]);
    return -1.f;
}

int smcTemperatureValue(const SMCVal_t &v)
{
    double value;
    if (typeIs(v, "flt ", 4))
        value = nativeFloat(v.bytes);
    else if (typeIs(v, "fpe2", 2))
        value = fpe2(v.bytes);
    else if (typeIs(v, "ui16", 2))
        value = v.bytes[0] * 256 + v.bytes[1];
    else if (typeIs(v, "ui8 ", 1))
        value = v.bytes[0];
    else if (typeIs(v, "sp78", 2)) {
        // Signed 8.8 fixed point: the high byte carries the sign.
        const int w = int(static_cast<std::int8_t>(v.bytes[0])) * 256 + v.bytes[1];
        // Drops the fraction in two steps: 0x2D80 is w = 11648, then 2912 after the shift, then
        // 45.
        return (w >> 2) / 64;
    } else
        return -1;
    // A float that is not finite or beyond int range never reaches the conversion.
    if (!(value > -1e6 && value < 1e6))
        return -1;
    return int(value);
}

SMCVal_t smcMakeSp78(double celsius)
{
    SMCVal_t v;
    std::memcpy(v.dataType, "sp78", 4);
    v.dataSize = 2;
    // The clamp keeps the product within a signed 16-bit word: 127.99 * 256 truncates to 32765, or
    // 0x7FFD.
    const double clamped = std::max(-128.0, std::min(127.99, celsius));
    const int w = int(clamped * 256.0);
    // High byte first, as the decoder expects: 45.5 becomes 11648, stored as 0x2D 0x80.
    v.bytes[0] = std::uint8_t((w >> 8) & 0xFF);
    v.bytes[1] = std::uint8_t(w & 0xFF);
    return v;
}

SMCVal_t smcMakeFloat(float value)
{
    SMCVal_t v;
    std::memcpy(v.dataType, "flt ", 4);
    v.dataSize = 4;
    std::memcpy(v.bytes, &value, sizeof value);
    return v;
}

SMCVal_t smcMakeUi8(std::uint8_t value)
{
    SMCVal_t v;
    std::memcpy(v.dataType, "ui8 ", 4);
    v.dataSize = 1;
    v.bytes[0] = value;
    return v;
}

int SMCBackend::keyAtIndex(std::uint32_t, char key[5])
{
    key[0] = 0;
    return ENOTSUP;
}

int SMCBackend::writeKey(const SMCVal_t &)
{
    return ENOTSUP;
}

namespace {
std::mutex backendLock;
std::shared_ptr<SMCBackend> &backendSlot()
{
    static std::shared_ptr<SMCBackend> backend;
    return backend;
}
} // namespace

std::shared_ptr<SMCBackend> smcBackend()
{
    // The lock covers the test and the creation, so two first callers can't build two back ends.
    // The returned shared pointer keeps a back end alive for its caller even if setSmcBackend
    // replaces it meanwhile.
    std::lock_guard<std::mutex> guard(backendLock);
    std::shared_ptr<SMCBackend> &slot = backendSlot();
    if (!slot)
        slot = std::make_shared<LinuxSmcBackend>(defaultSensorSource());
    return slot;
}

void setSmcBackend(std::shared_ptr<SMCBackend> backend)
{
    std::lock_guard<std::mutex> guard(backendLock);
    backendSlot() = std::move(backend);
}

int openSmcConnection()
{
    return smcBackend()->open();
}

void closeSmcConnection()
{
    smcBackend()->close();
}

int readSmcKey(const char *key, SMCVal_t &value)
{
    // Clears the name field too, so key must not point into value.
    value = SMCVal_t();
    return smcBackend()->readKey(key, value);
}
