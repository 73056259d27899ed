#pragma once

#include "measurement/SystemRAMInfo.h"
#include "uikit/BaseViewModel.h"

#include <QPointer>
#include <functional>

#include "measurement/SystemInfoManager.h"
#include "widgets/common/SharedSampling.h"

// Takes memory from one sample of the system facade shared by every memory
// widget (read at the memory rate, only while one of them is shown) and tells
// its delegate (the window) that new values are ready.
class RAMViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    // The exact installed memory in GiB (the facade's total is rounded up to a
    // whole GiB). Total, used, free and usage are all measured against it. By default read once from the platform's memory counters;
    // tests pass their own.
    using ExactTotal = std::function<double()>;

    explicit RAMViewModel(SystemInfoManager *systemInfoManager, ExactTotal exactTotal = {},
                          QObject *parent = nullptr);
    ~RAMViewModel() override;

    // Reads the shared sample now; every memory widget takes it and tells
    // its delegate.
    void updateLastRAMInfo();
    // Whether the widget is on screen: the sample is read only while some
    // memory widget is, and a widget that shows gets a fresh one at once.
    void setShown(bool shown);

    float totalRAM() const;
    float freeRAM() const;
    // Measured against the exact total, so rounding the total up never adds
    // to the used figure.
    float usedRAM() const;
    // 0 when the sample has no total (never NaN).
    float ramUsage() const;
    float unitsCoeff() const;

    qint64 prefferedDisplayUnits() const { return m_units; }
    void setPrefferedDisplayUnits(qint64 units) { m_units = units; }

    SystemInfoManager *systemInfoManager() const { return m_systemInfoManager; }
    const SystemRAMInfo &lastRamInfo() const { return m_lastRamInfo; }
    void setLastRamInfo(const SystemRAMInfo &info) { m_lastRamInfo = info; }
    SharedSampler *sampler() const { return m_sampler; }
    double exactTotal() const { return m_exactTotal; }

private:
    // Takes the shared sample and tells the delegate.
    void takeSample();
    double usedGiB() const;
    double baseTotal() const;

    QPointer<SystemInfoManager> m_systemInfoManager;
    SystemRAMInfo m_lastRamInfo;
    qint64 m_units = 0;
    double m_exactTotal = 0;
    QPointer<SharedSample<SystemRAMInfo>> m_sampler;
};
