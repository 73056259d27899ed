#pragma once

#include <memory>

class QWidget;
class WidgetAppereanceInfo;

// Paints a look onto a content view: for every element name of the look, the
// views the content view answers for it (CustomizableWidgetContentView) are
// painted by that element's config with the light values when isWhite, else
// the dark ones. Nothing happens without a look or for a content view that
// does not take part in appearance. A view answered for two names is painted
// twice. No layout or save follows; main thread only.
void updateAppereance(QWidget *contentView, const WidgetAppereanceInfo *appearance, bool isWhite);
void updateAppereance(QWidget *contentView, const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite);
