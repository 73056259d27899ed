#pragma once

#include "engine/WidgetDesigns.h"
#include "measurement/SystemInfoManager.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class OmbrelThemeInfo;
class SystemInfoManager;
class WidgetConfig;

// One of the eight widget designs: which layout each kind uses in it, the
// kind's unscaled size, its preview picture, whether the design offers the
// kind on this machine, its extra variants and the built-in themes built on
// it. BaseSkin1 ... BaseSkin8 hold no state.
class BaseSkin
{
public:
    virtual ~BaseSkin() = default;
    int design() const { return m_design; }

    QString nibName(qint64 type) const;
    QSizeF originalSizeOfWidget(qint64 type) const;
    bool isWidgetAvailable(qint64 type) const;
    // The image name of the kind's preview picture; empty for kinds 14 and above.
    QString previewNameFor(qint64 type) const;
    QImage previewFor(qint64 type) const;
    // "Base Skin N", localised.
    QString name() const;
    QString themeName() const;
    QList<BaseSkinWidgetItem> aditionalWidgets() const;
    QList<std::shared_ptr<OmbrelThemeInfo>> baseSkinThemes() const;
    // The theme types built on this design.
    QList<int> baseSkinThemeTypes() const;

    // A new instance of design 1..8; none for another number.
    static std::shared_ptr<BaseSkin> make(int design);

protected:
    explicit BaseSkin(int design) : m_design(design) {}

private:
    int m_design;
};

class BaseSkin1 : public BaseSkin { public: BaseSkin1() : BaseSkin(1) {} };
class BaseSkin2 : public BaseSkin { public: BaseSkin2() : BaseSkin(2) {} };
class BaseSkin3 : public BaseSkin { public: BaseSkin3() : BaseSkin(3) {} };
class BaseSkin4 : public BaseSkin { public: BaseSkin4() : BaseSkin(4) {} };
class BaseSkin5 : public BaseSkin { public: BaseSkin5() : BaseSkin(5) {} };
class BaseSkin6 : public BaseSkin { public: BaseSkin6() : BaseSkin(6) {} };
class BaseSkin7 : public BaseSkin { public: BaseSkin7() : BaseSkin(7) {} };
class BaseSkin8 : public BaseSkin { public: BaseSkin8() : BaseSkin(8) {} };

// Whether a kind can be offered on this machine at all: battery and fans
// present, the widget configuration, and the drive count the disk widget's
// size follows. One shared instance; main thread.
class BaseSkinAvailability : public QObject
{
    Q_OBJECT
public:
    static BaseSkinAvailability &shaerd();
    ~BaseSkinAvailability() override;

    bool isBatteryAvailable() const { return m_isBatteryAvailable; }
    void setIsBatteryAvailable(bool on) { m_isBatteryAvailable = on; }
    bool isFanAvailable() const { return m_isFanAvailable; }
    void setIsFanAvailable(bool on) { m_isFanAvailable = on; }
    SystemInfoManager *systemInfoManager() const { return m_systemInfoManager; }
    void setSystemInfoManager(SystemInfoManager *manager);
    const WidgetConfig *config() const { return m_config.get(); }
    void setConfig(std::unique_ptr<WidgetConfig> config);
    qint64 countDrivesInfo() const { return m_countDrivesInfo; }
    void setCountDrivesInfo(qint64 count) { m_countDrivesInfo = count; }

    bool isWidgetAvailable(qint64 type) const;
    // Counts the drives now and again every disk update interval (10 s unless
    // overridden). The count comes from the volume list already read; nothing
    // here asks the file systems for their sizes.
    void updateLastCountDrivesInfo();
    void updateHDDsinfo();

    // Back to the state of a fresh start (tests).
    void resetForTesting();

private:
    BaseSkinAvailability();
    bool m_isBatteryAvailable = true;
    bool m_isFanAvailable = true;
    QPointer<SystemInfoManager> m_systemInfoManager;
    std::unique_ptr<WidgetConfig> m_config;
    qint64 m_countDrivesInfo = 0;
    QTimer m_infoUpdateTimer;
};

// The design catalogue. The first group answers for every design whatever this
// machine offers (the widget engine sizes stored widgets with it); the second
// is the catalogue of the widget list, limited to what this machine offers.
namespace BaseSkinHelper {
inline constexpr int kDesignCount = WidgetDesigns::kDesignCount;
// The layout name of a kind in a design (1..8): "CPUWindow", "CPUWindow2", ...
QString nibName(int design, int type);
QSizeF originalSize(int design, int type);
// The first design (1 upwards) offering that kind with that layout name, or none.
std::optional<int> baseSkin(int type, const QString &nibName);
// The variants a design offers for a kind (its standard one, then additional ones).
QList<BaseSkinWidgetItem> getAllWidgetsFor(int design, int type);
// The unscaled size of a variant, when a design offers it.
std::optional<QSizeF> variantSize(int type, const QString &nibName);
// The layouts a design (1..8) gives a kind, its own then its additional
// ones, at their sizes before they follow this machine (one drive, at most
// eight cores), whether or not the design offers the kind here: what the
// kinds build their views from. The own layout carries no preview name.
QList<BaseSkinWidgetItem> designLayouts(int design, int type);
// The drive count the disk widget's size follows (the shared availability's).
void setDriveCount(int count);
// The processor count design 2's CPU widget follows (read from the machine unless set).
void setCoreCount(int count);

// Designs 8 down to 1, newest first.
QList<std::shared_ptr<BaseSkin>> allSkins();
// Every widget the design offers here: available kinds in kind order, then
// its additional variants, sorted by kind (stable).
QList<BaseSkinWidgetItem> getAllWidgetsFor(const BaseSkin &skin);
QList<BaseSkinWidgetItem> getAllWidgetsFor(const BaseSkin &skin, int type);
// The design (8 first) whose available widgets of the kind include that
// layout name; none otherwise.
std::shared_ptr<BaseSkin> baseSkinForTypeNibName(int type, const QString &nibName);
} // namespace BaseSkinHelper

// Gives the engine these designs (WidgetDesigns). Every program that links
// the themes runs it before main (themes/install).
void installThemeDesigns();

// Display title of a kind, English: "Clock" ... "Network Speed"; empty otherwise.
QString widgetTypeTitle(qint64 type);
