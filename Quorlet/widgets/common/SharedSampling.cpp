/*
 * Lets many widgets share one timed reading of a source. setShown() keeps the addresses of the
 * visible widgets in a set: the first one in triggers a read and starts the timer, and the last
 * one out stops it. sampleNow() runs the virtual read() before it emits sampled(), so listeners
 * find the new value in place. Samplers are found again by object name among the children of the
 * source, or of the owner when there is no source.
 */
#include "widgets/common/SharedSampling.h"

#include <QEvent>
#include <QWidget>


SharedSampler::SharedSampler(UpdateFrequencyManager::Rate rate, QObject *parent) : QObject(parent), m_rate(rate)
{
    connect(&m_timer, &QTimer::timeout, this, &SharedSampler::sampleNow);
}

int SharedSampler::intervalMsec() const
{
    return UpdateFrequencyManager::timerIntervalMsecFor(m_rate);
}

bool SharedSampler::setShown(const void *watcher, bool shown)
{
    // Taken before the set changes, to tell the first watcher from a later or repeated one, which
    // gets false and no new read.
    const bool wasShown = !m_shown.isEmpty();
    if (shown)
        m_shown.insert(watcher);
    else
        m_shown.remove(watcher);
    if (m_shown.isEmpty()) {
        m_timer.stop();
        return false;
    }
    if (wasShown)
        return false;
    // The last sample may be as old as the last time a widget was shown.
    sampleNow();
    m_timer.start(intervalMsec());
    return true;
}

void SharedSampler::sampleNow()
{
    read();
    m_hasSample = true;
    Q_EMIT sampled();
}

SharedSampler *SharedSampler::find(QObject *home, const char *kind)
{
    for (QObject *child : home->children())
        if (child->objectName() == QLatin1String(kind))
            if (auto *found = qobject_cast<SharedSampler *>(child))
                return found;
    return nullptr;
}

SharedSampler *SharedSampler::of(QObject *source, QObject *owner, const char *kind, UpdateFrequencyManager::Rate rate)
{
    QObject *home = source ? source : owner;
    if (auto *found = find(home, kind))
        return found;
    auto *sampler = new SharedSampler(rate, home);
    sampler->setObjectName(QLatin1String(kind));
    return sampler;
}

namespace {
// As a child of the owner the filter is destroyed with it, and Qt then drops it from the window's
// filters.
class ShowHideFilter : public QObject
{
public:
    ShowHideFilter(QObject *owner, std::function<void(bool)> shown) : QObject(owner), m_shown(std::move(shown)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_shown(event->type() == QEvent::Show);
        // False lets the event travel on to the window, since the filter only observes.
        return false;
    }

private:
    std::function<void(bool)> m_shown;
};
} // namespace

void SharedSampler::followWindow(QWidget *window, QObject *owner, std::function<void(bool)> shown)
{
    if (!window || !owner || !shown)
        return;
    // The window, not a content view: a scaled widget's content sits in a
    // graphics scene, where it stays "visible" while the window is hidden.
    window->installEventFilter(new ShowHideFilter(owner, shown));
    // A window that is already visible may send no further Show event, so the filter alone would
    // miss its state.
    if (window->isVisible())
        shown(true);
}
