/*
 * Builds the editing rows of the customisation panels: a whole number, an opacity, a colour and a
 * font, on top of a hand-painted slider and an image button. Input runs one way: a drag, click or
 * typed value is first stored in the row and mirrored to its child controls, then handed to the
 * owner's callback. Values from outside enter through update(), which checks the variant's type,
 * refreshes the controls and makes no callback itself. Colour rows share one colour dialog and one
 * pointer to the row it currently serves, so opening the dialog from another row redirects it.
 */
#include "customization/CustomizationRows.h"

#include "appearance/FontList.h"
#include "appearance/FontResolver.h"
#include "customization/CustomizationEvents.h"
#include "customization/EditorFontListView.h"
#include "platform/NotificationCenter.h"
#include "uikit/ColorHex.h"
#include "uikit/DarkControls.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// Converts a frame measured from the parent's bottom edge, y upwards, into Qt's top-left
// coordinates. With a parent 60 high, y 0 and height 32 give a top of 60 - 0 - 32 = 28. Negative
// sizes become 0, so a row narrower than its fixed margins yields empty frames, and toAlignedRect
// grows fractional edges outwards to whole pixels.
QRect flippedFrame(double x, double y, double w, double h, double parentHeight)
{
    return QRectF(x, parentHeight - y - h, std::max(0.0, w), std::max(0.0, h)).toAlignedRect();
}

namespace {

// Falls back to the system font in the given weight when the resolver has no face of that name, so
// callers always get a usable font.
QFont editorFont(const QString &name, double size, QFont::Weight fallbackWeight)
{
    if (const auto f = FontResolver::fontForName(name, size))
        return *f;
    return QRLFont::systemFont(size, fallbackWeight);
}

QLabel *makeTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(editorFont(QStringLiteral("SFProDisplay-Semibold"), 12, QFont::DemiBold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 220));
    label->setPalette(p);
    // The rows read the label's height to centre it, so it needs its natural size here; they call
    // adjustSize again on each resize.
    label->adjustSize();
    return label;
}

// A plain view with a rounded fill (the boxes of the rows).
class RoundedBox : public QWidget
{
public:
    RoundedBox(const QColor &color, double radius, QWidget *parent)
        : QWidget(parent), m_color(color), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_color;
    double m_radius;
};

// The sample text is a placeholder that the row's constructor overwrites when it sets the first
// value. The fixed height is taken from the font just set, so the font has to come first; the
// rows' resize code then centres the field by that height.
void setupField(EditorFieldTextField *field, EditorFieldTextField::EditorFormat format, const QString &sample)
{
    field->setFormat(format);
    field->setFont(editorFont(QStringLiteral("SFProDisplay-Medium"), 14, QFont::Medium));
    field->setAlignment(Qt::AlignCenter);
    field->setText(sample);
    field->setFixedHeight(QFontMetrics(field->font()).height() + 4);
}

// The row that receives colours from the shared dialog, or null. The pointer is a QPointer, so a
// destroyed row cannot be left behind in it.
QPointer<QuorletCustomizationColorView> &colorPanelTargetRef()
{
    static QPointer<QuorletCustomizationColorView> target;
    return target;
}

} // namespace

// ---------------------------------------------------------------- slider

namespace CustomizationSliderCell {
// Paints the grey track and, over it, the blue part up to the value. The fill starts 4 left of the
// track and is measured on the slider's full width, so its end stays under the knob: for a slider
// 116 wide at 0.5 it runs from 4 to 4 + 108 * 0.5 = 58, the knob's centre. At 0 and 1 the two
// differ by 4, less than the knob's radius of 8.
void drawBar(QPainter &painter, const QRectF &r, double fraction, double sliderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(142, 142, 147));
    painter.drawRoundedRect(QRectF(r.x() + 4, r.y(), r.width() - 8, 2), 1, 1);
    painter.setBrush(QColor::fromRgbF(0, 0.5138826f, 0.9809073f, 1));
    const double f = std::clamp(fraction, 0.0, 1.0);
    painter.drawRoundedRect(QRectF(r.x(), r.y(), std::max(0.0, (sliderWidth - 8) * f), 2), 1, 1);
    painter.restore();
}

// Centres a circle 16 across in the given rectangle, whatever that rectangle's size.
void drawKnob(QPainter &painter, const QRectF &k)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(k.x() + (k.width() - 16) * 0.5, k.y() + (k.height() - 16) * 0.5, 16, 16));
    painter.restore();
}
} // namespace CustomizationSliderCell

CustomizationSlider::CustomizationSlider(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CustomizationSlider::setRange(double minimum, double maximum)
{
    m_min = minimum;
    // The maximum is raised to the minimum if the bounds come reversed, because std::clamp needs
    // ordered bounds. The value held so far is then clamped into the new range.
    m_max = std::max(minimum, maximum);
    setValue(m_value);
}

// Changes the value without emitting valueMoved, so the rows can write back to the slider from
// inside their own valueMoved handlers without a loop.
void CustomizationSlider::setValue(double value)
{
    // NaN would pass through std::clamp unchanged and spoil the paint arithmetic, so values that
    // are not finite are dropped and the old one stays.
    if (!std::isfinite(value))
        return;
    const double v = std::clamp(value, m_min, m_max);
    if (v == m_value)
        return;
    m_value = v;
    QWidget::update();
}

void CustomizationSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double span = m_max - m_min;
    // An empty range, minimum equal to maximum, puts the knob at the left end instead of dividing
    // by zero.
    const double f = span > 0 ? (m_value - m_min) / span : 0;
    const double cy = height() * 0.5;
    CustomizationSliderCell::drawBar(p, QRectF(4, cy - 1, width() - 8, 2), f, width());
    const double travel = std::max(0.0, width() - 16.0);
    CustomizationSliderCell::drawKnob(p, QRectF(travel * f, cy - 8, 16, 16));
}

// The inverse of the knob placement in paintEvent: the knob's centre runs from 8 to width - 8, so
// 8 is subtracted before dividing by the travel. In a slider 116 wide with range 0 to 100, x = 58
// gives (58 - 8) / 100 = 0.5 and the value 50. Travel is at least 1 here to keep the division
// valid in a very narrow slider, and positions beyond the ends stick to the limits.
void CustomizationSlider::moveTo(double x)
{
    const double travel = std::max(1.0, width() - 16.0);
    const double f = std::clamp((x - 8) / travel, 0.0, 1.0);
    const double old = m_value;
    setValue(m_min + f * (m_max - m_min));
    // The comparison comes after clamping, so dragging on past an end of the range reports nothing
    // more.
    if (m_value != old)
        Q_EMIT valueMoved(m_value);
}

void CustomizationSlider::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    moveTo(event->position().x());
}

void CustomizationSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        moveTo(event->position().x());
}

void CustomizationSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The last position is applied before released is emitted, so a listener that finishes its
    // work on release has already been given the final value.
    moveTo(event->position().x());
    m_dragging = false;
    Q_EMIT released();
}

// ---------------------------------------------------------------- icon button

EditorIconButton::EditorIconButton(const QString &imageName, QWidget *parent)
    : QAbstractButton(parent), m_imageName(imageName)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void EditorIconButton::setImageName(const QString &name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    QWidget::update();
}

void EditorIconButton::setRotation(double degrees)
{
    m_rotation = degrees;
    QWidget::update();
}

void EditorIconButton::paintEvent(QPaintEvent *)
{
    // An empty or unknown image name leaves the button blank, but it still takes clicks.
    if (m_imageName.isEmpty() || !QRLImage::hasNamed(m_imageName))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    // The image is requested at the button's size and the screen's pixel ratio, so it stays sharp
    // on high-density displays.
    const QImage image = QRLImage::named(m_imageName, size(), false, dpr);
    if (m_rotation != 0) {
        // Moving the origin to the centre and back makes the image turn around its middle rather
        // than its top-left corner.
        p.translate(width() * 0.5, height() * 0.5);
        p.rotate(m_rotation);
        p.translate(-width() * 0.5, -height() * 0.5);
    }
    if (isDown())
        p.setOpacity(0.6);
    p.drawImage(QRectF(rect()), image);
}

// ---------------------------------------------------------------- integer row

QuorletCustomizationIntView::QuorletCustomizationIntView(qint64 number, int minimum, int maximum, const QString &title,
                                                         std::function<void(qint64)> action, QWidget *parent)
    : QWidget(parent)
    , changeAction(std::move(action))
    , m_currentNumber(number)
{
    m_title = makeTitle(title.isEmpty() ? qrlLocalized(QStringLiteral("Number")) : title, this);
    m_background = new RoundedBox(colorWithHexValue(0x343434), 8, this);
    m_reset = new EditorIconButton(QStringLiteral("CornerRadius"), m_background);
    m_slider = new CustomizationSlider(m_background);
    m_slider->setRange(minimum, maximum);
    m_field = new EditorFieldTextField(m_background);
    setupField(m_field, EditorFieldTextField::EditorFormat::int_, QStringLiteral("00"));
    connect(m_reset, &QAbstractButton::clicked, this, [this] { resetIntValue(); });
    // The slider delivers fractions and the row keeps whole numbers: 12.7 is cut to 12, and
    // setCurrentNumber moves the slider back to 12. Another mouse event at the same spot therefore
    // counts as a move again, so changeAction can be called several times with the same number.
    connect(m_slider, &CustomizationSlider::valueMoved, this, [this](double v) {
        setCurrentNumber(static_cast<qint64>(std::trunc(v)));
        if (changeAction)
            changeAction(m_currentNumber);
    });
    connect(m_field, &EditorFieldTextField::committed, this, [this] {
        setCurrentNumber(m_field->editorValue());
        if (changeAction)
            changeAction(m_currentNumber);
    });
    setFixedHeight(rowHeight());
    // Has to follow the creation of the slider and the field, since it writes to both.
    setCurrentNumber(number);
}

// The single place that keeps number, slider and field in step; calling changeAction is left to
// the callers. The number is stored as given while the slider clamps its own copy: with a range of
// 0 to 40 and a number of 60, the knob rests at the right end and the row still holds 60.
void QuorletCustomizationIntView::setCurrentNumber(qint64 number)
{
    m_currentNumber = number;
    m_slider->setValue(static_cast<double>(number));
    m_field->setEditorValue(number);
}

void QuorletCustomizationIntView::update(const QVariant &value)
{
    // Values of other types are ignored rather than converted, so a double or a string leaves the
    // row as it is.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        setCurrentNumber(value.toLongLong());
}

// The button toggles between the default and the number held before it. At 20, the first click
// remembers 20 and asks the owner for the default; the second puts 20 back, reports it and forgets
// it. Edits in between do not touch the remembered number, so dragging to 35 after the first click
// still leads back to 20.
void QuorletCustomizationIntView::resetIntValue()
{
    if (!m_savedValue) {
        // Remembered before changeToDefault runs, since that callback may update this row and
        // replace m_currentNumber.
        m_savedValue = m_currentNumber;
        if (changeToDefault)
            changeToDefault();
        return;
    }
    const qint64 s = *m_savedValue;
    setCurrentNumber(s);
    m_savedValue.reset();
    if (changeAction)
        changeAction(s);
}

void QuorletCustomizationIntView::resizeEvent(QResizeEvent *)
{
    // The box takes the lower 32 of the row, and the title is centred in a band 24 high that
    // starts 36 above the row's bottom. Reset button, field and slider are children of the box, so
    // their frames are flipped against 32, not H. At a width of 300 the slider spans 36 to 244 and
    // the field 252 to 292.
    const double W = width(), H = height();
    m_background->setGeometry(flippedFrame(0, 0, W, 32, H));
    m_title->adjustSize();
    m_title->setGeometry(flippedFrame(0, (24 - m_title->height()) * 0.5 + 36, m_title->width(), m_title->height(), H));
    m_reset->setGeometry(flippedFrame(4, 4, 24, 24, 32));
    m_field->setGeometry(flippedFrame(W - 48, (32 - m_field->height()) * 0.5, 40, m_field->height(), 32));
    m_slider->setGeometry(flippedFrame(36, -2, W - 36 - 56, 32, 32));
}

// ---------------------------------------------------------------- opacity row

QuorletCustomizationOpacityView::QuorletCustomizationOpacityView(qint64 number, int minimum, int maximum,
                                                                 std::function<void(qint64)> action, QWidget *parent)
    : QWidget(parent)
    , changeAction(std::move(action))
    , m_currentNumber(number)
{
    m_reset = new EditorIconButton(QStringLiteral("customization_opacity"), this);
    m_slider = new CustomizationSlider(this);
    m_slider->setRange(minimum, maximum);
    m_field = new EditorFieldTextField(this);
    setupField(m_field, EditorFieldTextField::EditorFormat::percentage, QStringLiteral("100%"));
    // A typed 0 would make the widget invisible with no way to see it again:
    // the field keeps the slider's minimum.
    m_field->setMinimumValue(minimum);
    connect(m_reset, &QAbstractButton::clicked, this, [this] { resetToDefault(); });
    connect(m_slider, &CustomizationSlider::valueMoved, this, [this](double v) {
        setCurrentNumber(static_cast<qint64>(std::trunc(v)));
        if (changeAction)
            changeAction(m_currentNumber);
    });
    connect(m_field, &EditorFieldTextField::committed, this, [this] {
        setCurrentNumber(m_field->editorValue());
        if (changeAction)
            changeAction(m_currentNumber);
    });
    setFixedHeight(rowHeight());
    setCurrentNumber(number);
}

void QuorletCustomizationOpacityView::setCurrentNumber(qint64 number)
{
    m_currentNumber = number;
    m_slider->setValue(static_cast<double>(number));
    m_field->setEditorValue(number);
}

void QuorletCustomizationOpacityView::update(const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        setCurrentNumber(value.toLongLong());
}

// The same two-click toggle as the integer row's, except that the owner is told before the row
// shows the old number. Setting the number after the callback leaves the row on the remembered
// value even if the callback refreshed it with another.
void QuorletCustomizationOpacityView::resetToDefault()
{
    if (!m_savedValue) {
        m_savedValue = m_currentNumber;
        if (changeToDefault)
            changeToDefault();
        return;
    }
    const qint64 s = *m_savedValue;
    if (changeAction)
        changeAction(s);
    setCurrentNumber(s);
    m_savedValue.reset();
}

void QuorletCustomizationOpacityView::resizeEvent(QResizeEvent *)
{
    // This row has no box: the controls are children of the row itself, so their frames are
    // flipped against its full height.
    const double W = width(), H = height();
    m_reset->setGeometry(flippedFrame(12, 0, 24, 24, H));
    m_field->setGeometry(flippedFrame(W - 52, (28 - m_field->height()) * 0.5, 44, m_field->height(), H));
    m_slider->setGeometry(flippedFrame(40, -6, W - 44 - 52, 32, H));
}

// ---------------------------------------------------------------- colour row

namespace {
// The swatch: a 14-point rounded square of the opaque colour.
class ColorButton : public QAbstractButton
{
public:
    explicit ColorButton(QWidget *parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }
    void setColor(const QColor &c)
    {
        if (c == m_color)
            return;
        m_color = c;
        QWidget::update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(m_color);
        // Leaves a margin of 5 on each side in the 24 by 24 button the colour row lays out, so the
        // clickable area is larger than the visible square.
        p.drawRoundedRect(QRectF(5, 5, 14, 14), 4, 4);
    }

private:
    QColor m_color = QColor(255, 165, 0);
};
} // namespace

QuorletCustomizationColorView::QuorletCustomizationColorView(const QColor &color, const QString &title,
                                                             std::function<void(const QColor &)> action, QWidget *parent)
    : QWidget(parent)
    , changeAction(std::move(action))
    , m_currentColor(color)
{
    m_title = makeTitle(title.isEmpty() ? qrlLocalized(QStringLiteral("Color")) : title, this);
    m_background = new RoundedBox(colorWithHexValue(0x343434), 8, this);
    m_colorButton = new ColorButton(m_background);
    m_slider = new CustomizationSlider(m_background);
    // The slider works on alpha from 0 to 1, whereas the field shows whole percent; refresh and
    // didChangeText convert between them.
    m_slider->setRange(0, 1);
    m_field = new EditorFieldTextField(m_background);
    setupField(m_field, EditorFieldTextField::EditorFormat::percentage, QStringLiteral("000%"));
    m_hide = new EditorIconButton(QStringLiteral("customization_opacity"), this);
    connect(m_colorButton, &QAbstractButton::clicked, this, [this] { openColorPicker(); });
    connect(m_slider, &CustomizationSlider::valueMoved, this, [this](double v) { changeOpacity(v); });
    connect(m_field, &EditorFieldTextField::committed, this, [this] { didChangeText(); });
    connect(m_hide, &QAbstractButton::clicked, this, [this] { forceOpacity(); });
    setFixedHeight(rowHeight());
    refresh();
}

QuorletCustomizationColorView::~QuorletCustomizationColorView()
{
    // Another row may have taken over the dialog since, so the target is cleared only if it is
    // still this row. Doing it here stops the dialog from reaching this row while the rest of it
    // is being destroyed.
    if (colorPanelTargetRef() == this)
        colorPanelTargetRef() = nullptr;
}

void QuorletCustomizationColorView::setCurrentColor(const QColor &color)
{
    m_currentColor = color;
    refresh();
}

void QuorletCustomizationColorView::refresh()
{
    QColor opaque = m_currentColor;
    opaque.setAlphaF(1);
    static_cast<ColorButton *>(m_colorButton)->setColor(opaque);
    const double alpha = m_currentColor.alphaF();
    m_slider->setValue(alpha);
    m_field->setEditorValue(static_cast<qint64>(std::trunc(alpha * 100)));
    m_hide->setImageName(alpha == 0 ? QStringLiteral("customization_opacity_close") : QStringLiteral("customization_opacity"));
}

void QuorletCustomizationColorView::update(const QVariant &value)
{
    if (value.typeId() == QMetaType::QColor)
        setCurrentColor(value.value<QColor>());
}

// Created on first use and kept when closed, so reopening shows the same dialog. The QPointer
// notices if it was destroyed, and the next call then builds a new one.
QColorDialog *QuorletCustomizationColorView::sharedColorPanel()
{
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog();
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        panel->setWindowTitle(qrlLocalized(QStringLiteral("Color")));
        panel->setStyleSheet(DarkControls::styleSheet());
        // Connected once, when the dialog is made: the target is looked up at each change, so one
        // connection serves whichever row opened the dialog last. The dialog has no buttons, so
        // colours take effect as they are picked.
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [](const QColor &c) {
            if (auto *target = colorPanelTargetRef().data())
                target->colorDidChange(c);
        });
    }
    return panel;
}

QuorletCustomizationColorView *QuorletCustomizationColorView::colorPanelTarget()
{
    return colorPanelTargetRef().data();
}

void QuorletCustomizationColorView::openColorPicker()
{
    QColorDialog *panel = sharedColorPanel();
    colorPanelTargetRef() = nullptr; // setting the panel's colour reports nothing
    // The dialog is not set up to edit alpha, so it gets the opaque colour; the opacity stays with
    // this row's slider.
    QColor opaque = m_currentColor;
    opaque.setAlphaF(1);
    panel->setCurrentColor(opaque);
    colorPanelTargetRef() = this;
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void QuorletCustomizationColorView::colorDidChange(const QColor &picked)
{
    // The dialog can return a colour in another model such as HSV, and QColor's equality also
    // compares the model. Converting to RGB keeps the later comparisons in the swatch and in
    // didChangeText meaningful.
    QColor c = picked.toRgb();
    // Picking a colour keeps the opacity: choosing red while the slider stands at 0.4 gives red at
    // 0.4.
    c.setAlphaF(m_slider->value());
    setCurrentColor(c);
    if (changeAction)
        changeAction(m_currentColor);
}

void QuorletCustomizationColorView::changeOpacity(double alpha)
{
    QColor c = m_currentColor;
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    setCurrentColor(c);
    if (changeAction)
        changeAction(m_currentColor);
}

void QuorletCustomizationColorView::didChangeText()
{
    QColor c = m_currentColor;
    c.setAlphaF(std::clamp(m_field->editorValue() / 100.0, 0.0, 1.0));
    // Committing a percentage that yields the same colour is not reported, so leaving the field at
    // an unchanged value need not count as an edit.
    if (c == m_currentColor)
        return;
    setCurrentColor(c);
    if (changeAction)
        changeAction(m_currentColor);
}

// Hides the colour by setting its alpha to 0, or brings it back. From 0.4, the first click stores
// 0.4 and sets 0; the second restores 0.4 and resets the memory to 0. If the opacity is then
// dragged to 0 by hand, nothing above 0 is remembered and the next click gives 1.
void QuorletCustomizationColorView::forceOpacity()
{
    const double a = m_currentColor.alphaF();
    QColor c = m_currentColor;
    if (a != 0) {
        m_lastOpacity = a;
        c.setAlphaF(0);
    } else {
        // Nothing remembered, or a 0 remembered after one hide-and-show:
        // the colour comes back opaque, so the button always shows it again.
        const double restore = (m_lastOpacity && *m_lastOpacity > 0) ? *m_lastOpacity : 1.0;
        c.setAlphaF(restore);
        m_lastOpacity = 0.0;
    }
    setCurrentColor(c);
    if (changeAction)
        changeAction(m_currentColor);
}

void QuorletCustomizationColorView::resizeEvent(QResizeEvent *)
{
    const double W = width(), H = height();
    m_background->setGeometry(flippedFrame(0, 0, W, 32, H));
    m_title->adjustSize();
    m_title->setGeometry(flippedFrame(0, (24 - m_title->height()) * 0.5 + 36, m_title->width(), m_title->height(), H));
    m_colorButton->setGeometry(flippedFrame(8, 4, 24, 24, 32));
    m_field->setGeometry(flippedFrame(W - 52, (32 - m_field->height()) * 0.5, 44, m_field->height(), 32));
    m_slider->setGeometry(flippedFrame(36, -2, W - 40 - 56, 32, 32));
    // The hide button belongs to the row, not the box: it sits at the right end of the title's
    // band, hence the flip against H.
    m_hide->setGeometry(flippedFrame(W - 24, 32 + 4, 24, 24, H));
}

// ---------------------------------------------------------------- font row

namespace {

// The style pop-up of the font row. A family with one style offers nothing to
// choose: its list would open exactly over the button, look like nothing
// happened and take the user's next click (anywhere) to close again.
class FontStylePopUpButton : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        if (count() > 1)
            QComboBox::showPopup();
    }
};

} // namespace

QuorletCustomizationFontView::QuorletCustomizationFontView(const QFont &font, std::function<void(const QFont &)> select,
                                                           QWidget *parent)
    : QWidget(parent)
    , didSelectNewFont(std::move(select))
    , m_currentFont(font)
{
    const QString style = QStringLiteral(
        "background-color: #343434; color: white; border: none; border-radius: 8px; text-align: left; padding-left: 8px;");
    m_familyPicker = new QPushButton(this);
    m_familyPicker->setFont(editorFont(QStringLiteral("SFProText-Medium"), 14, QFont::Medium));
    m_familyPicker->setStyleSheet(style);
    m_familyPicker->setCursor(Qt::PointingHandCursor);
    m_familyPicker->setFocusPolicy(Qt::NoFocus);
    m_stylePicker = new FontStylePopUpButton(this);
    m_stylePicker->setFont(editorFont(QStringLiteral("SFProText-Medium"), 14, QFont::Medium));
    m_stylePicker->setStyleSheet(QStringLiteral(
        "QComboBox { background-color: #343434; color: white; border: none; border-radius: 8px; padding-left: 8px; }"
        "QComboBox::drop-down { border: none; width: 24px; }"
        "QComboBox QAbstractItemView { background-color: #343434; color: white; selection-background-color: #0083FA; }"));
    m_stylePicker->setFocusPolicy(Qt::NoFocus);
    connect(m_familyPicker, &QPushButton::clicked, this, [this] { didSelectFamily(); });
    // activated fires for choices made by the user and not for setCurrentIndex, so rebuilding the
    // list in refresh does not pass for a selection.
    connect(m_stylePicker, qOverload<int>(&QComboBox::activated), this, [this](int i) { didSelectStyle(i); });
    setFixedHeight(rowHeight());
    refresh();
}

QString QuorletCustomizationFontView::familyName(const QFont &font)
{
    // The offered family the face belongs to (looks name faces by their
    // PostScript name, and a stand-in may draw them), else the font's own.
    const QString name = FontResolver::postScriptName(font);
    const FontList &list = FontList::shared();
    for (const QString &family : list.familyList())
        for (const FontList::FontListInfo &info : list.fonts(family))
            if (info.fontName.compare(name, Qt::CaseInsensitive) == 0)
                return family;
    // A face the list has no member for ("SFProDisplay-Heavy", "SF Pro
    // Display Heavy"): the longest offered family its name starts with.
    const QString compact = FontResolver::compactName(name);
    QString best;
    for (const QString &family : list.familyList()) {
        const QString f = FontResolver::compactName(family);
        // The longest match wins, so a family whose name merely begins another family's name does
        // not claim that family's faces. Requiring a longer name than the best so far also rules
        // out families whose compact name is empty.
        if (f.size() > FontResolver::compactName(best).size() && compact.startsWith(f, Qt::CaseInsensitive))
            best = family;
    }
    return best.isEmpty() ? font.family() : best;
}

// Rebuilds both pickers from m_currentFont. m_refreshing is set for the whole rebuild, and
// didSelectStyle returns at once while it is on.
void QuorletCustomizationFontView::refresh()
{
    m_refreshing = true;
    const QString family = familyName(m_currentFont);
    m_familyPicker->setText(family);
    m_stylePicker->clear();
    for (const FontList::FontListInfo &info : FontList::shared().styles(family))
        m_stylePicker->addItem(info.type);
    const QString styleName = FontList::shared().styleName(m_currentFont).value_or(QString());
    int index = m_stylePicker->findText(styleName);
    if (index < 0) {
        // A face outside the family's list still shows its style.
        QString shown = styleName;
        if (shown.isEmpty()) {
            // The rest of the face's name after its family ("Heavy").
            const QString compact = FontResolver::compactName(FontResolver::postScriptName(m_currentFont));
            // If the compact name is "SFProDisplay-Heavy" and the family's is "SFProDisplay",
            // dropping its 12 characters leaves "-Heavy", and the dash is removed next.
            shown = compact.mid(FontResolver::compactName(family).size());
            if (shown.startsWith(QLatin1Char('-')))
                shown.remove(0, 1);
        }
        if (!shown.isEmpty()) {
            // The extra entry goes on top and is selected. It also counts towards the pop-up's
            // size, so a family with one listed style now has two entries and its list opens.
            m_stylePicker->insertItem(0, shown);
            index = 0;
        }
    }
    if (index >= 0)
        m_stylePicker->setCurrentIndex(index);
    m_refreshing = false;
}

void QuorletCustomizationFontView::update(const QVariant &value)
{
    if (value.typeId() != QMetaType::QFont)
        return;
    m_currentFont = value.value<QFont>();
    refresh();
}

void QuorletCustomizationFontView::didSelectFamily()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(CustomizationNames::didSelectFontViewChangeState), nullptr,
                {{QString::fromLatin1(CustomizationNames::selectFontViewState), false}});
    center.post(QString::fromLatin1(CustomizationNames::didDeselectEditorTextField));
    // The list answers later, when this row may already have been deleted by a panel rebuild; the
    // guarded pointer turns the answer into nothing in that case.
    QPointer<QuorletCustomizationFontView> self(this);
    EditorFontListView::show(m_familyPicker, familyName(m_currentFont), [self](const QFont &picked) {
        if (self)
            self->familyPicked(picked);
    });
}

// Only the family of the picked font is used; the style is carried over from the current font, so
// with "Bold" set the new family is asked for "Bold". If the list returns no font, the row keeps
// what it had and reports nothing.
void QuorletCustomizationFontView::familyPicked(const QFont &picked)
{
    const QString family = familyName(picked);
    if (family.isEmpty())
        return;
    const QString style = FontList::shared().styleName(m_currentFont).value_or(QString());
    const std::optional<QFont> font = FontList::shared().font(family, style);
    if (!font)
        return;
    m_currentFont = *font;
    refresh();
    if (didSelectNewFont)
        didSelectNewFont(m_currentFont);
}

void QuorletCustomizationFontView::didSelectStyle(int index)
{
    if (m_refreshing)
        return;
    // No "font list open" state here: nothing would end it, and the column
    // would stay unscrollable with hover reports off.
    if (index < 0)
        return;
    // The style's text is read before refresh clears the list. If the font list has no face for
    // it, as can happen with the extra entry refresh adds, the current font stays.
    const std::optional<QFont> font = FontList::shared().font(familyName(m_currentFont), m_stylePicker->itemText(index));
    if (!font)
        return;
    m_currentFont = *font;
    refresh();
    if (didSelectNewFont)
        didSelectNewFont(m_currentFont);
}

void QuorletCustomizationFontView::resizeEvent(QResizeEvent *)
{
    const double W = width(), H = height();
    // The two pickers are stacked with a gap of 8: the style one at the bottom and the family one
    // starting 40 above the row's lower edge.
    m_familyPicker->setGeometry(flippedFrame(0, 40, W, 32, H));
    m_stylePicker->setGeometry(flippedFrame(0, 0, W, 32, H));
}
