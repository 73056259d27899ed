#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

#include <memory>

// The desktop picture as the X server holds it for windows that are not
// blended by a compositing manager: the root window's background pixmap, which
// wallpaper setters (feh, nitrogen, xsetroot-style tools, most desktops)
// publish in the _XROOTPMAP_ID property, older ones in ESETROOT_PMAP_ID. A
// widget window copies the part under itself and paints it as its own
// background, the way conky's pseudo-transparency does.
//
// Elsewhere than X11 the class has no picture.
class RootBackground : public QObject
{
    Q_OBJECT
public:
    ~RootBackground() override = default;

    // The one for the running platform.
    static RootBackground &instance();
    // Tests put their own in place; nullptr brings back the platform's.
    static void setInstance(std::shared_ptr<RootBackground> background);

    // Whether a root pixmap is published now.
    virtual bool hasPicture() { return false; }
    // The picture under `rect` in root-window pixels, RGB32. Parts of `rect`
    // outside the pixmap are black. A null image when there is no picture or
    // it cannot be read (a pixmap freed by its setter, an unusual depth).
    virtual QImage grab(const QRect &rect)
    {
        Q_UNUSED(rect)
        return {};
    }

Q_SIGNALS:
    // The published pixmap changed (a new wallpaper, or none any more).
    void changed();

protected:
    RootBackground() = default;
};
