/*
 * Makes the view for a tab number and hands it a newly built view model, which the view then owns.
 * The managers are passed through as plain pointers, so they have to outlive the view.
 */
#include "mainwindow/StoreView.h"

#include "engine/WidgetManager.h"
#include "mainwindow/SettingView.h"
#include "mainwindow/ThemeView.h"
#include "mainwindow/WallpaperView.h"
#include "mainwindow/WidgetsListViewModel.h"
#include "mainwindow/WidgetsView.h"
#include "themes/SkinManager.h"

StoreView::StoreView(QWidget *parent)
    : QWidget(parent)
{
}

StoreView *StoreView::make(int type, SkinManager *skinManager, AppWindowManager *windowManager)
{
    switch (type) {
    case Themes: {
        // Made without a parent, as in the other cases: the caller owns the view until it puts it
        // in a layout.
        auto *view = new ThemeView();
        view->setViewModel(std::make_unique<ThemeViewModel>(skinManager, windowManager));
        return view;
    }
    case Widgets: {
        // Either manager may be missing; the list's model then gets a null saved-widgets manager.
        WidgetManager *widgets = skinManager ? skinManager->widgetManager() : nullptr;
        auto *view = new WidgetsView();
        view->setViewModel(std::make_unique<WidgetsListViewModel>(
            skinManager, windowManager, widgets ? widgets->savedWidgetsManager() : nullptr));
        return view;
    }
    case Settings: {
        auto *view = new SettingView();
        view->setViewModel(std::make_unique<SettingViewModel>(skinManager, windowManager));
        return view;
    }
    case Wallpapers: {
        auto *view = new WallpaperView();
        view->setViewModel(std::make_unique<WallpaperViewModel>(skinManager));
        return view;
    }
    default:
        // StoreWindowController::changeView() keeps the tab already shown when it gets null.
        return nullptr;
    }
}

QString StoreView::styleSheet()
{
    // The link rules match by object name, so a button needs the name "link" to get them.
    return QStringLiteral("QLabel { color: white; }"
                          "QPushButton#link { color: rgba(255,255,255,0.6); background: transparent; border: none;"
                          " font-size: 13px; text-decoration: underline; }"
                          "QPushButton#link:hover { color: white; }");
}
