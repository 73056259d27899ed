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
