#pragma once

#include "engine/WidgetManager.h"
#include "platform/ScreenGeometry.h"

#include <QList>
#include <QRectF>
#include <memory>

// Screens given in y-up frames (primary first), converted to the provider's Qt form.
inline std::shared_ptr<FakeScreenProvider> useScreens(const QList<QRectF> &yUpFrames)
{
    QList<FakeScreenProvider::QtScreen> qt;
    // The primary's y-up frame starts at (0, 0): its Qt geometry is the same rectangle.
    const QRectF primary = yUpFrames.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), yUpFrames.first().size());
    int i = 0;
    for (const QRectF &f : yUpFrames) {
        FakeScreenProvider::QtScreen s;
        s.name = QStringLiteral("S%1").arg(i++);
        s.geometry = ScreenGeometry::toQt(f, primary);
        qt.append(s);
    }
    auto provider = std::make_shared<FakeScreenProvider>(qt);
    ScreenGeometry::setProvider(provider);
    return provider;
}

class RecordingShell : public WidgetManagerShell
{
public:
    void displayAppMenu() override { ++appMenuShown; }
    void startEditingMode() override { ++editingStarts; }
    void stopEditingMode() override { ++editingStops; }
    void openCustomizationWindow(WidgetRouter *) override {}
    int appMenuShown = 0;
    int editingStarts = 0;
    int editingStops = 0;
};
