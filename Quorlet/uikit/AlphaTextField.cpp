/*
 * Reports each alpha set on a label to a callback, and reads finished field text as a number.
 */
#include "uikit/AlphaTextField.h"

#include <QLocale>

QRLAlphaTextField::QRLAlphaTextField(QWidget *parent) : QRLLabel(parent) {}

void QRLAlphaTextField::setDidChangeAlpha(std::function<void(double)> callback)
{
    // Calling an empty std::function throws, so a no-op stands in and setAlphaValue needs no
    // check.
    m_didChangeAlpha = callback ? std::move(callback) : [](double) {};
}

void QRLAlphaTextField::setAlphaValue(double alpha)
{
    setAlpha(alpha);
    m_didChangeAlpha(this->alpha());
}

OnlyIntegerValueFormatter::OnlyIntegerValueFormatter(QObject *parent) : QValidator(parent) {}

QValidator::State OnlyIntegerValueFormatter::validate(QString &, int &) const
{
    return Acceptable;
}

std::optional<double> OnlyIntegerValueFormatter::numberFromString(const QString &text) const
{
    QString t = text.trimmed();
    if (m_isWithPercentage && t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    // With a comma-decimal locale such as German, "1.5" fails above and is read here as 1.5.
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}
