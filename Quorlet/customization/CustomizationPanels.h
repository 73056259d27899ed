#pragma once

#include "appearance/ElementKey.h"
#include "customization/CustomizationRows.h"

#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVariantAnimation;
class WidgetElementAppereanceConfig;

// What a panel tells the customisation window.
class WidgetElementCustomizationViewDelegate
{
public:
    virtual ~WidgetElementCustomizationViewDelegate() = default;
    // The config's values just changed (already written into it).
    virtual void elementConfigDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &config) = 0;
    // The pointer entered the panel of this config, or left (null).
    virtual void elementHoverDidChange(const std::shared_ptr<WidgetElementAppereanceConfig> &config) = 0;
    // The element's default config, or null.
    virtual std::shared_ptr<WidgetElementAppereanceConfig>
    defaultConfig(const std::shared_ptr<WidgetElementAppereanceConfig> &config) = 0;
    virtual void elementKeyDidChange(ElementKey key) = 0;
    // A slider was let go: the edit is complete (the layout store need not wait).
    virtual void elementEditDidEnd() {}
};

// The header line of a panel: the default/own look icon, the capitalised
// title and the chevron that opens and closes the panel.
class QuorletCustomizationHeaderView : public QWidget, public QuorletCustomizationElementView
{
    Q_OBJECT
public:
    QuorletCustomizationHeaderView(const QString &title, const QString &imageName, std::function<void()> action,
                                   QWidget *parent = nullptr);
    using QWidget::update;
    void update(const QVariant &) override {}
    int rowHeight() const override { return 24; }
    // "text color" -> "Text Color".
    static QString capitalized(const QString &text);
    QString title() const;
    QString imageName() const;
    EditorIconButton *headerIcon() const { return m_headerIcon; }
    EditorIconButton *openButton() const { return m_openButton; }
    // Turns the chevron half a turn (open) or back, in 0.3 s.
    void updateChevron(bool isOpen);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label;
    EditorIconButton *m_headerIcon;
    EditorIconButton *m_openButton = nullptr;
    std::function<void()> m_action;
    QPointer<QVariantAnimation> m_spin;
};

// One element panel of the customisation column: a header and one editor
// row per editable property, for the look being edited (dark or light).
// Every edit goes straight into the config and to the delegate.
class WidgetBaseCustomizationView : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetBaseCustomizationView(QWidget *parent = nullptr);

    std::shared_ptr<WidgetElementAppereanceConfig> config() const { return m_config; }
    // Opacity panels are open and stay open; every other starts closed.
    void setConfig(std::shared_ptr<WidgetElementAppereanceConfig> config);
    bool style() const { return m_style; } // true: the dark look is edited
    void setStyle(bool isDark) { m_style = isDark; }
    WidgetElementCustomizationViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(WidgetElementCustomizationViewDelegate *delegate) { m_delegate = delegate; }
    bool isNeedChangeHoverState() const { return m_isNeedChangeHoverState; }
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double h) { m_maxHeight = h; }
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open);
    double currentHeight() const;
    std::shared_ptr<WidgetElementAppereanceConfig> savedConfig() const { return m_savedConfig; }
    bool hasOpenButton() const { return m_hasOpenButton; }

    // Makes the header and the rows from the config (once the config is set).
    void buildRows();
    // The stacked views, top to bottom (header first when there is one).
    const QList<QWidget *> &stackViews() const { return m_stack; }
    QuorletCustomizationHeaderView *header() const { return m_header; }
    // The row of a key, or null.
    QWidget *rowForKey(ElementKey key) const { return m_rowsByKey.value(key); }

    void toggleOpen();
    void toggleDefault();
    void applyOpenState();
    // The header icon: toggleDefault and the "Hover_icon_tap" event.
    void headerIconPressed();

    static QString headerImage(const WidgetElementAppereanceConfig &config);
    static bool isOpacityConfig(const WidgetElementAppereanceConfig &config);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void valueChanged(const QVariant &value, ElementKey key);
    void resetCornerRadius(QuorletCustomizationIntView *row);
    double closedHeight() const { return m_stack.size() == 1 ? 40 : 48; }
    void applyHeight();

    std::shared_ptr<WidgetElementAppereanceConfig> m_config;
    bool m_style = true;
    bool m_isNeedChangeHoverState = true;
    QList<QWidget *> m_stack;
    QMap<ElementKey, QWidget *> m_rowsByKey;
    QuorletCustomizationHeaderView *m_header = nullptr;
    bool m_hasOpenButton = true;
    double m_maxHeight = 40;
    double m_height = 48;
    bool m_isOpen = true;
    WidgetElementCustomizationViewDelegate *m_delegate = nullptr;
    std::shared_ptr<WidgetElementAppereanceConfig> m_savedConfig;
};

// The scroll view of the panel column; wheel scrolling can be switched off
// while the font list is open.
class DisablableScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit DisablableScrollView(QWidget *parent = nullptr);
    bool isEnabledScroll() const { return m_isEnabledScroll; }
    void setIsEnabledScroll(bool on) { m_isEnabledScroll = on; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_isEnabledScroll = true;
};

// The document view of the column: stacks the panels bottom-up (the first
// panel lowest, the last at the top), gives them the column's width and
// grows to their height; spare height stays at the bottom.
class EditorScrollContentView : public QWidget
{
    Q_OBJECT
public:
    explicit EditorScrollContentView(QWidget *parent = nullptr);
    QList<WidgetBaseCustomizationView *> elementViews() const;
    void relayout();
    void setScrollEnabled(bool on);
    double oldHeight() const { return m_oldHeight; }
    // Panel width for a column of a given width: never below 0.
    static double panelWidth(double scrollWidth) { return std::max(0.0, scrollWidth - 8 - 6); }

private:
    DisablableScrollView *enclosingScrollView() const;
    double m_oldHeight = 0;
    bool m_inRelayout = false;
};
