/*
 * Turns a line edit into a number field with two states, told apart by QLineEdit's read-only flag.
 * A click makes the field editable and queues the focus change; typed text then passes through
 * filtered(), while Up and Down go through step(). Return or the deselect notification ends the
 * edit in commit(), which parses, clamps, stores and emits committed(). Losing the focus instead
 * restores the text of m_value.
 */
#include "customization/EditorFieldTextField.h"

#include "customization/CustomizationEvents.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"

#include <QKeyEvent>
#include <QStyle>
#include <QPointer>
#include <limits>

EditorFieldTextField::EditorFieldTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; padding: 0; }"
                                 "QLineEdit[readOnly=\"false\"] { background: rgba(255,255,255,20); border-radius: 4px; }"));
    setAutoFillBackground(false);
    setEditable(false);
    // textEdited fires for the user's typing but not for setText(), so putting the filtered text
    // back does not run this handler again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = filtered(text, m_format);
        if (kept != text)
            setText(kept);
    });
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(CustomizationNames::didDeselectEditorTextField), this,
        [this](const Notification &) {
            if (isEditable())
                commit();
        },
        NotificationCenter::Delivery::MainThread);
}

void EditorFieldTextField::setEditorValue(qint64 value)
{
    m_value = value;
    setText(textOf(value, m_format));
}

void EditorFieldTextField::setEditable(bool editable)
{
    setReadOnly(!editable);
    // The style sheet picks the background by the readOnly property, and Qt does not look at such
    // a selector again when the property changes, so the style is reapplied after setReadOnly().
    style()->unpolish(this);
    style()->polish(this);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(editable ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

std::optional<qint64> EditorFieldTextField::parseNumber(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('%'));
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        i = 1;
    if (i >= t.size())
        return std::nullopt;
    // toLongLong() would accept surrounding spaces, so the digits are checked here; it still
    // catches numbers that overflow 64 bits.
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

QString EditorFieldTextField::textOf(qint64 value, EditorFormat format)
{
    return format == EditorFormat::percentage ? QString::number(value) + QLatin1Char('%') : QString::number(value);
}

qint64 EditorFieldTextField::clamp(qint64 value) const
{
    const qint64 lower = m_minimum.value_or(0);
    // The upper bound is applied last and wins over a larger minimum. With a minimum of 5, a
    // percentage of 3 becomes 5 and 250 becomes 100.
    return std::min(std::max(value, lower), upperBound(m_format));
}

QString EditorFieldTextField::filtered(const QString &text, EditorFormat format)
{
    if (text.isEmpty())
        return text;
    // A whole number (before any "%" goes) stays as it is.
    if (!text.contains(QLatin1Char('%')) && parseNumber(text))
        return text;
    QString base = text;
    if (text.endsWith(QLatin1Char('%'))) {
        QString t = text;
        t.remove(QLatin1Char('%'));
        if (parseNumber(t))
            return text; // "45%" while typing
        base = t;
    }
    // In percentage format "12a" becomes "12%", and "4a%" has lost its sign above, so it comes out
    // as "4%".
    base.chop(1);
    if (format == EditorFormat::percentage)
        base += QLatin1Char('%');
    return base;
}

void EditorFieldTextField::commit()
{
    // Editing is switched off before the focus goes, because clearFocus() runs focusOutEvent(),
    // which would otherwise put the old value's text back before it is parsed.
    setEditable(false);
    if (hasFocus())
        clearFocus();
    if (const auto n = parseNumber(text()))
        setEditorValue(clamp(*n));
    else
        setText(textOf(m_value, m_format));
    Q_EMIT committed();
}

void EditorFieldTextField::step(int delta)
{
    if (const auto n = parseNumber(text())) {
        // Tested before adding, since signed overflow is undefined. The step counts from the typed
        // text, not from m_value: 250 typed in a percentage field goes to 100 on Up.
        if ((delta > 0 && *n == std::numeric_limits<qint64>::max()) ||
            (delta < 0 && *n == std::numeric_limits<qint64>::min()))
            return;
        setEditorValue(clamp(*n + delta));
    }
}

void EditorFieldTextField::mousePressEvent(QMouseEvent *event)
{
    if (!isEditable()) {
        didClick();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void EditorFieldTextField::didClick()
{
    setEditable(true);
    QPointer<EditorFieldTextField> self(this);
    MainQueue::async([self] {
        if (!self)
            return;
        self->setFocus(Qt::MouseFocusReason);
        // The sign stays out of the selection, so typing 7 over "45%" gives "7%".
        if (self->m_format == EditorFormat::percentage && self->text().endsWith(QLatin1Char('%')))
            self->setSelection(0, self->text().size() - 1);
        else
            self->selectAll();
    }, this);
}

void EditorFieldTextField::keyPressEvent(QKeyEvent *event)
{
    if (!isEditable()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        return;
    case Qt::Key_Up:
        step(+1);
        return;
    case Qt::Key_Down:
        step(-1);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void EditorFieldTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field ends editing without a commit, as the text system does;
    // the text goes back to the committed value so that it never shows a
    // number the row does not hold.
    if (isEditable()) {
        setEditable(false);
        setText(textOf(m_value, m_format));
    }
}
