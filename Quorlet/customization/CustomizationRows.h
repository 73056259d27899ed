#pragma once

#include "customization/EditorFieldTextField.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QColorDialog;

// Layouts of the editor rows are given with y growing upward from the row's
// bottom edge; this turns such a frame into the widget's own coordinates.
QRect flippedFrame(double x, double y, double w, double h, double parentHeight);

// What every editor row of a panel offers: a reset the panel wires up, and a
// value pushed in by the panel (shown, never reported back).
class QuorletCustomizationElementView
{
public:
    virtual ~QuorletCustomizationElementView() = default;
    std::function<void()> changeToDefault = [] {};
    // A value of the row's kind becomes the shown value; any other is ignored.
    virtual void update(const QVariant &value) = 0;
    // The row's fixed height in points.
    virtual int rowHeight() const = 0;
};

// The slider look of the editor rows (the slider cell): a 2-point grey track
// with the filled part in blue and a 16-point white knob.
namespace CustomizationSliderCell {
void drawBar(QPainter &painter, const QRectF &bar, double fraction, double sliderWidth);
void drawKnob(QPainter &painter, const QRectF &knob);
} // namespace CustomizationSliderCell

// A continuous slider of real values drawn with the cell above.
class CustomizationSlider : public QWidget
{
    Q_OBJECT
public:
    explicit CustomizationSlider(QWidget *parent = nullptr);
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    void setRange(double minimum, double maximum);
    double value() const { return m_value; }
    // Clamped into the range; emits nothing.
    void setValue(double value);
    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    // While the knob is dragged or the track pressed.
    void valueMoved(double value);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveTo(double x);
    double m_min = 0;
    double m_max = 1;
    double m_value = 0;
    bool m_dragging = false;
};

// An icon button of the editor (no bezel): draws a bundle image by name.
class EditorIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit EditorIconButton(const QString &imageName, QWidget *parent = nullptr);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    // Turns the picture (the chevron of a header).
    void setRotation(double degrees);
    double rotation() const { return m_rotation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    double m_rotation = 0;
};

// Corner-radius row: a title above a box with a reset button, a slider and a field.
class QuorletCustomizationIntView : public QWidget, public QuorletCustomizationElementView
{
    Q_OBJECT
public:
    QuorletCustomizationIntView(qint64 number, int minimum, int maximum, const QString &title,
                                std::function<void(qint64)> changeAction, QWidget *parent = nullptr);
    using QWidget::update;
    void update(const QVariant &value) override;
    int rowHeight() const override { return 60; }
    qint64 currentNumber() const { return m_currentNumber; }
    void setCurrentNumber(qint64 number);
    std::optional<qint64> savedValue() const { return m_savedValue; }
    std::function<void(qint64)> changeAction;

    CustomizationSlider *slider() const { return m_slider; }
    EditorFieldTextField *field() const { return m_field; }
    QAbstractButton *resetButton() const { return m_reset; }
    void resetIntValue();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title;
    QWidget *m_background;
    EditorIconButton *m_reset;
    CustomizationSlider *m_slider;
    EditorFieldTextField *m_field;
    qint64 m_currentNumber = 0;
    std::optional<qint64> m_savedValue;
};

// Opacity row: reset button, slider and percent field, without title or box.
class QuorletCustomizationOpacityView : public QWidget, public QuorletCustomizationElementView
{
    Q_OBJECT
public:
    QuorletCustomizationOpacityView(qint64 number, int minimum, int maximum, std::function<void(qint64)> changeAction,
                                    QWidget *parent = nullptr);
    using QWidget::update;
    void update(const QVariant &value) override;
    int rowHeight() const override { return 32; }
    qint64 currentNumber() const { return m_currentNumber; }
    void setCurrentNumber(qint64 number);
    std::optional<qint64> savedValue() const { return m_savedValue; }
    std::function<void(qint64)> changeAction;

    CustomizationSlider *slider() const { return m_slider; }
    EditorFieldTextField *field() const { return m_field; }
    void resetToDefault();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    EditorIconButton *m_reset;
    CustomizationSlider *m_slider;
    EditorFieldTextField *m_field;
    qint64 m_currentNumber = 0;
    std::optional<qint64> m_savedValue;
};

// Colour row: title and hide button above a box holding the swatch (opens the
// shared colour panel), the opacity slider and the opacity field in percent.
class QuorletCustomizationColorView : public QWidget, public QuorletCustomizationElementView
{
    Q_OBJECT
public:
    QuorletCustomizationColorView(const QColor &color, const QString &title, std::function<void(const QColor &)> changeAction,
                                  QWidget *parent = nullptr);
    ~QuorletCustomizationColorView() override;
    using QWidget::update;
    void update(const QVariant &value) override;
    int rowHeight() const override { return 60; }
    QColor currentColor() const { return m_currentColor; }
    void setCurrentColor(const QColor &color);
    std::optional<double> lastOpacity() const { return m_lastOpacity; }
    std::function<void(const QColor &)> changeAction;

    CustomizationSlider *slider() const { return m_slider; }
    EditorFieldTextField *field() const { return m_field; }
    EditorIconButton *hideButton() const { return m_hide; }
    QAbstractButton *colorButton() const { return m_colorButton; }

    void openColorPicker();
    void colorDidChange(const QColor &picked);
    void changeOpacity(double alpha);
    void didChangeText();
    void forceOpacity();

    // The one colour panel of the process (no alpha, reports continuously to
    // the last row that opened it).
    static QColorDialog *sharedColorPanel();
    static QuorletCustomizationColorView *colorPanelTarget();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QLabel *m_title;
    QWidget *m_background;
    QAbstractButton *m_colorButton;
    CustomizationSlider *m_slider;
    EditorFieldTextField *m_field;
    EditorIconButton *m_hide;
    QColor m_currentColor;
    std::optional<double> m_lastOpacity;
};

// Font row: a wide button with the family (opens the font list) above a
// pop-up of the family's styles.
class QuorletCustomizationFontView : public QWidget, public QuorletCustomizationElementView
{
    Q_OBJECT
public:
    QuorletCustomizationFontView(const QFont &font, std::function<void(const QFont &)> didSelectNewFont,
                                 QWidget *parent = nullptr);
    using QWidget::update;
    void update(const QVariant &value) override;
    int rowHeight() const override { return 72; }
    QFont currentFont() const { return m_currentFont; }
    std::function<void(const QFont &)> didSelectNewFont;

    QPushButton *familyPicker() const { return m_familyPicker; }
    QComboBox *stylePickerButton() const { return m_stylePicker; }
    void didSelectFamily();
    // The list handed over a font of another family.
    void familyPicked(const QFont &picked);
    void didSelectStyle(int index);
    // The family name a font shows (empty when it has none).
    static QString familyName(const QFont &font);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QFont m_currentFont;
    QPushButton *m_familyPicker;
    QComboBox *m_stylePicker;
    bool m_refreshing = false;
};
