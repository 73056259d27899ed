/*
 * Draws a captioned on/off row and the small switch at its right end. The row's checked state is
 * the one that counts: setChecked runs checkStateSet, which copies it into the inner switch, and
 * that moves and repaints the knob. A left press goes through nextCheckState, so toggled() comes
 * before clicked(); setIsOn takes the same path with signals blocked. Both widgets place their
 * children by hand in relayout, rerun on resize.
 */
#include "uikit/EditingBackgroundViewSwitcher.h"

#include "uikit/ColorHex.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"
#include "uikit/QRLLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QColor offColor()
{
    return colorWithAlpha(colorWithHexValue(0x443409), 0.4);
}

QFont captionFont()
{
    // The text face of the system's design; the font substitutions map it to
    // a shipped face, and without one Qt falls back to the general font.
    QFont font(QStringLiteral("SF Pro Text"));
    font.setWeight(QFont::Medium);
    QRLFontSize::set(font, 13);
    return font;
}

} // namespace

// --- inner switch ------------------------------------------------------------

EditingBackgroundViewSwitcherControll::EditingBackgroundViewSwitcherControll(QWidget *parent)
    : QWidget(parent), m_switcherView(new QWidget(this))
{
    // The row takes every press.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_switcherView->setAttribute(Qt::WA_TransparentForMouseEvents);
    relayout();
}

void EditingBackgroundViewSwitcherControll::setIsOn(bool on)
{
    m_isOn = on;
    relayout();
    update();
}

void EditingBackgroundViewSwitcherControll::relayout()
{
    // The 10-wide knob keeps a 1-pixel gap at either end: in a 22-wide track it sits at x = 1 when
    // off and x = 22 - 11 = 11 when on.
    m_switcherView->setGeometry(m_isOn ? width() - 11 : 1, 1, 10, 10);
}

void EditingBackgroundViewSwitcherControll::resizeEvent(QResizeEvent *)
{
    relayout();
}

void EditingBackgroundViewSwitcherControll::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void EditingBackgroundViewSwitcherControll::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline sharp and inside the widget: a 22 by 12
    // control gets a 21 by 11 track.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_isOn) {
        p.setPen(Qt::NoPen);
        // The Active group keeps the highlight colour when the window loses focus.
        p.setBrush(palette().color(QPalette::Active, QPalette::Highlight));
    } else {
        p.setPen(QPen(offColor(), 1));
        p.setBrush(offColor());
    }
    p.drawRoundedRect(track, 6, 6);
    // The knob: a white disc (a plain view with corner radius 5).
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(m_switcherView->geometry()), 5, 5);
}

// --- row ---------------------------------------------------------------------

EditingBackgroundViewSwitcher::EditingBackgroundViewSwitcher(const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_label(new QRLLabel(this)), m_switcher(new EditingBackgroundViewSwitcherControll(this))
{
    // Must come before setChecked, which a button that is not checkable ignores. The inner switch
    // starts on, so the row does too.
    setCheckable(true);
    setChecked(m_switcher->isOn());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_label->setFont(captionFont());
    m_label->setTextColor(QColor(Qt::black));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTitle(title);
}

void EditingBackgroundViewSwitcher::setTitle(const QString &key)
{
    m_title = key;
    m_label->setText(qrlLocalized(key));
    setText(m_label->text());
    relayout();
}

void EditingBackgroundViewSwitcher::setIsOn(bool on)
{
    // Blocking stops toggled() but not checkStateSet, a virtual call rather than a signal, so the
    // knob still follows.
    const QSignalBlocker block(this);
    setChecked(on);
}

void EditingBackgroundViewSwitcher::checkStateSet()
{
    m_switcher->setIsOn(isChecked());
}

void EditingBackgroundViewSwitcher::nextCheckState()
{
    setChecked(!isChecked());
}

QSize EditingBackgroundViewSwitcher::sizeHint() const
{
    return QSize(54 + m_label->sizeHint().width(), 32);
}

void EditingBackgroundViewSwitcher::relayout()
{
    const int w = width();
    const int h = height();
    const QSize caption = m_label->sizeHint();
    // The caption ends where the switch begins. With a 60-wide caption sizeHint gives 114: the
    // label spans 8 to 76, the switch 76 to 98, and 16 pixels stay free on the right.
    m_switcher->setGeometry(QRectF(w - 38, (h - 12) * 0.5, 22, 12).toRect());
    m_label->setGeometry(QRectF(8, (h - caption.height()) * 0.5, std::max(0, w - 46), caption.height()).toRect());
}

void EditingBackgroundViewSwitcher::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    relayout();
}

void EditingBackgroundViewSwitcher::mousePressEvent(QMouseEvent *event)
{
    // The row flips on the press itself, wherever it lands.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt's default double-click handler calls mousePressEvent again, so a double click flips the
    // row twice and leaves it as it was.
    nextCheckState();
    Q_EMIT clicked(isChecked());
    event->accept();
}

void EditingBackgroundViewSwitcher::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void EditingBackgroundViewSwitcher::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A light base under the wash keeps the black caption readable whatever
    // the backdrop behind the row is (a dark wallpaper under a dimmed screen).
    p.setBrush(QColor(255, 255, 255, 217));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    p.setBrush(colorWithAlpha(colorWithHexValue(0x443409), 0.1));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}
