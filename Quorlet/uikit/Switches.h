#pragma once

#include "uikit/QRLLabel.h"
#include "uikit/QRLView.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QPointer>

class QParallelAnimationGroup;

// Hand-drawn two-state and few-state controls. They follow target-action: a
// click changes the state and emits activated(); a state set by code emits
// nothing. The accent colour is the palette's highlight.

// An on/off switch with a sliding knob.
class QRSwitch : public QRLView
{
    Q_OBJECT
public:
    explicit QRSwitch(QWidget *parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on, bool animated);
    // Shows the current state, sliding the knob when animated.
    void updateState(bool animated);
    QRLView *circleView() const { return m_circleView; }
    QSize sizeHint() const override { return QSize(51, 22); }

Q_SIGNALS:
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF knobTarget() const;
    QColor stateColor() const;
    QPointer<QRLView> m_circleView;
    QParallelAnimationGroup *m_animation = nullptr;
    bool m_isOn = false;
};

// A segmented control with one segment per title and a sliding highlight.
class QRSegmentControll : public QRLView
{
    Q_OBJECT
public:
    explicit QRSegmentControll(QWidget *parent = nullptr);

    void configurateWithTitles(const QStringList &titles);
    QStringList titles() const { return m_titles; }
    QList<QRLLabel *> labels() const { return m_labels; }
    QRLView *activeView() const { return m_activeView; }
    int selectedSegment() const { return m_selectedSegment; }
    // Room for the widest title with kTitleMargin either side in every
    // segment (the pill buttons' own padding), so the highlight never sits
    // tight on its text.
    static constexpr int kTitleMargin = 16;
    QSize sizeHint() const override;
    // Indexes outside the titles are clamped into them.
    void setSelectedSegment(int index);
    double segmentWidth() const;

Q_SIGNALS:
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSelectedSegment(bool animated);
    void placeLabels();
    QStringList m_titles;
    QList<QRLLabel *> m_labels;
    QPointer<QRLView> m_activeView;
    QParallelAnimationGroup *m_animation = nullptr;
    int m_selectedSegment = 0;
};

// A two-segment control whose titles are localisation keys.
class QRLSettingsSegment : public QRLView
{
    Q_OBJECT
public:
    explicit QRLSettingsSegment(QWidget *parent = nullptr);

    QString firstTitle() const { return m_firstTitle; }
    void setFirstTitle(const QString &key);
    QString secondTitle() const { return m_secondTitle; }
    void setSecondTitle(const QString &key);
    int selectedSegment() const { return m_selectedSegment; }
    // Emits activated() when the value changes, from code too.
    void setSelectedSegment(int index);
    QRLLabel *firstLabel() const { return m_firstLabel; }
    QRLLabel *secondLabel() const { return m_secondLabel; }
    QRectF fillRect() const;

Q_SIGNALS:
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawContent(QPainter &painter) override;

private:
    void placeLabels();
    QString m_firstTitle = QStringLiteral("first");
    QString m_secondTitle = QStringLiteral("second");
    QRLLabel *m_firstLabel;
    QRLLabel *m_secondLabel;
    int m_selectedSegment = 0;
};

// The light/dark toggle of the customisation window: a sun and a moon.
class WidgetLightSwitcher : public QAbstractButton
{
    Q_OBJECT
public:
    explicit WidgetLightSwitcher(QWidget *parent = nullptr);

    bool isLight() const { return m_isLight; }
    void setIsLight(bool light);
    // The image names the two halves show now.
    QString lightImageName() const;
    QString darkImageName() const;
    QRectF lightImageFrame() const { return QRectF(8, 8, 18, 18); }
    QRectF darkImageFrame() const { return QRectF(width() - 26, 8, 18, 18); }
    QSize sizeHint() const override { return QSize(70, 34); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture(const QString &name, qreal dpr);
    bool m_isLight = false;
    // The four pictures at the last ratio drawn, rendered once each.
    QHash<QString, QImage> m_pictures;
    qreal m_picturesRatio = 0;
};
