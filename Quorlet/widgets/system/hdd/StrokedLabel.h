#pragma once

#include "uikit/AppearanceTargets.h"

#include <QLabel>

// A one-line label drawn with an outline around its glyphs (the bordered
// labels of memory and disk variant 7).
class StrokedLabel : public QLabel, public QuorletEditedBorderedLabel
{
    Q_OBJECT
public:
    explicit StrokedLabel(QWidget *parent = nullptr);
    using QWidget::update;
    void update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor) override;
    QColor textColor() const { return m_text; }
    QColor strokeColor() const { return m_stroke; }
    void setColors(const QColor &text, const QColor &stroke);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_text = Qt::white;
    QColor m_stroke = QColor(0, 0, 0, 102);
};
