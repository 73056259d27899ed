#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

// Pictures from outside that cost far more than their bytes say.
namespace HostilePictures {

// A 64 x 64 drawing of about 14 KB: six levels, each a group of 100 <use> of
// the level below, so that drawing it draws 100^6 squares. It passes every
// byte and pixel bound; only refusing to draw such files keeps the work bound.
inline QByteArray fanOutSvg()
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"64\" height=\"64\"><defs><rect id=\"a0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 6; ++level) {
        svg += "<g id=\"a" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 100; ++i)
            svg += "<use xlink:href=\"#a" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    svg += "</defs><use xlink:href=\"#a6\"/></svg>";
    return svg;
}

inline QByteArray png(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs f on a thread of its own and answers whether it returned within the
// bound. A reader that draws the fan-out never returns: the test program
// then ends at once with the failure named, rather than hang or leave a
// thread running in QSvg behind it.
template<typename F>
bool returnsOrEnds(const char *what, F f, std::chrono::seconds bound = std::chrono::seconds(30))
{
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    std::thread([state, f]() mutable {
        f();
        std::lock_guard<std::mutex> guard(state->lock);
        state->done = true;
        state->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(state->lock);
    if (state->changed.wait_for(guard, bound, [&] { return state->done; }))
        return true;
    std::fprintf(stderr, "FAILED: %s is still drawing the fan-out picture after %lld s\n", what,
                 static_cast<long long>(bound.count()));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace HostilePictures
