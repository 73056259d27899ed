#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/FittedTextFields.h"
#include "widgets/common/PaintCache.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QWidget>

// A painted text field for values that change every second. It is cheaper
// than QLabel (no text layout engine, no style sheet), and:
//  - draws digits in cells of one width (tabular figures, so "18 %" and
//    "11 %" take the same space and the text does not jitter),
//  - never clips: text wider than the field is drawn with a smaller font,
//  - can draw the interface kit's outline (the bordered labels of some
//    variants; strokedTextOutline at the kit's width),
//  - takes its alpha from the appearance model without an opacity effect,
//  - repaints only when something it shows changed.
// Line breaks ("\n") give several lines.
class ValueLabel : public QWidget,
                   public QuorletEditedLabel,
                   public QuorletEditedBorderedLabel,
                   public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit ValueLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);
    // Outline colour; invalid = no outline.
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    void setTabularFigures(bool on);
    // Fonts given from now on are shown at the size the style's table gives
    // their family (the field of a layout tuned per family); set it before
    // the font.
    void setFontFittingStyle(CalculateFontSizeStyle style) { m_fitStyle = style; }
    double alphaValue() const { return m_alpha; }

    // Appearance targets.
    void set(const std::optional<QFont> &font, const std::optional<QColor> &textColor) override;
    void update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor) override;
    void setAlphaValue(double alpha) override;
    using QWidget::update;

    // Width the text needs at the current font (widest line).
    double textWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Glyph places (and, for outlined text, the filled paths) depend only on
    // text, font, alignment and size; they are worked out once per change, not
    // on every repaint (neighbours' animations repaint a label many times).
    struct Layout
    {
        bool valid = false;
        QFont font;
        QList<QPair<QPointF, QString>> glyphs; // plain text: baseline origin of each character
        QPainterPath fill;                     // outlined text: the glyph shapes...
        QPainterPath halo;                     // ...and the outline around them
    };
    void invalidateLayout()
    {
        m_layout.valid = false;
        m_picture.invalidate();
    }
    void buildLayout(bool outlined);
    void measure() const;
    double lineWidth(const QString &line, const QFontMetricsF &fm, double digitCell) const;

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    QColor m_stroke;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_tabular = true;
    std::optional<CalculateFontSizeStyle> m_fitStyle;
    double m_alpha = 1.0;
    mutable bool m_measured = false;
    mutable double m_digitCell = 0;
    mutable double m_textWidth = 0;
    Layout m_layout;
    PaintCache m_picture; // outlined text only: filling the outline is dear
};
