#pragma once

#include "uikit/AppearanceTargets.h" // CustomizableWidgetContentView

#include <QStringList>
#include <QWidget>
#include <memory>

class WidgetAppereanceInfo;

// Root of every widget content view: an ordinary widget tree laid out at the
// variant's unscaled design size in points. The widget window shows it through a
// graphics proxy whose transform is the scale, so the view itself never changes
// size with the scale; hit tests arrive already divided by it.
class WidgetContentView : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetContentView(QWidget *parent = nullptr);
    ~WidgetContentView() override;

    bool isDemo() const { return m_isDemo; }
    void setIsDemo(bool demo) { m_isDemo = demo; }

    double scale() const { return m_scale; }
    // Stores the scale and tells the host window (which applies the transform).
    virtual void setScale(double scale);

    // The family's default look; null for a view without a customisable look.
    virtual std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const { return nullptr; }
    bool hasAppereance() const { return defaultAppereance() != nullptr; }
    // Element keys in the order the customisation panel lists them.
    virtual QStringList sortTitles() const { return {}; }

    // Applies a look to the view's elements. The base does nothing.
    virtual void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite);

    // Renders the tree at a scale into an image with a transparent background
    // (previews and screenshots; never through an off-screen window).
    QImage renderImage(double scale) const;

Q_SIGNALS:
    void scaleChanged(double scale);

private:
    bool m_isDemo = false;
    double m_scale = 1.0;
};

