#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRectF>

// Draws the scale button's title one point higher than its frame, so the
// percentage sits on the optical centre of the picture behind it.
class EditingModeScaleButtonCell
{
public:
    static QRectF titleRect(const QRectF &frame) { return frame.translated(0, -1); }
    static void drawTitle(QPainter &painter, const QString &title, const QRectF &frame);
};

// The action panel's scale button: the widget's scale as a percentage over a
// picture that says whether the widget is smaller than normal.
class EditingModeScaleButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit EditingModeScaleButton(QWidget *parent = nullptr);

    void setScale(double scale);
    QString imageName() const { return m_imageName; }
    // "75%" for 0.75: the scale in whole percent, truncated.
    static QString titleForScale(double scale);
    static QString imageNameForScale(double scale);

    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    QImage m_image;
};
