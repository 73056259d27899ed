#pragma once

#include "measurement/AlignedTimer.h"
#include "measurement/WidgetTrafficDataManager.h"
#include "uikit/BaseViewModel.h"
#include "widgets/networkdata/NetworkDataPopups.h"
#include "widgets/networkdata/NetworkDataSettings.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// The model of one network-data widget. It owns the widget's traffic recorder
// and its running-total record (stored under the widget's storage key),
// serves the chart series and the total text, refreshes the chart at period
// boundaries, starts the total again every reset interval, and opens the
// total and value pop-ups.
//
// Its record is stored when it changes, at most once a minute (at once when
// the count starts again, and when the model goes away), and only its own:
// a refresh of one widget does not make every widget write.
class NetworkDataViewModel : public BaseViewModel,
                             public NetworkDataLoadDelegate,
                             public NetworkTotalDataWindowDelegate
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using Reachable = std::function<bool()>;
    static constexpr int kDefaultCountOfValues = 16;
    static constexpr int kStoreEveryMs = 60 * 1000;

    // settings: the widget's (none: a new record). counter: the widget
    // manager's shared counter. clock and reachable: tests pass their own.
    // storesValues false: a preview, which shows and stores nothing of its
    // own (a record under a key no widget holds would stay for ever).
    NetworkDataViewModel(std::shared_ptr<NetworkDataSettings> settings, TrafficCounter *counter,
                         QObject *parent = nullptr, Clock clock = {}, Reachable reachable = {},
                         bool storesValues = true);
    ~NetworkDataViewModel() override;

    const std::shared_ptr<NetworkDataSettings> &settings() const { return m_settings; }
    NetworkDataValues &networkDataValues() const { return *m_values; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    int countOfValues() const { return m_countOfValues; }
    void setCountOfValues(int count) { m_countOfValues = std::max(0, count); }
    WidgetTrafficDataManager &trafficManager() const { return *m_trafficManager; }

    QString totalDataText() const;
    bool isTotalDataWindowShown() const { return m_totalWindow.get() != nullptr; }
    bool isConnected() const;

    double chartPeriod() const { return m_settings->chartPeriod(); }
    void setChartPeriod(double seconds);
    double resetInterval() const { return m_settings->resetInterval(); }
    void setResetInterval(double seconds);

    // The series for the current chart period, countOfValues entries, oldest
    // first; also copies the running total into the record.
    std::pair<QList<QDateTime>, QList<double>> chartData();

    void saveValues();
    void resetStartDate();
    void startChartTimer();
    void restartChartTimer();
    void startResetTimer();
    void invalidateTimers();
    void closePopups();
    void closeTotalDataWindow();
    void showTotalDataWindow(double x, double y, bool hide, bool isUpsideDown);
    // The reset timer's action: the count starts again now.
    void resetTotalDownload();
    void chartRefresh();
    void updateSummary();
    // After a sleep: a reset that fell due happens now.
    void handleWake();

    const AlignedTimer &chartTimer() const { return m_timerChartRefresh; }
    const AlignedTimer &resetTimer() const { return m_timerTotalDownloadRefresh; }

    // NetworkDataLoadDelegate
    void didSelectLine(QObject *sender, int index, std::optional<QPointF> point) override;
    void didDeselectLine() override;
    // NetworkTotalDataWindowDelegate
    void totalDataWindowDidRefresh() override;
    void totalDataWindowDidClose() override;

private:
    template<class T>
    struct PopupRef
    {
        T *popup = nullptr;
        QPointer<QObject> alive;
        T *get() const { return alive ? popup : nullptr; }
        void set(T *p)
        {
            popup = p;
            alive = p ? p->object() : nullptr;
        }
        void reset() { set(nullptr); }
    };

    QDateTime now() const { return m_clock(); }
    QString startDateText() const;
    void closeInfoView();
    void valuesChanged(const QString &field);

    Clock m_clock;
    Reachable m_reachable;
    std::shared_ptr<NetworkDataSettings> m_settings;
    std::unique_ptr<NetworkDataValues> m_values;
    AlignedTimer m_timerChartRefresh;
    AlignedTimer m_timerTotalDownloadRefresh;
    PopupRef<NetworkDataInfoPopup> m_infoView;
    PopupRef<NetworkTotalDataPopup> m_totalWindow;
    double m_scale = 1.0;
    int m_countOfValues = kDefaultCountOfValues;
    std::unique_ptr<WidgetTrafficDataManager> m_trafficManager;
    QTimer m_saveTimer;
    bool m_valuesDirty = false;
    bool m_storesValues = true;
    QString m_key;
};
