#pragma once

#include "uikit/BaseViewModel.h"
#include "widgets/stocks/StockPriceManager.h"
#include "widgets/stocks/StockWidgetSettings.h"

#include <QTimer>
#include <memory>

class SystemWake;

// The model behind one stock widget: asks the quote service for the
// widget's tickers at the stock rate, after a wake and whenever the list or
// the period changes, merges what arrives and tells its delegate (the window,
// a StockViewModelDelegate) when every ticker has its quote or a request
// failed. Lives on the main thread.
//
// A fresh quote keeps the history already drawn until its own arrives, and
// after a failed ticker every further quote of the refresh is drawn at once.
//
// Only the newest refresh counts: deliveries of a refresh that a later one
// replaced (an older period or list) are dropped, so they never overwrite
// newer quotes.
class StockViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    // No settings: a default record of its own. The first request goes out here.
    StockViewModel(StockPriceManager *manager, std::shared_ptr<StockWidgetSettings> settings,
                   SystemWake *wake, QObject *parent = nullptr);
    ~StockViewModel() override;

    StockPriceManager *manager() const { return m_manager; }
    const std::shared_ptr<StockWidgetSettings> &settings() const { return m_settings; }

    // The settings' list. Setting it saves the layout, refreshes and redraws.
    const TickerList &tickers() const { return m_settings->tickers(); }
    void setTickers(const TickerList &tickers);
    bool hasTickers() const { return !tickers().isEmpty(); }

    int currentPeriod() const { return int(m_settings->updateFrequency()); }
    // raw: 0 to 7. Saves the layout and refreshes, also for the current value.
    void updatePeriodTo(int raw);

    bool isSingle() const { return m_isSingle; }
    // True with two tickers or more keeps only the first.
    void setIsSingle(bool single);
    bool isGraph() const { return m_isGraph; }
    void setIsGraph(bool graph) { m_isGraph = graph; }

    // The quotes of the listed tickers, in list order.
    StockPriceValues data() const;
    // The quote of the first ticker, when it has arrived.
    StockPriceValuePtr singleStock() const;
    // Every quote kept, in merge order.
    const StockPriceValues &storedValues() const { return m_data; }

    // Asks for fresh quotes of the list (none for an empty list: the kept
    // quotes are dropped instead).
    void refreshStock();

    // The tickers matching text; the answer carries the text it answers, as
    // given, and may arrive on any thread.
    void searchWithText(const QString &text, StockPriceManager::SearchResult completion);

    QTimer *updateTimer() { return &m_timer; }

private:
    void updateStockWithTimer();
    void deliver(quint64 generation, const TickerList &requested, const std::optional<StockPriceValues> &values);
    void notifyDelegate();

    StockPriceManager *m_manager;
    std::shared_ptr<StockWidgetSettings> m_settings;
    bool m_isSingle = true;
    bool m_isGraph = true;
    StockPriceValues m_data;
    quint64 m_generation = 0;
    // A request of the newest refresh failed.
    bool m_refreshFailed = false;
    QTimer m_timer;
};
