#pragma once

#include "themes/OmbrelSkin.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

// One widget variant that a base skin offers.
struct BaseSkinWidgetItem
{
    int type = 0;
    QString nibName;
    QSizeF size; // unscaled design size in points
};

// The eight base widget designs: layout names and unscaled sizes per kind.
namespace BaseSkinHelper {
inline constexpr int kDesignCount = 8;
// The layout name of a kind in a design (1..8): "CPUWindow", "CPUWindow2", ...
QString nibName(int design, int type);
QSizeF originalSize(int design, int type);
// The first design offering that kind with that layout name, or none.
std::optional<int> baseSkin(int type, const QString &nibName);
// The variants a design offers for a kind (its standard one, then additional ones).
QList<BaseSkinWidgetItem> getAllWidgetsFor(int design, int type);
// The unscaled size of a variant, when a design offers it.
std::optional<QSizeF> variantSize(int type, const QString &nibName);
// The drive count the disk widget's size follows (0 until told).
void setDriveCount(int count);
// The processor count design 2's CPU widget follows.
void setCoreCount(int count);
} // namespace BaseSkinHelper

// Stand-in for the skin manager until themes arrive: the current theme is the
// first built-in one, laid out with the first base skin's sizes, unless another
// theme was made current.
class SkinManager
{
public:
    SkinManager() = default;
    virtual ~SkinManager() = default;

    // The first built-in theme on the screens attached now: every kind in three
    // columns from the top-left of the primary screen; the kinds it does not show
    // stand at (-10000, -10000).
    static std::shared_ptr<OmbrelSkin> builtInTheme();
    // The theme made current last, else the built-in one.
    std::shared_ptr<OmbrelSkin> currentTheme() const;
    void setCurrentTheme(std::shared_ptr<OmbrelSkin> theme) { m_currentTheme = std::move(theme); }

    // The frame of the first item of the kind in the current theme (y-up
    // points); the zero rectangle when the theme has none.
    virtual QRectF defaultPositionToWidget(int type) const;
    // The scale of that item; 1.0 when the theme has none.
    virtual double scaleOfWidget(int type) const;
    virtual QString nibNameWidget(int type) const;

private:
    std::shared_ptr<const WidgetsSkinInfos> firstItem(int type) const;
    std::shared_ptr<OmbrelSkin> m_currentTheme;
};
