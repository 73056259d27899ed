#pragma once

#include <QLabel>

// A one-line label for names of unknown length (places, companies): a text
// wider than the label ends in an ellipsis instead of being cut through a
// letter. A text that fits is drawn as any label draws it. The names come
// from outside, so the text is always plain: markup in a name is shown as
// typed, never interpreted.
class ElidingLabel : public QLabel
{
public:
    explicit ElidingLabel(QWidget *parent = nullptr);
    explicit ElidingLabel(const QString &text, QWidget *parent = nullptr);

    // Draws the label's text elided when it is wider than the label and
    // answers true; answers false (nothing drawn) when it fits. For label
    // classes of other kinds that show names too.
    static bool paintElided(QLabel *label);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A one-line label for figures of unknown length (prices): a text wider than
// the label is drawn in a smaller size of the label's font, down to
// kMinimumScale of it, and if it is still too wide, at that size ending in
// an ellipsis. Digits are never cut off unmarked. The label's own font stays
// as it was set (looks set it).
class FittingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    static constexpr double kMinimumScale = 0.6;
    struct Fit
    {
        QFont font;
        QString text;
    };
    // The font and text the label draws: its own when the text fits.
    static Fit fitted(const QLabel *label);

protected:
    void paintEvent(QPaintEvent *event) override;
};
