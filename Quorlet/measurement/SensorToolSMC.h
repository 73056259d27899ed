#pragma once

#include "measurement/SMC.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The sensor tool's own SMC client: one connection for the life of the
// process, values decoded into doubles for every data type the controller
// uses, the key list, descriptive texts, and fan control. On Linux the
// connection is the SMC back end over the hardware-monitoring sensors (the
// applesmc driver on Apple machines); a key the back end does not have reads
// as a value of size 0, as an unknown key of the controller does. Messages go
// to standard output, each on its own line, as the tool's caller expects.
enum class SMCDataType { UI8, UI16, UI32, SP1E, SP3C, SP4B, SP5A, SP69, SP78, SP87, SP96, SPB4, SPF0, FLT, FPE2, FP2E, FDS };

// The type's four-character code ("ui8 ", "sp78", "{fds").
const char *smcDataTypeCode(SMCDataType type);

enum class FanMode : int { automatic = 0, forced = 1 };

class SMC
{
public:
    // The one instance, over the process's back end; opened on first use.
    static SMC &sharedInstance();

    // An instance over a back end of its own, printing through print (tests).
    explicit SMC(std::shared_ptr<SMCBackend> backend, std::function<void(const QString &)> print = {});
    ~SMC();
    SMC(const SMC &) = delete;
    SMC &operator=(const SMC &) = delete;

    int closeConnection();
    // value.key names the key; fills dataSize, dataType and bytes.
    int readKey(SMCVal_t &value);
    int writeKey(const SMCVal_t &value);
    std::optional<double> numberForKey(const QString &key);
    std::optional<QString> textForKey(const QString &key);
    QStringList listKeys();
    int writeFixedPoint(const QString &key, int value);
    void setFanControlMode(int fan, FanMode mode);
    void setFanTargetSpeed(int fan, int speed);
    void releaseAllFans();

    // The handle of the open connection; 0 while nothing is open.
    std::uint32_t conn = 0;

    // The text for a result code ("unknown error" when there is none).
    static QString errorText(int result);

private:
    void print(const QString &line);
    std::shared_ptr<SMCBackend> m_backend;
    std::function<void(const QString &)> m_print;
};
