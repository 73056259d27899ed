/*
 * Gives the sensor tool typed access to SMC keys: numbers, texts, the key list and fan control.
 * Calls build a record that holds only the key name and pass it through readKey or writeKey, which
 * check the name and the connection before they reach the back end. A key that is not known is a
 * successful read of size 0, which the decoders turn into an empty optional, while real errors are
 * also printed. Fan changes mostly read the key first, so that the write carries the type and size
 * the key already has.
 */
#include "measurement/SensorToolSMC.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
SMCVal_t recordFor(const QString &key)
{
    SMCVal_t v;
    const QByteArray k = key.toUtf8();
    // At most four bytes are copied, so the fifth stays NUL. A shorter key is left short and
    // readKey or writeKey then rejects it with EINVAL.
    std::memcpy(v.key, k.constData(), size_t(std::min<qsizetype>(k.size(), 4)));
    return v;
}

bool allZero(const SMCVal_t &v)
{
    for (std::uint8_t b : v.bytes)
        if (b != 0)
            return false;
    return true;
}

bool typeIs(const SMCVal_t &v, const char *code)
{
    return std::memcmp(v.dataType, code, 4) == 0;
}

QString fanKey(int fan, const char *suffix)
{
    return QStringLiteral("F%1%2").arg(fan).arg(QLatin1String(suffix));
}
} // namespace

const char *smcDataTypeCode(SMCDataType type)
{
    // Indexed by the enum value, so the order here must match SMCDataType.
    static const char *const codes[] = {"ui8 ", "ui16", "ui32", "sp1e", "sp3c", "sp4b", "sp5a", "sp69", "sp78",
                                        "sp87", "sp96", "spb4", "spf0", "flt ", "fpe2", "fp2e", "{fds"};
    return codes[int(type)];
}

SMC &SMC::sharedInstance()
{
    // Lives until the process ends, as the connection does.
    static SMC *instance = new SMC(smcBackend());
    return *instance;
}

SMC::SMC(std::shared_ptr<SMCBackend> backend, std::function<void(const QString &)> print)
    : m_backend(std::move(backend))
    , m_print(std::move(print))
{
    // Without a back end conn stays 0, and later reads and writes with a four-character key return
    // ENODEV before they touch the null pointer.
    if (!m_backend) {
        this->print(QStringLiteral("Error IOServiceGetMatchingServices(): ") + errorText(ENODEV));
        return;
    }
    // The back end reads the sensors; a machine without any still has a
    // working connection that knows no keys.
    m_backend->open();
    conn = 1;
}

SMC::~SMC()
{
    // An explicit closeConnection has already set conn to 0, so the back end is not closed a
    // second time.
    if (conn != 0) {
        const int result = closeConnection();
        if (result != 0)
            print(QStringLiteral("error close smc connection: ") + errorText(result));
    }
}

void SMC::print(const QString &line)
{
    if (m_print) {
        m_print(line);
        return;
    }
    std::printf("%s\n", line.toLocal8Bit().constData());
}

QString SMC::errorText(int result)
{
    // Codes of 0 or below are not errno values and are not looked up.
    if (result <= 0)
        return QStringLiteral("unknown error");
    const char *text = std::strerror(result);
    const QString s = QString::fromLocal8Bit(text ? text : "");
    if (s.isEmpty() || s.startsWith(QLatin1String("Unknown error")))
        return QStringLiteral("unknown error");
    return s;
}

int SMC::closeConnection()
{
    if (conn == 0)
        return ENODEV;
    m_backend->close();
    conn = 0;
    return 0;
}

int SMC::readKey(SMCVal_t &value)
{
    // The length is bounded by the field, so a name without a terminator is not read past its end.
    // The result fields are cleared before the checks, so a failed read can't leave an earlier
    // value behind.
    const QByteArray key(value.key, int(strnlen(value.key, sizeof value.key)));
    value.dataSize = 0;
    std::memset(value.dataType, 0, sizeof value.dataType);
    std::memset(value.bytes, 0, sizeof value.bytes);
    if (key.size() != 4)
        return EINVAL;
    if (conn == 0)
        return ENODEV;
    // Each read looks at the sensors as they are now (within the back end's
    // short snapshot time).
    m_backend->open();
    SMCVal_t read;
    if (m_backend->readKey(key.constData(), read) != 0)
        return 0; // a key the controller does not know: size 0
    // Capped at the 32 bytes that both arrays hold, whatever size the back end reports.
    value.dataSize = std::min<std::uint32_t>(read.dataSize, 32);
    std::memcpy(value.dataType, read.dataType, 4);
    std::memcpy(value.bytes, read.bytes, value.dataSize);
    return 0;
}

int SMC::writeKey(const SMCVal_t &value)
{
    if (strnlen(value.key, sizeof value.key) != 4)
        return EINVAL;
    if (conn == 0)
        return ENODEV;
    return m_backend->writeKey(value);
}

std::optional<double> SMC::numberForKey(const QString &key)
{
    SMCVal_t v = recordFor(key);
    const int result = readKey(v);
    if (result != 0) {
        print(QStringLiteral("Error read(%1): ").arg(key) + errorText(result));
        return std::nullopt;
    }
    if (v.dataSize == 0)
        return std::nullopt;
    // A value of all zero bytes counts as no reading. The fan mask and the two mode keys are
    // exempt because zero is a real state there: no fan forced, or automatic mode.
    if (allZero(v) && key != QLatin1String("FS! ") && key != QLatin1String("F0Md") && key != QLatin1String("F1Md"))
        return std::nullopt;
    const std::uint8_t *b = v.bytes;
    const double word = b[0] * 256.0 + b[1]; // the "sp" types are read unsigned
    struct Fixed
    {
        const char *code;
        int fractionBits;
    };
    static const Fixed fixed[] = {{"sp1e", 14}, {"sp3c", 12}, {"sp4b", 11}, {"sp5a", 10}, {"sp69", 9},
                                  {"sp78", 8},  {"sp87", 7},  {"sp96", 6},  {"spb4", 4},  {"spf0", 0}};
    // Each code has its own count of fraction bits, and the word is divided by that power of two.
    // For "sp78", bytes 0x2D 0x80 give 11648 / 256 = 45.5.
    for (const Fixed &f : fixed)
        if (typeIs(v, f.code))
            return word / double(1 << f.fractionBits);
    if (typeIs(v, "ui8 "))
        return double(b[0]);
    if (typeIs(v, "ui16"))
        return word;
    if (typeIs(v, "ui32"))
        return double(b[0]) * 16777216.0 + double(b[1]) * 65536.0 + double(b[2]) * 256.0 + double(b[3]);
    if (typeIs(v, "flt ")) {
        float f;
        std::memcpy(&f, b, sizeof f);
        return double(f);
    }
    // Whole units only: the two fraction bits are shifted out, so 0x1F 0x42 gives 2000.
    if (typeIs(v, "fpe2"))
        return double(b[0] * 64 + (b[1] >> 2));
    return std::nullopt; // "fp2e", "{fds" and unknown codes
}

std::optional<QString> SMC::textForKey(const QString &key)
{
    SMCVal_t v = recordFor(key);
    const int result = readKey(v);
    if (result != 0) {
        print(QStringLiteral("Error read(): ") + errorText(result));
        return std::nullopt;
    }
    if (v.dataSize == 0 || allZero(v))
        return std::nullopt;
    if (!typeIs(v, "{fds")) {
        print(QStringLiteral("unsupported data type %1 for key: %2")
                  .arg(QString::fromLatin1(v.dataType, 4), key));
        return std::nullopt;
    }
    QString text;
    // The text sits in bytes 4 to 15 of the record; the first four bytes are skipped.
    for (int i = 4; i < 16; ++i)
        text += QChar(char16_t(v.bytes[i]));
    while (!text.isEmpty() && (text.front() == QLatin1Char(' ') || text.front() == QLatin1Char('\t')))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
        text.chop(1);
    return text;
}

QStringList SMC::listKeys()
{
    // The count is itself read as a key, so a failed or zero count ends here with an empty list.
    const std::optional<double> count = numberForKey(QStringLiteral("#KEY"));
    if (!count) {
        print(QStringLiteral("ERROR no keys count found"));
        return {};
    }
    QStringList keys;
    if (conn == 0)
        return keys;
    for (std::uint32_t i = 0; i < std::uint32_t(*count); ++i) {
        char key[5] = {};
        // A position that can't be read is skipped, so the list may be shorter than the count.
        if (m_backend->keyAtIndex(i, key) == 0)
            keys << QString::fromLatin1(key, 4);
    }
    return keys;
}

int SMC::writeFixedPoint(const QString &key, int value)
{
    SMCVal_t v = recordFor(key);
    v.dataSize = 2;
    // Stores value * 4 with the high byte first: 2000 becomes 8000, which is 0x1F 0x40. The record
    // is built without a read, so its type code stays empty.
    v.bytes[0] = std::uint8_t((value >> 6) & 0xFF);
    v.bytes[1] = std::uint8_t((value * 4) & 0xFF);
    return writeKey(v);
}

void SMC::setFanControlMode(int fan, FanMode mode)
{
    const QString modeKey = fanKey(fan, "Md");
    // The mode key is written only when it yields a number. Otherwise this step is passed over and
    // only the mask below is used.
    if (numberForKey(modeKey)) {
        SMCVal_t v = recordFor(modeKey);
        // This read supplies the type and size that the write sends back; recordFor sets only the
        // name.
        int result = readKey(v);
        if (result != 0) {
            print(QStringLiteral("Error read fan mode: ") + errorText(result));
            return;
        }
        std::memset(v.bytes, 0, sizeof v.bytes);
        v.bytes[0] = std::uint8_t(mode);
        result = writeKey(v);
        if (result != 0) {
            print(QStringLiteral("Error write: ") + errorText(result));
            return;
        }
    }
    const std::optional<double> current = numberForKey(QStringLiteral("FS! "));
    // A mask that can't be read counts as 0, meaning no fan is forced.
    const int m = current ? int(*current) : 0;
    // Only fans 0 and 1 have bits in the mask.
    if (fan < 0 || fan > 1)
        return;
    // With no fan forced there is no bit to clear, so the write is saved.
    if (m == 0 && mode == FanMode::automatic)
        return;
    // Changes only this fan's bit. With m = 1, forcing fan 1 gives 1 | 2 = 3; setting fan 0 to
    // automatic afterwards gives 3 & ~1 = 2.
    const int mask = mode == FanMode::forced ? (m | (1 << fan)) : (m & ~(1 << fan));
    SMCVal_t v = recordFor(QStringLiteral("FS! "));
    int result = readKey(v);
    if (result != 0) {
        print(QStringLiteral("Error read fan mode: ") + errorText(result));
        return;
    }
    v.bytes[0] = 0;
    v.bytes[1] = std::uint8_t(mask & 0xFF);
    result = writeKey(v);
    if (result != 0)
        print(QStringLiteral("Error write: ") + errorText(result));
}

void SMC::setFanTargetSpeed(int fan, int speed)
{
    // A missing or all-zero maximum falls back to 4000. A speed equal to the maximum is accepted.
    const double max = numberForKey(fanKey(fan, "Mx")).value_or(4000.0);
    if (int(max) < speed) {
        print(QStringLiteral("new fan speed (%1) is more than maximum speed (%2)").arg(speed).arg(max));
        return;
    }
    SMCVal_t v = recordFor(fanKey(fan, "Tg"));
    int result = readKey(v);
    if (result != 0) {
        print(QStringLiteral("Error read fan value: ") + errorText(result));
        return;
    }
    if (typeIs(v, "flt ")) {
        const float f = float(speed);
        std::memcpy(v.bytes, &f, sizeof f);
    } else if (typeIs(v, "fpe2")) {
        // 16383 is the largest whole number with 14 bits, the room left beside two fraction bits:
        // it is stored as 0xFF 0xFC.
        if (speed < 0 || speed > 16383) {
            print(QStringLiteral("Error write: ") + errorText(EINVAL));
            return;
        }
        v.bytes[0] = std::uint8_t(speed >> 6);
        v.bytes[1] = std::uint8_t((speed * 4) & 0xFF);
        v.bytes[2] = 0;
        v.bytes[3] = 0;
    }
    result = writeKey(v);
    if (result != 0)
        print(QStringLiteral("Error write: ") + errorText(result));
}

void SMC::releaseAllFans()
{
    // The bytes of a new record are zero, so this writes an empty mask and clears the bits of both
    // fans at once. Nothing is read first, so the size has to be set by hand.
    SMCVal_t v = recordFor(QStringLiteral("FS! "));
    v.dataSize = 2;
    const int result = writeKey(v);
    if (result != 0)
        print(QStringLiteral("Error write: ") + errorText(result));
}
