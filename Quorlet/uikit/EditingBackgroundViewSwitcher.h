#pragma once

#include <QAbstractButton>

class QRLLabel;
class QRLView;

// The small inner switch of EditingBackgroundViewSwitcher: a 10-point knob
// in a rounded track, no animation.
class EditingBackgroundViewSwitcherControll : public QWidget
{
    Q_OBJECT
public:
    explicit EditingBackgroundViewSwitcherControll(QWidget *parent = nullptr);
    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);
    QWidget *switcherView() const { return m_switcherView; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    QWidget *m_switcherView;
    bool m_isOn = true;
};

// A labelled on/off row of the editing backdrop (snap, overlay): the caption
// on the left, the inner switch on the right. A press anywhere on the row
// flips it and emits toggled() and clicked(); setIsOn from code emits nothing.
class EditingBackgroundViewSwitcher : public QAbstractButton
{
    Q_OBJECT
public:
    // `title` is a localisation key; a key without a text shows as it stands.
    explicit EditingBackgroundViewSwitcher(const QString &title, QWidget *parent = nullptr);
    bool isOn() const { return isChecked(); }
    void setIsOn(bool on);
    QString title() const { return m_title; }
    void setTitle(const QString &key);
    QRLLabel *label() const { return m_label; }
    EditingBackgroundViewSwitcherControll *switcher() const { return m_switcher; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void relayout();
    QString m_title;
    QRLLabel *m_label;
    EditingBackgroundViewSwitcherControll *m_switcher;
};
