#pragma once

#include "uikit/QRLButton.h"
#include "uikit/QRLLabel.h"
#include "uikit/QRLView.h"
#include "uikit/WeakTarget.h"

#include <QElapsedTimer>

class QTimer;
class QVariantAnimation;

// A small spinner drawn in one colour, one turn a second. It starts hidden;
// with hideWhenStop (the default) it shows itself on start and hides on stop,
// otherwise its owner decides. The turn pauses while the view is hidden.
class ActivityIndicatorView : public QRLView
{
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool hideWhenStop() const { return m_hideWhenStop; }
    void setHideWhenStop(bool on) { m_hideWhenStop = on; }
    // Both do nothing when already in that state.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // Whether the turn is running now (false while hidden).
    bool isTurning() const;

protected:
    void drawContent(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color = Qt::white;
    QVariantAnimation *m_turn;
    double m_angle = 0.0;
    bool m_hideWhenStop = true;
    bool m_animating = false;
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
    // The shortest time between two requests to refresh while settling.
    void setRetryMilliseconds(int ms) { m_retryMs = ms; }

    QRLLabel *label() const { return m_label; }
    QRLButton *button() const { return m_button; }
    ActivityIndicatorView *activityIndicatorView() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColors();
    void askDelegateToRefresh();
    void retry();
    QRLLabel *m_label;
    QRLButton *m_button;
    ActivityIndicatorView *m_indicator;
    QTimer *m_timer;
    QTimer *m_retryTimer;
    QElapsedTimer m_lastAsk;
    QRLWeakRef<WidgetNoDataViewDelegate> m_delegate;
    QColor m_color = Qt::white;
    WidgetNoDataViewReason m_reason = WidgetNoDataViewReason::noData;
    bool m_canShowRefresh = false;
    bool m_needRefresh = false;
    int m_settleMs = 5000;
    int m_retryMs = 1000;
};
