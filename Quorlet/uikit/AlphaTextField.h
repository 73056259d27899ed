#pragma once

#include "uikit/QRLLabel.h"

#include <QValidator>
#include <functional>
#include <optional>

// A label that tells its owner every time its alpha is set (also to the same
// value), so companion labels can follow it.
class QRLAlphaTextField : public QRLLabel
{
    Q_OBJECT
public:
    explicit QRLAlphaTextField(QWidget *parent = nullptr);
    std::function<void(double)> didChangeAlpha() const { return m_didChangeAlpha; }
    void setDidChangeAlpha(std::function<void(double)> callback);
    void setAlphaValue(double alpha) override;

private:
    std::function<void(double)> m_didChangeAlpha = [](double) {};
};

// A validator for number fields that lets every keystroke through while
// editing; the finished text is read as a number by the locale.
class OnlyIntegerValueFormatter : public QValidator
{
    Q_OBJECT
public:
    explicit OnlyIntegerValueFormatter(QObject *parent = nullptr);
    bool isWithPercentage() const { return m_isWithPercentage; }
    void setIsWithPercentage(bool on) { m_isWithPercentage = on; }
    State validate(QString &input, int &pos) const override;
    // The number of a finished text (a trailing percent sign allowed when
    // isWithPercentage); none when it is not a number.
    std::optional<double> numberFromString(const QString &text) const;

private:
    bool m_isWithPercentage = false;
};
