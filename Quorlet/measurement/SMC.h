#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

// The 80-byte SMC user-client record, packed exactly as the controller expects
// it; the sensor tool shares it. Integers are native (little-endian); keys and
// type codes are four characters packed first character most significant.
struct SMCVersion
{
    std::uint8_t major, minor, build, reserved;
    std::uint16_t release;
};
struct SMCLimitData
{
    std::uint16_t version, length;
    std::uint32_t cpuPLimit, gpuPLimit, memPLimit;
};
// The key information sits unpadded in the record (attributes at 36, the
// record's own padding at 38).
#pragma pack(push, 1)
struct SMCKeyInfo
{
    std::uint32_t dataSize;
    std::uint32_t dataType;
    std::uint8_t dataAttributes;
};
#pragma pack(pop)

struct SMCKeyData_t
{
    std::uint32_t key;
    SMCVersion vers;
    SMCLimitData pLimitData;
    SMCKeyInfo keyInfo;
    std::uint16_t padding;
    std::uint8_t result;
    std::uint8_t status;
    std::uint8_t data8;
    std::uint32_t data32;
    std::uint8_t bytes[32];
};
static_assert(sizeof(SMCKeyData_t) == 80, "SMC record must be 80 bytes");

// Commands in data8 (kernelIndex is the user-client selector).
enum SMCKeys : std::uint8_t {
    kernelIndex = 2,
    readBytes = 5,
    writeBytes = 6,
    readIndex = 8,
    readKeyInfo = 9,
    readPLimit = 11,
    readVers = 12
};

// What a read fills: the value bytes, most significant first, and their type.
struct SMCVal_t
{
    char key[5] = {};
    std::uint32_t dataSize = 0;
    char dataType[5] = {};
    std::uint8_t bytes[32] = {};
};

// "TC0P" -> 0x54433050. Only the first four characters count; shorter texts
// are padded with NUL.
std::uint32_t smcPackKey(const char *text);
QByteArray smcUnpackKey(std::uint32_t code);

// Fan decoder: "flt " 4, "fpe2" 2, "ui16" 2, "ui8 " 1; -1 for any other type
// or size, and for an empty value.
float smcFanValue(const SMCVal_t &value);

// Temperature decoder, whole degrees truncated toward zero: the fan types plus
// "sp78" 2, read as a signed 8.8 fixed-point number; -1 otherwise.
int smcTemperatureValue(const SMCVal_t &value);

// Encoders the Linux back end uses to present sensor readings as SMC values.
SMCVal_t smcMakeSp78(double celsius);
SMCVal_t smcMakeFloat(float value);
SMCVal_t smcMakeUi8(std::uint8_t value);

// Where SMC keys are read from. On Linux there is no SMC: LinuxSmcBackend
// presents the hardware-monitoring sensors under SMC keys.
class SMCBackend
{
public:
    virtual ~SMCBackend() = default;
    // Takes a fresh snapshot of the sensors; 0 on success, 1 when there are none.
    virtual int open() = 0;
    virtual void close() = 0;
    // 0 on success; a non-zero code leaves value cleared.
    virtual int readKey(const char *key, SMCVal_t &value) = 0;
    // The key at a position of the controller's key list (0 .. "#KEY" - 1).
    // 0 on success, else an errno code.
    virtual int keyAtIndex(std::uint32_t index, char key[5]);
    // Writes the record's bytes to its key. 0 on success, else an errno code.
    virtual int writeKey(const SMCVal_t &value);
};

// Reads one key through the application's process-wide back end.
int openSmcConnection();
void closeSmcConnection();
int readSmcKey(const char *key, SMCVal_t &value);
// Tests and the sensor tool install their own back end (null restores the default).
void setSmcBackend(std::shared_ptr<SMCBackend> backend);
std::shared_ptr<SMCBackend> smcBackend();

class SMCWrapperService
{
public:
    // The temperature decoder.
    static int convertToNumber(const SMCVal_t &value) { return smcTemperatureValue(value); }
};
