/*
 * Implements a sliding switch, a control with a list of titles, a two-part control and a
 * light/dark button. A press stores the new state and updates the look before the signal goes out,
 * so a handler reads the new value. The first two move a child view through the shared animate
 * helper, and a resize puts that view straight at its end position. The other two repaint from
 * their state.
 */
#include "uikit/Switches.h"

#include "uikit/ColorHex.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"

#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <cmath>

namespace {

constexpr int kAnimationMs = 300;

QColor accentColor(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Highlight);
}

// Restarts `group` with one animation per (target, property, end value).
// Finished animations are deleted with the group's contents, so nothing keeps
// running once the slide is over.
void animate(QParallelAnimationGroup *group, QObject *owner,
             std::initializer_list<std::tuple<QObject *, const char *, QVariant>> moves)
{
    // clear() deletes the animations of the last run, so a call made during a slide leaves no old
    // one writing to the same property.
    group->stop();
    group->clear();
    for (const auto &[target, property, end] : moves) {
        auto *a = new QPropertyAnimation(target, property, owner);
        a->setDuration(kAnimationMs);
        // Without a start value the animation begins at the property's current value, so a switch
        // pressed halfway through a slide turns back from where its knob is.
        a->setEndValue(end);
        group->addAnimation(a);
    }
    group->start();
}

QFont semibold(double size)
{
    return QRLFont::systemFont(size, QFont::DemiBold);
}

} // namespace

// --- QRSwitch ----------------------------------------------------------------

QRSwitch::QRSwitch(QWidget *parent) : QRLView(parent), m_animation(new QParallelAnimationGroup(this))
{
    setCornerRadius(11);
    setBackgroundColor(colorWithHexValue(0x007AFF));
    setBorderColor(QColor(255, 255, 255, 51));
    setBorderWidth(1);
    auto *knob = new QRLView(this);
    knob->setGeometry(1, 1, 20, 20);
    knob->setBackgroundColor(Qt::white);
    knob->setCornerRadius(10);
    m_circleView = knob;
    setCursor(Qt::PointingHandCursor);
    updateState(false);
}

QColor QRSwitch::stateColor() const
{
    return m_isOn ? accentColor(this) : QColor(0, 0, 0, 13);
}

QRectF QRSwitch::knobTarget() const
{
    const double w = m_circleView ? m_circleView->width() : 20;
    // One point stays free at the edge: at width 40 the 20-point knob sits at x 1 when off and at
    // 19 when on.
    return QRectF(m_isOn ? width() - 1 - w : 1, 1, w, w);
}

void QRSwitch::setIsOn(bool on, bool animated)
{
    // No signal here: activated() comes from mousePressEvent, so code can set the switch without
    // calling its handlers.
    m_isOn = on;
    updateState(animated);
}

void QRSwitch::updateState(bool animated)
{
    if (!m_circleView)
        return;
    const QRect target = knobTarget().toRect();
    if (animated) {
        animate(m_animation, this,
                {{m_circleView.data(), "geometry", target}, {this, "backgroundColor", stateColor()}});
    } else {
        // A slide still running would write over the frame and colour set below.
        m_animation->stop();
        m_circleView->setGeometry(target);
        setBackgroundColor(stateColor());
    }
}

void QRSwitch::mousePressEvent(QMouseEvent *event)
{
    QRLView::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Taken here: in a movable window the press must not move the window.
    event->accept();
    setIsOn(!m_isOn, true);
    Q_EMIT activated();
}

void QRSwitch::resizeEvent(QResizeEvent *event)
{
    QRLView::resizeEvent(event);
    // The knob's "on" position depends on the width. A running slide is cut short because its end
    // point was worked out for the old size.
    updateState(false);
}

void QRSwitch::changeEvent(QEvent *event)
{
    QRLView::changeEvent(event);
    // The background holds a copy of the accent colour, so a palette change has to write it again.
    // During a slide the animation is writing that colour, so it is left alone.
    if (event->type() == QEvent::PaletteChange && m_animation->state() != QAbstractAnimation::Running)
        setBackgroundColor(stateColor());
}

// --- QRSegmentControll -------------------------------------------------------

QRSegmentControll::QRSegmentControll(QWidget *parent)
    : QRLView(parent), m_animation(new QParallelAnimationGroup(this))
{
    setCornerRadius(8);
    setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.105f));
    // Created before the labels, so it lies below them in the stacking order. The frame is
    // provisional until updateSelectedSegment sets it.
    auto *active = new QRLView(this);
    active->setGeometry(0, 0, 100, 100);
    active->setCornerRadius(8);
    active->setBackgroundColor(colorWithHexValue(0xFFB800));
    m_activeView = active;
}

double QRSegmentControll::segmentWidth() const
{
    // A width of 300 with three titles gives 100 each. The 0 for no titles is what mousePressEvent
    // tests before it divides.
    return m_titles.isEmpty() ? 0.0 : double(width()) / m_titles.size();
}

QSize QRSegmentControll::sizeHint() const
{
    int widest = 0;
    for (const QRLLabel *label : m_labels)
        widest = std::max(widest, label->sizeHint().width());
    // Segments are equally wide, so the widest title decides: titles 30, 40 and 50 wide need 3 *
    // (50 + 2 * kTitleMargin).
    return QSize(int(m_labels.size()) * (widest + 2 * kTitleMargin), 32);
}

void QRSegmentControll::configurateWithTitles(const QStringList &titles)
{
    qDeleteAll(m_labels);
    m_labels.clear();
    m_titles = titles;
    for (const QString &title : titles) {
        auto *label = new QRLLabel(title, this);
        label->setFont(semibold(17));
        label->setAlignment(Qt::AlignCenter);
        label->setTextColor(QColor(Qt::white));
        // A child added to a parent that is already on screen stays hidden until it is shown.
        label->show();
        m_labels << label;
    }
    if (m_titles.isEmpty())
        return;
    // A shorter list can leave the old selection past the end: index 3 with two titles becomes 1.
    m_selectedSegment = std::clamp(m_selectedSegment, 0, int(m_titles.size()) - 1);
    placeLabels();
    // The first placement is not a move: no slide from the initial frame.
    updateSelectedSegment(false);
}

void QRSegmentControll::placeLabels()
{
    const double segment = segmentWidth();
    for (int i = 0; i < m_labels.size(); ++i) {
        QRLLabel *label = m_labels.at(i);
        const QSize fitted = label->sizeHint();
        // Centres the title in its segment: with segments of 100, a second title 40 wide starts at
        // 100 + 30 = 130.
        const double x = i * segment + (segment - fitted.width()) * 0.5;
        const double y = (height() - fitted.height()) * 0.5;
        label->setGeometry(QRectF(QPointF(x, y), QSizeF(fitted)).toRect());
    }
}

void QRSegmentControll::setSelectedSegment(int index)
{
    // No titles: nothing to select; otherwise an index past either end would
    // put the highlight outside the control.
    m_selectedSegment = m_titles.isEmpty() ? 0 : std::clamp(index, 0, int(m_titles.size()) - 1);
    updateSelectedSegment(true);
}

void QRSegmentControll::updateSelectedSegment(bool animated)
{
    if (!m_activeView || m_titles.isEmpty())
        return;
    const double segment = segmentWidth();
    const QRect target = QRectF(segment * m_selectedSegment, 0, segment, height()).toRect();
    if (animated) {
        animate(m_animation, this, {{m_activeView.data(), "geometry", target}});
    } else {
        m_animation->stop();
        m_activeView->setGeometry(target);
    }
    // The titles change colour at once, while the highlight may still be sliding.
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setTextColor(QColor(i == m_selectedSegment ? Qt::black : Qt::white));
}

void QRSegmentControll::mousePressEvent(QMouseEvent *event)
{
    QRLView::mousePressEvent(event);
    const double segment = segmentWidth();
    // Without titles there are no segments to divide the width by.
    if (segment <= 0 || event->button() != Qt::LeftButton)
        return;
    event->accept();
    // With segments of 100, x 250 gives index 2. Pressing the segment already selected still emits
    // activated().
    setSelectedSegment(int(std::floor(event->position().x() / segment)));
    Q_EMIT activated();
}

void QRSegmentControll::resizeEvent(QResizeEvent *event)
{
    QRLView::resizeEvent(event);
    placeLabels();
    updateSelectedSegment(false);
}

// --- QRLSettingsSegment ------------------------------------------------------

QRLSettingsSegment::QRLSettingsSegment(QWidget *parent)
    : QRLView(parent), m_firstLabel(new QRLLabel(this)), m_secondLabel(new QRLLabel(this))
{
    setCornerRadius(6);
    setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.1f));
    for (QRLLabel *label : {m_firstLabel, m_secondLabel}) {
        label->setFont(semibold(12));
        label->setAlignment(Qt::AlignCenter);
    }
    // The members already hold the starting keys; passing them through the setters puts the
    // localized text on the labels.
    setFirstTitle(m_firstTitle);
    setSecondTitle(m_secondTitle);
}

void QRLSettingsSegment::setFirstTitle(const QString &key)
{
    m_firstTitle = key;
    m_firstLabel->setText(qrlLocalized(key));
    placeLabels();
}

void QRLSettingsSegment::setSecondTitle(const QString &key)
{
    m_secondTitle = key;
    m_secondLabel->setText(qrlLocalized(key));
    placeLabels();
}

void QRLSettingsSegment::setSelectedSegment(int index)
{
    // An index below 1 means the first part, anything else the second. Unlike in
    // QRSegmentControll, a change made by code emits activated() too, and choosing the current
    // part again emits nothing.
    const int value = index >= 1 ? 1 : 0;
    const bool changed = value != m_selectedSegment;
    m_selectedSegment = value;
    m_firstLabel->setTextColor(QColor(value == 0 ? Qt::black : Qt::white));
    m_secondLabel->setTextColor(QColor(value == 1 ? Qt::black : Qt::white));
    update();
    if (changed)
        Q_EMIT activated();
}

QRectF QRLSettingsSegment::fillRect() const
{
    return QRectF(m_selectedSegment * width() / 2.0, 0, width() / 2.0, height());
}

void QRLSettingsSegment::placeLabels()
{
    const double w = width();
    int i = 0;
    for (QRLLabel *label : {m_firstLabel, m_secondLabel}) {
        const QSize fitted = label->sizeHint();
        // The middles of the two halves: at width 200 they are 50 and 150, so labels 40 wide start
        // at 30 and 130.
        const double centre = w * (i++ == 0 ? 0.25 : 0.75);
        label->setGeometry(QRectF(centre - fitted.width() / 2.0, (height() - fitted.height()) / 2.0,
                                  fitted.width(), fitted.height())
                               .toRect());
    }
    m_firstLabel->setTextColor(QColor(m_selectedSegment == 0 ? Qt::black : Qt::white));
    m_secondLabel->setTextColor(QColor(m_selectedSegment == 1 ? Qt::black : Qt::white));
}

void QRLSettingsSegment::resizeEvent(QResizeEvent *event)
{
    QRLView::resizeEvent(event);
    placeLabels();
}

void QRLSettingsSegment::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorWithHexValue(0xFFB800));
    // The labels are child widgets and paint after their parent, so their text stays above this
    // fill.
    painter.drawRoundedRect(fillRect(), 6, 6);
}

void QRLSettingsSegment::mousePressEvent(QMouseEvent *event)
{
    QRLView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    setSelectedSegment(event->position().x() >= width() / 2.0 ? 1 : 0);
}

// --- WidgetLightSwitcher -----------------------------------------------------

WidgetLightSwitcher::WidgetLightSwitcher(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void WidgetLightSwitcher::setIsLight(bool light)
{
    if (m_isLight == light)
        return;
    m_isLight = light;
    update();
}

QString WidgetLightSwitcher::lightImageName() const
{
    // The side in use gets the "Enabled" picture: light pairs "Sun Enabled" with "Moon", dark
    // pairs "Sun" with "Moon Enabled".
    return m_isLight ? QStringLiteral("Sun Enabled") : QStringLiteral("Sun");
}

QString WidgetLightSwitcher::darkImageName() const
{
    return m_isLight ? QStringLiteral("Moon") : QStringLiteral("Moon Enabled");
}

void WidgetLightSwitcher::mousePressEvent(QMouseEvent *event)
{
    // Flipped before the base class runs, so a slot on pressed() or clicked() reads the new value.
    if (event->button() == Qt::LeftButton)
        setIsLight(!m_isLight);
    // The button's own handling sends clicked() on a release inside.
    QAbstractButton::mousePressEvent(event);
}

void WidgetLightSwitcher::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.06f));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
    const qreal dpr = p.device()->devicePixelRatioF();
    p.drawImage(lightImageFrame(), picture(lightImageName(), dpr));
    p.drawImage(darkImageFrame(), picture(darkImageName(), dpr));
}

QImage WidgetLightSwitcher::picture(const QString &name, qreal dpr)
{
    // The cache is keyed by name alone, so pictures made for another pixel ratio must go before
    // the lookup. Otherwise a picture loaded at ratio 1 would still be drawn after a move to a
    // screen of ratio 2.
    if (dpr != m_picturesRatio) {
        m_pictures.clear();
        m_picturesRatio = dpr;
    }
    auto it = m_pictures.find(name);
    if (it == m_pictures.end())
        it = m_pictures.insert(name, QRLImage::named(name, QSize(18, 18), false, dpr));
    return *it;
}
