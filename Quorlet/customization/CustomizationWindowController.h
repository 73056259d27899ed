#pragma once

#include "customization/CustomizationPanels.h"
#include "customization/CustomizationPresenter.h"
#include "customization/CustomizationTutorView.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetContentView.h"
#include "uikit/MovableWindows.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class WidgetLightSwitcher;
class CustomizationWindowController;

// The customisation window: closing it with unsaved edits asks first
// ("Close" puts the starting look back, "Cancel" keeps editing).
class CustomizationWindow : public MovableWindow
{
    Q_OBJECT
public:
    explicit CustomizationWindow(CustomizationWindowController *controller);
    CustomizationWindowController *windowController() const { return m_controller; }
    // Closes without asking (after a save or an answered question).
    void closeNow();
    // Puts back the look the widget had when the window opened and closes
    // without asking: the answer "Close" to the question, and a logout.
    void discardAndClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CustomizationWindowController> m_controller;
    bool m_closing = false;
    // The app's Quit reached this window's question: after "Close" the quit
    // goes on (it was cancelled while the question was open).
    bool m_quitAsked = false;
};

// The controller of the one customisation window: the panel column, the
// preview on its rounded background, the light/dark switch, reset, random
// and save. Built in code; set up by windowDidLoad() after construction.
// It deletes itself once its window has closed.
class CustomizationWindowController : public QObject,
                                      public CustomizationControllerView,
                                      public WidgetElementCustomizationViewDelegate,
                                      public CustomizationTutorViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 300;

    CustomizationWindowController();
    ~CustomizationWindowController() override;
    // Second phase: panels, preview, switch, tutorial, observers, event.
    void windowDidLoad();
    void showWindow();

    CustomizationWindow *window() const { return m_window; }
    CustomizationPresenter *presenter() const { return m_presenter.get(); }
    void setPresenter(std::unique_ptr<CustomizationPresenter> presenter);
    // Ends the presenter (every way of closing does this).
    void clearPresenter();

    EditorScrollContentView *scrollContentView() const { return m_scrollContentView; }
    DisablableScrollView *scrollView() const { return m_scrollView; }
    QWidget *viewPlaceholder() const { return m_viewPlaceholder; }
    QWidget *previewBackground() const { return m_previewBackground; }
    WidgetLightSwitcher *lightSwithcher() const { return m_lightSwithcher; }
    CustomizationTutorView *tutorView() const { return m_tutorView; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *randomButton() const { return m_randomButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QColor previewBackgroundColor() const;

    // Actions.
    void resetAppereance();
    void makeRandomStyle();
    void lighChange();
    void saveWidget();
    // Dims every element of the preview but the named one (none, "background"
    // or "opacity": all at full strength).
    void highlightElement(const std::optional<QString> &title);
    void setPanelsOpacity();

    // The window's origin (y-down) for a window of `size` beside a widget's
    // frame: right of it, else left of it, 16 points away and level with its
    // middle; centred over it when neither side has room (or no visible area
    // is known). Kept inside the visible area when there is one.
    static QPoint placedOrigin(const QSize &size, const QRect &widgetFrame, const std::optional<QRect> &visible);
    // Places the window over a placed widget and brings it forward.
    void placeOver(WidgetRouter *router);
    // Centres the window over another window (the main window).
    void centreOver(const QRect &frame);

    // CustomizationControllerView
    void reloadElements() override;
    void showPreview(const QString &nibName, int type, WidgetManager *widgetManager) override;
    WidgetContentView *contentView() const override { return m_contentView; }
    void close() override;

    // WidgetElementCustomizationViewDelegate
    void elementConfigDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &config) override;
    void elementHoverDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &config) override;
    std::shared_ptr<WidgetElementAppereanceConfig>
    defaultConfig(const std::shared_ptr<WidgetElementAppereanceConfig> &config) override;
    void elementKeyDidChange(ElementKey key) override;
    void elementEditDidEnd() override;

    // CustomizationTutorViewDelegate
    void tutorViewDidPressOk(CustomizationTutorView *view) override;

    // Builds the panels of the presenter's elements in the column.
    void reloadElementPanels(EditorScrollContentView *container);
    WidgetBaseCustomizationView *makeElementPanel(const std::shared_ptr<WidgetElementAppereanceConfig> &config,
                                                  bool isWhite);
    // The close guard's question; tests replace it.
    void setAlertRunner(CustomizationPresenter::AlertRunner runner);
    CustomizationPresenter::AlertRunner alertRunner() const;
    // Lays out the window's views (the preview area follows the preview's size).
    void layoutWindow();

Q_SIGNALS:
    void windowClosed();

private:
    // Places the window over the router's widget again once its frame is known,
    // while it still stands where placeOver put it.
    void placeOnceFramed(WidgetRouter *router, const std::optional<QRect> &visible, const QPoint &placed,
                         int triesLeft);
    friend class CustomizationWindow;
    void windowWillClose();

    std::unique_ptr<CustomizationPresenter> m_presenter;
    QPointer<CustomizationWindow> m_window;
    DisablableScrollView *m_scrollView = nullptr;
    EditorScrollContentView *m_scrollContentView = nullptr;
    QWidget *m_previewBackground = nullptr;
    QWidget *m_viewPlaceholder = nullptr;
    WidgetLightSwitcher *m_lightSwithcher = nullptr;
    QPointer<CustomizationTutorView> m_tutorView;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_randomButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPointer<WidgetContentView> m_contentView;
    PreviewWidgetFactory::Preview m_preview;
    CustomizationPresenter::AlertRunner m_alert;
};
