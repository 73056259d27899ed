#include "appearance/ApplyAppearance.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "uikit/AppearanceTargets.h"

#include <QWidget>

void updateAppereance(QWidget *contentView, const WidgetAppereanceInfo *appearance, bool isWhite)
{
    if (!contentView || !appearance)
        return;
    auto *customizable = dynamic_cast<CustomizableWidgetContentView *>(contentView);
    if (!customizable)
        return;
    const bool isDark = !isWhite;
    for (const QString &key : appearance->keys()) {
        const QList<QWidget *> views = customizable->viewsforAppereanceKey(key);
        if (views.isEmpty())
            continue;
        const std::shared_ptr<WidgetElementAppereanceConfig> config = appearance->config(key);
        if (!config)
            continue;
        for (QWidget *view : views) {
            if (view)
                config->apply(view, isDark);
        }
    }
}

void updateAppereance(QWidget *contentView, const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    updateAppereance(contentView, appearance.get(), isWhite);
}
