#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLView.h"

#include <QPainterPath>
#include <optional>

// How a label's text is drawn: the font, fill colour, optional outline and
// placement. strokeWidthAttribute follows the text-attribute convention: a
// percentage of the font size, negative meaning "fill and stroke"; the
// outline pen is |attribute| percent of the size wide, centred on the glyph
// edges, so a plain fill on top leaves half of it showing outside.
struct QRLTextStyle
{
    QFont font;
    std::optional<QColor> color;
    std::optional<QColor> strokeColor;
    double strokeWidthAttribute = 0.0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool elide = true; // truncate the tail with an ellipsis; false: clip
};

// Draws one line of text in rect by the style.
void drawStyledText(QPainter &painter, const QRectF &rect, const QString &text, const QRLTextStyle &style);

// The band stroked text draws under its glyphs: the glyph shapes stroked with
// a pen |strokeWidthAttribute| per cent of the font size wide, centred on
// their edges, round joins. Filled with the stroke colour before the glyphs
// are filled, its outer half shows. Views that place glyphs themselves use it
// so that every outlined text of the app has the one outline.
QPainterPath strokedTextOutline(const QPainterPath &glyphs, const QFont &font, double strokeWidthAttribute);

// A one-line text label of the kit (a non-editable text field). Its font is
// the widget's font; subclasses see font changes in fontChanged().
class QRLLabel : public QRLView, public QuorletEditedLabel
{
    Q_OBJECT
public:
    explicit QRLLabel(QWidget *parent = nullptr);
    explicit QRLLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    virtual void setText(const QString &text);
    std::optional<QColor> textColor() const { return m_textColor; }
    virtual void setTextColor(const std::optional<QColor> &color);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // Tail truncation (default) or clipping.
    bool elides() const { return m_elide; }
    void setElides(bool on);

    // QuorletEditedLabel
    void set(const std::optional<QFont> &font, const std::optional<QColor> &textColor) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void drawContent(QPainter &painter) override;
    void changeEvent(QEvent *event) override;
    virtual void fontChanged() {}
    // The rectangle the text is drawn in; the whole bounds by default.
    virtual QRectF textRect() const { return QRectF(rect()); }
    QRLTextStyle plainStyle() const;

private:
    QString m_text;
    std::optional<QColor> m_textColor;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_elide = true;
};
