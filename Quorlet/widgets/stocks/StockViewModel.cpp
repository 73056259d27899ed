/*
 * Keeps the quotes of one stock widget current. A timer tick, a system wake or a changed list or
 * period leads to refreshStock, which raises a generation number and asks the service. Answers are
 * queued to the main thread, where deliver drops those of older generations, merges the rest into
 * m_data and notifies the delegate. Readers go through the current ticker list, so a kept quote
 * that is no longer listed is not shown.
 */
#include "widgets/stocks/StockViewModel.h"

#include "measurement/UpdateFrequencyManager.h"
#include "platform/system/SystemWake.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

StockViewModel::StockViewModel(StockPriceManager *manager, std::shared_ptr<StockWidgetSettings> settings,
                               SystemWake *wake, QObject *parent)
    : BaseViewModel(parent)
    , m_manager(manager)
    , m_settings(settings ? std::move(settings) : std::make_shared<StockWidgetSettings>())
{
    m_timer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::Stock));
    connect(&m_timer, &QTimer::timeout, this, &StockViewModel::updateStockWithTimer);
    m_timer.start();
    if (wake)
        connect(wake, &SystemWake::didWake, this, &StockViewModel::refreshStock);
    // No delegate is set yet. Answers are queued to the event loop, so the creating code can still
    // set one before deliver runs.
    refreshStock();
}

StockViewModel::~StockViewModel() = default;

namespace {

// A fresh quote whose history is still on its way keeps the history drawn
// now, so that the chart does not blank for the time of that request.
StockPriceValuePtr keepingHistory(const StockPriceValuePtr &fresh, const StockPriceValuePtr &shown)
{
    // Only a TWDStockQuotaValue can take an interim history. Other quotes, those with a history of
    // their own and those with nothing drawn before them pass through unchanged.
    const auto *quote = dynamic_cast<const TWDStockQuotaValue *>(fresh.get());
    if (!quote || quote->hasOwnHistory() || !shown || shown->history().isEmpty())
        return fresh;
    // The delivered quote is const and shared, so the borrowed history goes into a copy.
    auto interim = std::make_shared<TWDStockQuotaValue>(*quote);
    interim->setInterimHistory(shown->history());
    return interim;
}

} // namespace

void StockViewModel::setTickers(const TickerList &tickers)
{
    m_settings->setTickers(tickers);
    // Refreshing first means that an emptied list has already dropped its quotes when the delegate
    // redraws. For any other list the redraw shows the kept quotes that still match.
    refreshStock();
    notifyDelegate();
}

void StockViewModel::updatePeriodTo(int raw)
{
    // A raw value outside 0 to 7 falls back to one day: 9 is stored as OneDay (5).
    m_settings->setUpdateFrequency(
        StockWidgetSettingsUpdateFrequencies::fromRaw(raw).value_or(StockWidgetSettingsUpdateFrequency::OneDay));
    refreshStock();
}

void StockViewModel::setIsSingle(bool single)
{
    m_isSingle = single;
    // The other tickers leave the settings themselves, so a later call with false does not bring
    // them back.
    if (single && tickers().size() >= 2)
        setTickers({tickers().first()});
}

StockPriceValues StockViewModel::data() const
{
    StockPriceValues shown;
    QSet<QString> taken;
    for (const Ticker &ticker : tickers()) {
        const QString key = ticker.tickerWithExchange();
        // A ticker listed twice yields one quote, at its first place: A, B, A gives A, B. Tickers
        // without a quote are skipped, so the result can be shorter than the list.
        if (taken.contains(key))
            continue;
        for (const StockPriceValuePtr &value : m_data) {
            if (value->tickerWithExchange() == key) {
                shown.append(value);
                taken.insert(key);
                break;
            }
        }
    }
    return shown;
}

StockPriceValuePtr StockViewModel::singleStock() const
{
    if (tickers().isEmpty())
        return nullptr;
    const QString key = tickers().first().tickerWithExchange();
    for (const StockPriceValuePtr &value : m_data) {
        if (value->tickerWithExchange() == key)
            return value;
    }
    return nullptr;
}

void StockViewModel::refreshStock()
{
    // Whatever an earlier refresh still delivers is out of date from now on.
    const quint64 generation = ++m_generation;
    m_refreshFailed = false;
    const TickerList requested = tickers();
    if (requested.isEmpty()) {
        m_data.clear();
        return;
    }
    if (!m_manager)
        return;
    // The completion may run on any thread and after this object is gone. It therefore only posts
    // to the application object, and the guard is tested on the main thread.
    QPointer<StockViewModel> self(this);
    m_manager->updateDataFor(requested, currentPeriod(),
                             [self, generation, requested](const std::optional<StockPriceValues> &values) {
                                 // Deliveries come on the service's thread; the kept quotes
                                 // belong to the main thread.
                                 QMetaObject::invokeMethod(
                                     QCoreApplication::instance(),
                                     [self, generation, requested, values] {
                                         if (self)
                                             self->deliver(generation, requested, values);
                                     },
                                     Qt::QueuedConnection);
                             });
}

void StockViewModel::deliver(quint64 generation, const TickerList &requested,
                             const std::optional<StockPriceValues> &values)
{
    if (generation != m_generation)
        return;
    // A failure leaves the kept quotes in place; the delegate redraws with what is there.
    if (!values) {
        m_refreshFailed = true;
        notifyDelegate();
        return;
    }
    // Each delivery repeats everything gathered for the call so far, so a quote replaces the
    // stored one with the same key instead of being appended again.
    StockPriceValues merged = m_data;
    for (const StockPriceValuePtr &value : *values) {
        if (!value)
            continue;
        bool replaced = false;
        for (StockPriceValuePtr &stored : merged) {
            if (stored->tickerWithExchange() == value->tickerWithExchange()) {
                stored = keepingHistory(value, stored);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            merged.append(value);
    }
    m_data = TwelveDataStockPriceManager::orderedStockValues(requested, merged);

    // Duplicates count once here, as they do in data(): for A, B, A there are two keys, so two
    // quotes complete the list.
    QSet<QString> keys;
    for (const Ticker &t : requested)
        keys.insert(t.tickerWithExchange());
    // Once a ticker of this refresh has failed, the list can never be
    // complete: every quote that still comes is drawn as it comes.
    if (data().size() == keys.size() || m_refreshFailed)
        notifyDelegate();
}

void StockViewModel::notifyDelegate()
{
    if (StockViewModelDelegate *d = delegateAs<StockViewModelDelegate>())
        d->stockDidUpdate();
}

void StockViewModel::updateStockWithTimer()
{
    // A closed widget's window is gone: its view model stops asking.
    if (!delegate()) {
        m_timer.stop();
        return;
    }
    refreshStock();
}

void StockViewModel::searchWithText(const QString &text, StockPriceManager::SearchResult completion)
{
    // Without a service the empty answer comes before this call returns.
    if (!m_manager) {
        if (completion)
            completion({}, text);
        return;
    }
    // Sent as typed: the service encodes it, and the answer carries the same text.
    m_manager->searchWithString(text, std::move(completion));
}
