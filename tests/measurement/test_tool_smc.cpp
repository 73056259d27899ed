/*
 * Tests how SMC turns four-character keys into numbers, texts and fan settings. Decoding is
 * checked against TableBackend, which answers from records held in memory; key listing and fan
 * control run through LinuxSmcBackend over a captured sysfs tree. SMC hands its messages to a
 * callback, and most tests collect them in a list, since whether a failure is silent or reported
 * is part of what they check. Tests that write first copy the tree into a temporary folder, so the
 * captured one stays as it was.
 */
#include "MeasurementFixtures.h"

#include "measurement/LinuxSmcBackend.h"
#include "measurement/SensorToolSMC.h"
#include "platform/system/Sensors.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// A controller that answers from a table of records.
class TableBackend : public SMCBackend
{
public:
    // Looked up by exactly four bytes, trailing spaces included: "flt " and "FS! " need theirs.
    std::map<QByteArray, SMCVal_t> keys;
    int open() override { return 0; }
    void close() override {}
    int readKey(const char *key, SMCVal_t &value) override
    {
        // Cleared first, so that a failed read leaves nothing of an earlier record in the caller's
        // value.
        value = SMCVal_t();
        const auto it = keys.find(QByteArray(key, 4));
        if (it == keys.end())
            return 1;
        value = it->second;
        return 0;
    }
};

// Builds a controller record by hand. The type must have at least four characters, because exactly
// four are copied, without a terminator. The size is given apart from the bytes so that the two
// can disagree: the "empt" case has one byte but a size of 0. The list must fit the record's byte
// array.
SMCVal_t record(const char *type, std::uint32_t size, std::initializer_list<std::uint8_t> bytes)
{
    SMCVal_t v;
    std::memcpy(v.dataType, type, 4);
    v.dataSize = size;
    int i = 0;
    for (std::uint8_t b : bytes)
        v.bytes[i++] = b;
    return v;
}

QString copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Keeps the path below the source root, with its leading slash: /a/m/sys/x copied from
        // /a/m becomes /sys/x under the target. For this, from must not end in a slash.
        const QString target = to + file.mid(from.size());
        // QFile::copy does not create folders, so the parent has to exist before it runs.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
        // QFile::copy takes over the permissions of the source. A captured file that is read-only
        // would otherwise refuse the fan writes.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return to;
}

// A file that cannot be opened gives an empty array, which matches none of the expected values, so
// a missing attribute fails the comparison.
QByteArray attribute(const QString &root, const char *file)
{
    QFile f(root + "/sys/class/hwmon/hwmon0/" + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

} // namespace

// Every data type of the controller's table, read as the tool reads it.
TEST(SensorToolSMC, DecodesEveryDataType)
{
    float f = 41.5f;
    std::uint8_t fb[4];
    // Bytes in the host's own order, as "flt " values are read that way. The integer and
    // fixed-point records below have the high byte first: 0x12, 0x34 is 0x1234.
    std::memcpy(fb, &f, 4);
    struct Case
    {
        const char *key;
        SMCVal_t value;
        // Empty means that the key must read as none.
        std::optional<double> expected;
    };
    // The data type decides the decoding, not the key. In the sp types the last hex digit is the
    // number of fraction bits: sp78 0x2D80 is 11648 / 256 = 45.5, and spb4 0x0100 is 256 / 16 =
    // 16. fpe2 drops its two fraction bits: 0x1F43 is 8003, and 8003 / 4 = 2000.75 reads as 2000.
    // A zero reads as none, except for the fan keys.
    const Case cases[] = {
        {"ui8a", record("ui8 ", 1, {200}), 200},
        {"ui16", record("ui16", 2, {0x12, 0x34}), 0x1234},
        {"ui32", record("ui32", 4, {0x01, 0x02, 0x03, 0x04}), 16909060},
        {"sp1e", record("sp1e", 2, {0x40, 0x00}), 1.0},
        {"sp3c", record("sp3c", 2, {0x10, 0x00}), 1.0},
        {"sp4b", record("sp4b", 2, {0x08, 0x00}), 1.0},
        {"sp5a", record("sp5a", 2, {0x04, 0x00}), 1.0},
        {"sp69", record("sp69", 2, {0x02, 0x00}), 1.0},
        {"sp78", record("sp78", 2, {0x2D, 0x80}), 45.5},
        {"spN8", record("sp78", 2, {0xFF, 0x00}), 255.0}, // unsigned: no sign applied
        {"sp87", record("sp87", 2, {0x01, 0x00}), 2.0},
        {"sp96", record("sp96", 2, {0x01, 0x00}), 4.0},
        {"spb4", record("spb4", 2, {0x01, 0x00}), 16.0},
        {"spf0", record("spf0", 2, {0x01, 0x02}), 258.0},
        {"flt ", record("flt ", 4, {fb[0], fb[1], fb[2], fb[3]}), 41.5},
        {"fpe2", record("fpe2", 2, {0x1F, 0x43}), 0x1F * 64 + (0x43 >> 2)}, // fraction bits dropped
        {"fp2e", record("fp2e", 2, {0x01, 0x00}), std::nullopt},
        {"fds ", record("{fds", 16, {1, 2, 3, 4, 'A'}), std::nullopt},
        {"what", record("ch8*", 4, {'a', 'b', 'c', 'd'}), std::nullopt},
        {"zero", record("ui8 ", 1, {0}), std::nullopt},
        {"F0Md", record("ui8 ", 1, {0}), 0.0}, // a zero is a value for the fan keys
        {"F1Md", record("ui8 ", 1, {0}), 0.0},
        {"FS! ", record("ui16", 2, {0, 0}), 0.0},
        {"empt", record("ui8 ", 0, {7}), std::nullopt},
    };
    auto backend = std::make_shared<TableBackend>();
    for (const Case &c : cases)
        backend->keys[QByteArray(c.key, 4)] = c.value;
    QStringList printed;
    SMC smc(backend, [&](const QString &line) { printed << line; });
    for (const Case &c : cases) {
        const std::optional<double> got = smc.numberForKey(QString::fromLatin1(c.key, 4));
        // Stops the test on a mismatch, because the next step reads both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.key;
        if (got)
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.key;
    }
    // A key the controller does not know reads as none without a message;
    // a key of the wrong length is a failed read.
    EXPECT_FALSE(smc.numberForKey("ZZZZ").has_value());
    EXPECT_TRUE(printed.isEmpty()) << printed.join('\n').toStdString();
    EXPECT_FALSE(smc.numberForKey("TC0").has_value());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("Error read(TC0): ")) << printed[0].toStdString();
}

TEST(SensorToolSMC, TextsOfDescriptiveKeys)
{
    auto backend = std::make_shared<TableBackend>();
    // The text starts after the first four bytes, and the white space around it is trimmed: of the
    // 12 bytes left, the 8 of "Left Fan" remain.
    backend->keys["D0LB"] = record("{fds", 16, {0, 0, 0, 1, ' ', '\t', 'L', 'e', 'f', 't', ' ', 'F', 'a', 'n', ' ', ' '});
    backend->keys["TC0P"] = record("sp78", 2, {0x2D, 0});
    QStringList printed;
    SMC smc(backend, [&](const QString &line) { printed << line; });
    EXPECT_EQ(smc.textForKey("D0LB"), std::optional<QString>("Left Fan"));
    EXPECT_FALSE(smc.textForKey("TC0P").has_value());
    // Asking for the text of a numeric key is reported, while numberForKey() above passes over
    // types it cannot decode without a message.
    EXPECT_EQ(printed, QStringList{"unsupported data type sp78 for key: TC0P"});
    EXPECT_FALSE(smc.textForKey("NONE").has_value());
}

// Over the Linux back end: the key list of an Apple machine's sensors.
TEST(SensorToolSMC, ListsTheKeysOfTheSensors)
{
    SysfsSensorSource source(machine("macbook-applesmc"));
    SMC smc(std::make_shared<LinuxSmcBackend>(source), [](const QString &) {});
    const QStringList keys = smc.listKeys();
    // The count includes the "#KEY" entry itself.
    EXPECT_EQ(qsizetype(*smc.numberForKey("#KEY")), keys.size());
    for (const char *key : {"#KEY", "FNum", "F0Ac", "F0Mx", "F0Tg", "F0Md", "F1Md", "FS! ", "TC0P", "TC0D"})
        EXPECT_TRUE(keys.contains(key)) << key;
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);

    SysfsSensorSource none(machine("vm8"));
    QStringList printed;
    SMC empty(std::make_shared<LinuxSmcBackend>(none), [&](const QString &line) { printed << line; });
    // With no sensors found, the two counting keys are still listed.
    EXPECT_EQ(empty.listKeys(), (QStringList{"#KEY", "FNum"}));
}

// Fan control goes to the driver's files: mode, target speed, release.
TEST(SensorToolSMC, FanWritesReachTheDriverFiles)
{
    QTemporaryDir dir;
    const QString root = copyTree(machine("macbook-applesmc"), dir.path());
    SysfsSensorSource source(root);
    QStringList printed;
    SMC smc(std::make_shared<LinuxSmcBackend>(source), [&](const QString &line) { printed << line; });

    // SMC counts fans from 0 and the driver's files from 1, so fan 0 is fan1_manual.
    smc.setFanControlMode(0, FanMode::forced);
    EXPECT_EQ(attribute(root, "fan1_manual"), "1");
    EXPECT_EQ(smc.numberForKey("FS! "), std::optional<double>(1));
    smc.setFanControlMode(1, FanMode::forced);
    EXPECT_EQ(attribute(root, "fan2_manual"), "1");
    // One bit for each forced fan: fan 0 gives 1, and fan 1 adds 2, which makes 3.
    EXPECT_EQ(smc.numberForKey("FS! "), std::optional<double>(3));

    smc.setFanTargetSpeed(0, 3000);
    EXPECT_EQ(attribute(root, "fan1_output"), "3000");
    // A speed above the maximum is refused as a whole and not cut down to 6199, so the file keeps
    // 3000.
    smc.setFanTargetSpeed(0, 9000);
    EXPECT_EQ(attribute(root, "fan1_output"), "3000");
    EXPECT_EQ(smc.writeFixedPoint("F0Tg", 2500), 0);
    EXPECT_EQ(attribute(root, "fan1_output"), "2500");

    smc.releaseAllFans();
    EXPECT_EQ(attribute(root, "fan1_manual"), "0");
    EXPECT_EQ(attribute(root, "fan2_manual"), "0");
    // The refused speed is the only thing reported in the whole run up to here, so the other
    // writes and the release were silent.
    ASSERT_EQ(printed.size(), 1) << printed.join('\n').toStdString();
    EXPECT_EQ(printed[0], "new fan speed (9000) is more than maximum speed (6199)");

    // Keys that are not settings, and fans that are not there, are refused.
    SMCVal_t temperature;
    std::memcpy(temperature.key, "TC0P", 4);
    EXPECT_NE(smc.writeKey(temperature), 0);
    // Emptied so that the size check below counts only the message about the absent fan.
    printed.clear();
    smc.setFanTargetSpeed(5, 1000);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("Error write: ")) << printed[0].toStdString();
}

// Files the user may not write give a clear error, and nothing changes.
TEST(SensorToolSMC, FanWritesWithoutPermissionSaySo)
{
    // Root may write files whatever their mode bits say, so the checks below mean something only
    // for an ordinary user. When this returns true, there is nothing left to do in this process.
    if (Unprivileged::runInChild())
        return;
    QTemporaryDir dir;
    const QString root = copyTree(machine("macbook-applesmc"), dir.path());
    // Has to come after copyTree(), which makes each copied file writable.
    for (const char *file : {"fan1_manual", "fan1_output"})
        QFile::setPermissions(root + "/sys/class/hwmon/hwmon0/" + file, QFile::ReadOwner);
    SysfsSensorSource source(root);
    QStringList printed;
    SMC smc(std::make_shared<LinuxSmcBackend>(source), [&](const QString &line) { printed << line; });
    smc.setFanControlMode(0, FanMode::forced);
    smc.setFanTargetSpeed(0, 3000);
    EXPECT_EQ(attribute(root, "fan1_manual"), "0");
    // 2000 is the captured value, still in place after the refused write.
    EXPECT_EQ(attribute(root, "fan1_output"), "2000");
    ASSERT_FALSE(printed.isEmpty());
    // The number of lines is left open; what matters is that each one carries the text for EACCES.
    for (const QString &line : printed)
        EXPECT_EQ(line, "Error write: " + SMC::errorText(EACCES)) << line.toStdString();
    EXPECT_EQ(source.writeFan("applesmc", 1, "manual", 1).contains("write access"), true);
}
