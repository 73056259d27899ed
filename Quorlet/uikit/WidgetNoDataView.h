#pragma once

#include "uikit/QRLButton.h"
#include "uikit/QRLLabel.h"
#include "uikit/QRLView.h"
#include "uikit/WeakTarget.h"

class QTimer;
class QVariantAnimation;

// A small spinner drawn in one colour.
class ActivityIndicatorView : public QRLView
{
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

protected:
    void drawContent(QPainter &painter) override;

private:
    QColor m_color = Qt::white;
    QVariantAnimation *m_turn;
    double m_angle = 0.0;
};

class WidgetNoDataViewDelegate : public QRLWeakTarget
{
public:
    virtual void didPressRefresh() = 0;
};

enum class WidgetNoDataViewReason { noData = 0, noTickers = 1 };

// The overlay a widget shows while it has nothing to show: a message, a
// button under it and a spinner, in one tint on a faint wash of it. A refresh
// press spins the indicator and keeps asking the delegate to refresh until
// the settle time (5 s) has passed, so a quick failure does not flash the
// button back at once.
class WidgetNoDataView : public QRLView
{
    Q_OBJECT
public:
    explicit WidgetNoDataView(QWidget *parent = nullptr);

    WidgetNoDataViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(WidgetNoDataViewDelegate *delegate) { m_delegate.reset(delegate); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    WidgetNoDataViewReason reason() const { return m_reason; }
    // Raw values other than 0 and 1 are refused (false).
    bool setReason(int raw);

    // The press of the button (on mouse-down).
    void refreshPressed();
    // Called by the client after an update ended without data.
    void updateViewAfterRefresh();

    bool isCanShowRefresh() const { return m_canShowRefresh; }
    bool isNeedRefresh() const { return m_needRefresh; }
    void setSettleMilliseconds(int ms) { m_settleMs = ms; }

    QRLLabel *label() const { return m_label; }
    QRLButton *button() const { return m_button; }
    ActivityIndicatorView *activityIndicatorView() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColors();
    QRLLabel *m_label;
    QRLButton *m_button;
    ActivityIndicatorView *m_indicator;
    QTimer *m_timer;
    QRLWeakRef<WidgetNoDataViewDelegate> m_delegate;
    QColor m_color = Qt::white;
    WidgetNoDataViewReason m_reason = WidgetNoDataViewReason::noData;
    bool m_canShowRefresh = false;
    bool m_needRefresh = false;
    int m_settleMs = 5000;
};
