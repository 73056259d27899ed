#pragma once

#include "measurement/UpdateFrequencyManager.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

class QWidget;

// One sampler of a source shared by every widget of a kind. It reads the
// source once per interval for all of them, and only while at least one of
// them is on screen: with every such widget hidden no timer runs and nothing
// is read. The first widget to show gets a fresh read at once; the others
// share the last one. Widgets follow sampled() and take the shared value.
class SharedSampler : public QObject
{
    Q_OBJECT
public:
    // The interval is the rate's entry of the update-rate table (or its
    // settings key), taken whenever sampling starts.
    explicit SharedSampler(UpdateFrequencyManager::Rate rate, QObject *parent = nullptr);

    // A widget (any address that stays the same for its life) says whether
    // it is on screen; one that goes away must say false first. True when
    // this took a new sample (the first widget shown), which sampled() has
    // brought to every widget; otherwise a widget that shows takes the last.
    bool setShown(const void *watcher, bool shown);
    // Reads now, for every watcher (a change the source itself announced).
    void sampleNow();

    bool isRunning() const { return m_timer.isActive(); }
    bool hasSample() const { return m_hasSample; }
    int intervalMsec() const;
    int shownCount() const { return int(m_shown.size()); }

    // A sampler that reads nothing itself, a shared tick for widgets that
    // read through a source of their own; found or made as SharedSample::of.
    static SharedSampler *of(QObject *source, QObject *owner, const char *kind, UpdateFrequencyManager::Rate rate);

    // Calls `shown` with true or false whenever `window` shows or hides (and
    // with true at once when it is already visible), until `owner` is gone
    // (the owner is what `shown` acts on, usually the widget's view model).
    static void followWindow(QWidget *window, QObject *owner, std::function<void(bool)> shown);

Q_SIGNALS:
    void sampled();

protected:
    virtual void read() {}
    // The sampler named `kind` among home's children, or null.
    static SharedSampler *find(QObject *home, const char *kind);

private:
    QTimer m_timer;
    QSet<const void *> m_shown;
    UpdateFrequencyManager::Rate m_rate;
    bool m_hasSample = false;
};

// A shared sampler that keeps the last value its read gave.
template <class T>
class SharedSample : public SharedSampler
{
public:
    SharedSample(UpdateFrequencyManager::Rate rate, std::function<T()> reader, QObject *parent)
        : SharedSampler(rate, parent), m_reader(std::move(reader))
    {
    }
    // The last sample; read at once when there has been none yet.
    const T &value()
    {
        if (!hasSample())
            sampleNow();
        return m_value;
    }
    // The last sample while a shown widget keeps it fresh, else a new one
    // (a widget being made shows what the source says now).
    const T &current()
    {
        if (!isRunning())
            sampleNow();
        return m_value;
    }

    // The sampler of `kind` for `source`, made by the first widget that asks
    // and kept as the source's child, so it goes with the source. Without a
    // source (previews) `owner` keeps one of its own. `made` is called once
    // with a new sampler (to hook it to what announces changes).
    static SharedSample *of(QObject *source, QObject *owner, const char *kind, UpdateFrequencyManager::Rate rate,
                            std::function<T()> reader, const std::function<void(SharedSample *)> &made = {})
    {
        QObject *home = source ? source : owner;
        if (auto *found = dynamic_cast<SharedSample *>(find(home, kind)))
            return found;
        auto *sampler = new SharedSample(rate, std::move(reader), home);
        sampler->setObjectName(QLatin1String(kind));
        if (made)
            made(sampler);
        return sampler;
    }

protected:
    void read() override { m_value = m_reader(); }

private:
    std::function<T()> m_reader;
    T m_value{};
};
