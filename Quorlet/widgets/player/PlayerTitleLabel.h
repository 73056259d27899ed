#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// One line of text from another program (a track title): drawn as plain
// text, cut with an ellipsis when it does not fit, optionally outlined.
class PlayerTitleLabel : public QWidget, public QuorletEditedLabel, public QuorletEditedBorderedLabel, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit PlayerTitleLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn (elided to the width).
    QString shownText() const;

    void set(const std::optional<QFont> &font, const std::optional<QColor> &textColor) override;
    void update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor) override;
    void setAlphaValue(double alpha) override;
    using QWidget::update;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
    QColor m_stroke;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double m_alpha = 1.0;
};
