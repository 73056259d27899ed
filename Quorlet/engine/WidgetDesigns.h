#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class BaseSkin;

// One widget variant that a base skin offers.
struct BaseSkinWidgetItem
{
    int type = 0;
    QString nibName;
    QSizeF size; // unscaled design size in points
    QString previewName; // image name of its preview picture
};

// What the engine asks of the eight widget designs: layout names, the design
// a layout belongs to, sizes. The designs live on the themes floor, which
// installs its answers when it is linked in (themes/install); until then the
// engine knows no design. Main thread.
class WidgetDesigns
{
public:
    static constexpr int kDesignCount = 8;
    virtual ~WidgetDesigns() = default;

    // The layout name of a kind in a design (1..8): "CPUWindow", "CPUWindow2", ...
    virtual QString nibName(int design, int type) const = 0;
    // The first design (1 upwards) offering that kind with that layout name, or none.
    virtual std::optional<int> baseSkin(int type, const QString &nibName) const = 0;
    // The unscaled size of a variant, when a design offers it.
    virtual std::optional<QSizeF> variantSize(int type, const QString &nibName) const = 0;
    // The layouts a design gives a kind, its own then its additional ones.
    virtual QList<BaseSkinWidgetItem> designLayouts(int design, int type) const = 0;
    // The design (8 first) whose available widgets of the kind include that layout name.
    virtual std::shared_ptr<BaseSkin> baseSkinForTypeNibName(int type, const QString &nibName) const = 0;
    // How many volumes this machine has, as the designs size disk widgets by
    // it (and disk previews list as many); 0 when unknown.
    virtual qint64 countDrivesInfo() const { return 0; }

    static void install(const WidgetDesigns *designs);
    // The installed designs; with none, a catalogue that offers nothing.
    static const WidgetDesigns &installed();
};
