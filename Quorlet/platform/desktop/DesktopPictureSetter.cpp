/*
 * Puts a picture file on the user's desktop by whichever route the session offers: the gsettings
 * tool, a D-Bus call to the desktop or the portal, or a pixmap drawn on the X root window.
 * instance() picks the route from the desktop's name on first use, make() builds the matching
 * setter, and that one setter is shared until the session bus reconnects or setInstance() puts
 * another in its place. Commands and D-Bus calls are started without waiting, so their outcome
 * arrives later through the event loop or is not looked at; the root window route does its work
 * before it returns.
 */
#include "platform/desktop/DesktopPictureSetter.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <xcb/xcb.h>

namespace {

// Shared by the commands and the D-Bus calls below, so a hung helper or service is given up after
// the same time.
constexpr int kCommandTimeoutMs = 2000;

// Starts a program with arguments and kills it when it takes over 2 s.
// The result (stdout, trimmed) goes to done when given.
void runCommand(const QString &program, const QStringList &arguments,
                std::function<void(bool ok, const QString &out)> done = {})
{
    // The process has no parent and outlives this call: it deletes itself once it has finished or
    // failed to start. The timer is its child and goes with it, so a late timeout can't reach a
    // deleted process.
    auto *process = new QProcess();
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process, [process]() { process->kill(); });
    // A process killed by the timer ends here too, with CrashExit, so done hears false. Only a
    // normal exit with code 0 counts as ok.
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        if (done)
            done(status == QProcess::NormalExit && code == 0, QString::fromUtf8(process->readAllStandardOutput()).trimmed());
        process->deleteLater();
    });
    // A program that can't be started never emits finished, so done and the deletion are handled
    // here. Other errors, such as the crash reported after a kill, are followed by finished;
    // acting on them here as well would call done twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done, program](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning().noquote() << "[WALLPAPER] cannot start" << program;
            if (done)
                done(false, QString());
            // Deferred, because the process is still emitting this signal, and start() may report
            // the failure before the timer below is started.
            process->deleteLater();
        }
    });
    process->start(program, arguments);
    timer->start(kCommandTimeoutMs);
}

// Runs the commands one after the other: settings backends that keep one file
// would lose a change written by a second process at the same time.
void runInTurn(const QString &program, QList<QStringList> commands)
{
    if (commands.isEmpty())
        return;
    // Takes one command off this call's own copy of the list and hands the rest to the callback,
    // which calls back in here until the list is empty. The result is ignored: a command that
    // fails or times out doesn't hold back those after it.
    const QStringList first = commands.takeFirst();
    runCommand(program, first, [program, commands](bool, const QString &) { runInTurn(program, commands); });
}

QString unquoteGsettings(QString value)
{
    // Strings come quoted: single quotes, or double ones when the text holds a single quote.
    if (value.size() >= 2 && (value.front() == QLatin1Char('\'') || value.front() == QLatin1Char('"'))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.startsWith(QLatin1String("file://")) ? QUrl(value).toLocalFile() : value;
}

// Serves the desktops whose background lives in gsettings; they differ only in schema, key and the
// form of the value, so the backend is all that tells them apart.
class SettingsSetter : public DesktopPictureSetter
{
public:
    explicit SettingsSetter(Backend backend) : m_backend(backend) {}

    void setPicture(const QString &file) override
    {
        *m_last = file;
        // picture-uri-dark exists from GNOME 42 on: ask for it first.
        if (m_backend == Backend::GnomeSettings) {
            // Copied so that the callback captures no this: the setter may be replaced before the
            // answer comes, and the commands still run.
            const Backend backend = m_backend;
            runCommand(QStringLiteral("gsettings"),
                       {QStringLiteral("writable"), QStringLiteral("org.gnome.desktop.background"),
                        QStringLiteral("picture-uri-dark")},
                       [backend, file](bool ok, const QString &out) {
                           // "writable" prints true or false and fails for an unknown key.
                           // Anything but a clean "true" leaves the dark key out, and the other
                           // settings are still written.
                           runInTurn(QStringLiteral("gsettings"),
                                     settingsCommands(backend, file, ok && out == QLatin1String("true")));
                       });
            return;
        }
        runInTurn(QStringLiteral("gsettings"), settingsCommands(m_backend, file, false));
    }

    QString currentPicture() override
    {
        // A synchronous read would block: the setter answers with what it set,
        // and refreshes its knowledge of the desktop's own choice for next time.
        // The answer may come after this setter is gone: it writes into shared state.
        const auto [schema, key] = readKey();
        // Weak, so that a pending answer doesn't keep the value alive once the setter is
        // destroyed; lock() then yields null and the answer is dropped.
        std::weak_ptr<QString> last = m_last;
        runCommand(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key},
                   [last](bool ok, const QString &out) {
                       // A failed or empty read keeps the value known so far.
                       if (auto known = last.lock(); known && ok && !out.isEmpty())
                           *known = unquoteGsettings(out);
                   });
        // This is the value from before the read just started. A setter that has neither set a
        // picture nor had an answer yet returns an empty string.
        return *m_last;
    }

private:
    // The key read back must be the one settingsCommands() writes for the same backend, or
    // currentPicture() would report something other than what was set. The default branch stands
    // for GNOME.
    std::pair<QString, QString> readKey() const
    {
        switch (m_backend) {
        case Backend::CinnamonSettings:
            return {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri")};
        case Backend::MateSettings:
            return {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename")};
        default:
            return {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri")};
        }
    }
    Backend m_backend;
    // The setter holds the only lasting reference; pending reads hold weak ones.
    std::shared_ptr<QString> m_last = std::make_shared<QString>();
};

// Hands Plasma's shell a script that changes the picture on each of its desktops. The reply isn't
// examined, so currentPicture() tells what was last asked for, not what the shell shows.
class PlasmaSetter : public DesktopPictureSetter
{
public:
    explicit PlasmaSetter(QDBusConnection bus) : m_bus(std::move(bus)) {}
    void setPicture(const QString &file) override
    {
        m_last = file;
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"),
                                                           QStringLiteral("/PlasmaShell"),
                                                           QStringLiteral("org.kde.PlasmaShell"),
                                                           QStringLiteral("evaluateScript"));
        call << plasmaScript(file);
        m_bus.asyncCall(call, kCommandTimeoutMs);
    }
    QString currentPicture() override { return m_last; }

private:
    QDBusConnection m_bus;
    QString m_last;
};

class PortalSetter : public DesktopPictureSetter
{
public:
    explicit PortalSetter(QDBusConnection bus) : m_bus(std::move(bus)) {}
    void setPicture(const QString &file) override
    {
        m_last = file;
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Wallpaper"),
                                                           QStringLiteral("SetWallpaperURI"));
        // Without a preview the portal is asked to apply the picture directly, and "both" means
        // the background and the lock screen.
        const QVariantMap options{{QStringLiteral("show-preview"), false}, {QStringLiteral("set-on"), QStringLiteral("both")}};
        call << QString() << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) << options;
        m_bus.asyncCall(call, kCommandTimeoutMs);
    }
    QString currentPicture() override { return m_last; }

private:
    QDBusConnection m_bus;
    QString m_last;
};

// Works in two steps, since Xfce keeps a separate picture property for each monitor and workspace:
// list the backdrop properties, then overwrite those that name an image. The property names come
// from the listing, so none has to be built here.
class XfceSetter : public DesktopPictureSetter
{
public:
    explicit XfceSetter(QDBusConnection bus) : m_bus(std::move(bus)) {}
    void setPicture(const QString &file) override
    {
        m_last = file;
        QDBusConnection bus = m_bus;
        QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                           QStringLiteral("org.xfce.Xfconf"), QStringLiteral("GetAllProperties"));
        list << QStringLiteral("xfce4-desktop") << QStringLiteral("/backdrop");
        // The watcher has no parent and is its own context; the lambda holds copies of the file
        // and the connection. The second step therefore runs even if this setter has been replaced
        // meanwhile.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(list, kCommandTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [file, bus](QDBusPendingCallWatcher *w) {
            QDBusPendingReply<QVariantMap> reply = *w;
            w->deleteLater();
            if (reply.isError())
                return;
            const QVariantMap properties = reply.value();
            for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
                // A key such as /backdrop/screen0/monitor0/workspace0/last-image matches; other
                // backdrop settings, like style or colour, are left as they are. When no key
                // matches, nothing is written.
                if (!it.key().endsWith(QLatin1String("/last-image")))
                    continue;
                QDBusMessage set = QDBusMessage::createMethodCall(
                    QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"), QStringLiteral("org.xfce.Xfconf"),
                    QStringLiteral("SetProperty"));
                // SetProperty expects a variant as its third argument. The QDBusVariant wrapper
                // makes it one; a bare QString would be sent as a string and not fit the
                // signature. The value is a plain path, not a URI.
                set << QStringLiteral("xfce4-desktop") << it.key() << QVariant::fromValue(QDBusVariant(file));
                QDBusConnection(bus).asyncCall(set, kCommandTimeoutMs);
            }
        });
    }
    QString currentPicture() override { return m_last; }

private:
    QDBusConnection m_bus;
    QString m_last;
};

// Our own setter for window managers without a desktop: one pixmap the size
// of the root window, published as _XROOTPMAP_ID and ESETROOT_PMAP_ID and
// kept after we disconnect; the previous one (if a setter left it) is freed.
class RootWindowSetter : public DesktopPictureSetter
{
public:
    void setPicture(const QString &file) override
    {
        m_last = file;
        QImage picture(file);
        if (picture.isNull()) {
            qWarning().noquote() << "[WALLPAPER] cannot read" << file;
            return;
        }
        QList<QRect> screens;
        for (QScreen *screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            const qreal ratio = screen->devicePixelRatio();
            screens << QRect(QPoint(int(g.x() * ratio), int(g.y() * ratio)), g.size() * ratio);
        }
        // XCB_NONE when nothing could be published, which makes currentPicture() answer empty.
        m_published = setRootPicture(picture, screens);
    }
    // Ours only while the root still shows the pixmap we published: another
    // setter (feh, nitrogen) may have put its own there since.
    QString currentPicture() override
    {
        // The cheap test comes first: without a pixmap of ours there is no need to open a
        // connection to the X server.
        if (m_published == XCB_NONE || publishedPixmap() != m_published)
            return {};
        return m_last;
    }

private:
    static xcb_atom_t atom(xcb_connection_t *c, const char *name)
    {
        // The 0 (not only-if-exists) makes the server create the atom when no client has used the
        // name yet. Each call waits for a round trip; a failed one gives XCB_ATOM_NONE.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return value;
    }

    // The pixmap the root window publishes now (_XROOTPMAP_ID), or none.
    static xcb_pixmap_t publishedPixmap()
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            return XCB_NONE;
        }
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_pixmap_t pixmap = XCB_NONE;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, atom(c, "_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 0, 1), nullptr);
        // The type and length are checked before the value is read: a missing property comes back
        // with type none and no data, and four bytes are exactly one pixmap id.
        if (reply && reply->type == XCB_ATOM_PIXMAP && xcb_get_property_value_length(reply) == 4)
            pixmap = *static_cast<xcb_pixmap_t *>(xcb_get_property_value(reply));
        free(reply);
        xcb_disconnect(c);
        return pixmap;
    }

    // The published pixmap, or none when nothing could be published.
    static xcb_pixmap_t setRootPicture(const QImage &picture, const QList<QRect> &screens)
    {
        // A connection of its own, not the one Qt uses: the close-down mode set below and a later
        // xcb_kill_client() act on everything a client owns. Here that is little more than the one
        // pixmap, so the next setter can free it without touching the app's windows.
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            qWarning("[WALLPAPER] no X server for the root picture");
            return XCB_NONE;
        }
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // The canvas is sent as it lies in memory, four bytes a pixel, so other depths are refused
        // before anything is created on the server.
        if (screen->root_depth != 24 && screen->root_depth != 32) {
            qWarning("[WALLPAPER] root depth %d is not supported", screen->root_depth);
            xcb_disconnect(c);
            return XCB_NONE;
        }
        const QSize rootSize(screen->width_in_pixels, screen->height_in_pixels);
        const QImage canvas = composeRoot(picture, screens, rootSize).convertToFormat(QImage::Format_RGB32);

        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, uint16_t(rootSize.width()), uint16_t(rootSize.height()));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        // Rows in bands that fit in one request.
        const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
        // The request limit is counted in units of four bytes, and 64 bytes are left for the
        // request's header. With a limit of 65535 units, 262076 bytes remain; a canvas 1920 pixels
        // wide has rows of 7680 bytes, so a band is 34 rows. At least one row is sent each time,
        // or the loop would not advance.
        const int rowBytes = int(canvas.bytesPerLine());
        const int band = std::max(1, int(maxBytes / uint32_t(rowBytes)));
        for (int y = 0; y < canvas.height(); y += band) {
            // The last band may be shorter; reading a full one would run past the end of the
            // canvas.
            const int rows = std::min(band, canvas.height() - y);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(canvas.width()), uint16_t(rows), 0, int16_t(y), 0,
                          screen->root_depth, uint32_t(rows * rowBytes), canvas.constScanLine(y));
        }
        xcb_free_gc(c, gc);

        const xcb_atom_t rootAtom = atom(c, "_XROOTPMAP_ID");
        const xcb_atom_t esetAtom = atom(c, "ESETROOT_PMAP_ID");
        // The pixmap left by the previous setter goes with its client.
        xcb_get_property_reply_t *old = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, esetAtom, XCB_ATOM_PIXMAP, 0, 1), nullptr);
        // Has to be read before the properties are overwritten below, as the old id is known from
        // nowhere else. Killing the client that owns it frees what that client left behind,
        // including a pixmap from an earlier call here, whose connection is already closed.
        if (old && old->type == XCB_ATOM_PIXMAP && xcb_get_property_value_length(old) == 4) {
            const xcb_pixmap_t previous = *static_cast<xcb_pixmap_t *>(xcb_get_property_value(old));
            if (previous != XCB_NONE)
                xcb_kill_client(c, previous);
        }
        free(old);
        // Published only after the picture has been drawn, so a program that reacts to the
        // property change, such as one with a translucent window, finds the finished pixmap.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, rootAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, esetAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        const uint32_t back = pixmap;
        xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &back);
        // Setting a background pixmap doesn't repaint by itself. Clearing does, and a width and
        // height of 0 reach to the window's edges.
        xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
        // By default the server frees a client's resources when it disconnects, and the published
        // id would then name nothing.
        xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
        xcb_flush(c);
        xcb_aux_sync_free(c);
        xcb_disconnect(c);
        return pixmap;
    }

    // Asks for something harmless and waits for the reply. The server handles a client's requests
    // in order, so once it has answered, all those sent before have been processed and the
    // connection can be closed.
    static void xcb_aux_sync_free(xcb_connection_t *c)
    {
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    QString m_last;
    xcb_pixmap_t m_published = XCB_NONE;
};

class NoSetter : public DesktopPictureSetter
{
public:
    void setPicture(const QString &file) override
    {
        m_last = file;
        // Static, so the message is logged once per process even when the setter is made again
        // after a bus restart.
        static bool said = false;
        if (!said) {
            said = true;
            qInfo("[WALLPAPER] no way to set the desktop picture in this session");
        }
    }
    QString currentPicture() override { return m_last; }

private:
    QString m_last;
};

// The setter instance() made, as told from one a test gave.
DesktopPictureSetter *&madeOnTheBus()
{
    // Only compared with the current setter, never dereferenced, and it doesn't keep that setter
    // alive.
    static DesktopPictureSetter *made = nullptr;
    return made;
}

std::shared_ptr<DesktopPictureSetter> &current()
{
    static std::shared_ptr<DesktopPictureSetter> setter;
    return setter;
}

} // namespace

// The desktop's name can be a list, such as ubuntu:GNOME, and is compared without regard to case:
// UBUNTU matches nothing, GNOME then gives GnomeSettings. The first known name wins. Only when
// none is known does a running portal count, and it goes before drawing on the root window
// ourselves.
DesktopPictureSetter::Backend DesktopPictureSetter::choose(const QString &currentDesktop, bool onX11, bool portalRuns)
{
    const QStringList names = currentDesktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name == QLatin1String("GNOME") || name == QLatin1String("UNITY") || name == QLatin1String("BUDGIE")
            || name == QLatin1String("GNOME-CLASSIC") || name == QLatin1String("GNOME-FLASHBACK"))
            return Backend::GnomeSettings;
        if (name == QLatin1String("X-CINNAMON") || name == QLatin1String("CINNAMON"))
            return Backend::CinnamonSettings;
        if (name == QLatin1String("MATE"))
            return Backend::MateSettings;
        if (name == QLatin1String("KDE"))
            return Backend::Plasma;
        if (name == QLatin1String("XFCE"))
            return Backend::Xfce;
    }
    if (portalRuns)
        return Backend::Portal;
    return onX11 ? Backend::RootWindow : Backend::None;
}

// Builds argument lists rather than one command line, so spaces or quotes in the path need no
// shell quoting. Backends that don't use gsettings get an empty list, on which runInTurn() does
// nothing.
QList<QStringList> DesktopPictureSetter::settingsCommands(Backend backend, const QString &file, bool hasDarkKey)
{
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString set = QStringLiteral("set");
    switch (backend) {
    case Backend::GnomeSettings: {
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        QList<QStringList> commands{{set, schema, QStringLiteral("picture-uri"), uri}};
        if (hasDarkKey)
            commands.append({set, schema, QStringLiteral("picture-uri-dark"), uri});
        commands.append({set, schema, QStringLiteral("picture-options"), QStringLiteral("zoom")});
        return commands;
    }
    case Backend::CinnamonSettings: {
        const QString schema = QStringLiteral("org.cinnamon.desktop.background");
        return {{set, schema, QStringLiteral("picture-uri"), uri},
                {set, schema, QStringLiteral("picture-options"), QStringLiteral("zoom")}};
    }
    case Backend::MateSettings: {
        const QString schema = QStringLiteral("org.mate.background");
        // This key holds a plain path where the others hold a URI, so the file goes in unencoded.
        return {{set, schema, QStringLiteral("picture-filename"), file},
                {set, schema, QStringLiteral("picture-options"), QStringLiteral("zoom")}};
    }
    default:
        return {};
    }
}

QString DesktopPictureSetter::plasmaScript(const QString &file)
{
    // The path is a JSON string: quotes and backslashes in it stay data.
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{QUrl::fromLocalFile(file).toString()})
                                                  .toJson(QJsonDocument::Compact));
    return QStringLiteral("var picture = %1[0];\n"
                          "desktops().forEach(function (d) {\n"
                          "  d.wallpaperPlugin = 'org.kde.image';\n"
                          "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
                          "  d.writeConfig('Image', picture);\n"
                          "});\n")
        .arg(literal);
}

// Draws the picture once for each screen, filling it and cutting off what sticks out evenly on
// both sides. Areas of the root that no screen covers stay black, and a null picture gives an all
// black canvas.
QImage DesktopPictureSetter::composeRoot(const QImage &picture, const QList<QRect> &screens, const QSize &rootSize)
{
    QImage canvas(rootSize, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    if (picture.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect &screen : screens) {
        // Keeps the proportions and covers the whole screen. A picture of 4000x3000 on a screen of
        // 1920x1080 is scaled to 1920x1440; the source rectangle then starts at (0, 180), leaving
        // out 180 rows above and 180 below.
        const QSize fill = picture.size().scaled(screen.size(), Qt::KeepAspectRatioByExpanding);
        const QRect source(QPoint((fill.width() - screen.width()) / 2, (fill.height() - screen.height()) / 2), screen.size());
        const QImage scaled = picture.scaled(fill, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(screen.topLeft(), scaled, source);
    }
    return canvas;
}

// Only the setters that talk over D-Bus keep the connection they are given, which is why
// instance() has to make them anew after a bus restart.
std::shared_ptr<DesktopPictureSetter> DesktopPictureSetter::make(Backend backend, const QDBusConnection &bus)
{
    switch (backend) {
    case Backend::GnomeSettings:
    case Backend::CinnamonSettings:
    case Backend::MateSettings:
        return std::make_shared<SettingsSetter>(backend);
    case Backend::Plasma:
        return std::make_shared<PlasmaSetter>(bus);
    case Backend::Xfce:
        return std::make_shared<XfceSetter>(bus);
    case Backend::Portal:
        return std::make_shared<PortalSetter>(bus);
    case Backend::RootWindow:
        return std::make_shared<RootWindowSetter>();
    case Backend::None:
        break;
    }
    return std::make_shared<NoSetter>();
}

// The setter is made on first use and again after it was dropped. Don't keep the returned
// reference: a bus restart or setInstance() can destroy the object behind it. A newly made setter
// starts without the last picture of the one before.
DesktopPictureSetter &DesktopPictureSetter::instance()
{
    auto &setter = current();
    if (!setter) {
        // A setter made on the session bus is made again on the next one
        // after the bus restarts (one given by setInstance stays).
        static bool following = false;
        // instance() can come through here many times, after each reset; the flag keeps the
        // reconnect handler from being connected more than once.
        if (!following) {
            following = true;
            QObject::connect(&SessionBus::instance(), &SessionBus::reconnected, &SessionBus::instance(), [] {
                // Only drops the setter. The next call to instance() chooses again, on the new
                // connection.
                if (current() && current().get() == madeOnTheBus())
                    current().reset();
            });
        }
        const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
        QDBusConnection bus = SessionBus::instance().connection();
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        // First without the portal, because asking the bus about it blocks. Only the two results
        // that a portal could change lead to the question.
        Backend backend = choose(desktop, onX11, false);
        if (backend == Backend::RootWindow || backend == Backend::None) {
            // Asked only when no desktop of ours is named: one short bus call, once.
            const bool portalRuns = bus.isConnected() && bus.interface()
                && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")).value();
            backend = choose(desktop, onX11, portalRuns);
        }
        setter = make(backend, bus);
        // Noted so that the reconnect handler can tell this setter from one given by
        // setInstance().
        madeOnTheBus() = setter.get();
    }
    return *setter;
}

void DesktopPictureSetter::setInstance(std::shared_ptr<DesktopPictureSetter> setter)
{
    // The setter replaced here is released, and passing null makes the next instance() call choose
    // one itself.
    current() = std::move(setter);
}
