#pragma once

#include <QAbstractButton>

// A labelled on/off switch of the backdrop.
class EditingBackgroundViewSwitcher : public QAbstractButton
{
    Q_OBJECT
public:
    explicit EditingBackgroundViewSwitcher(const QString &title, QWidget *parent = nullptr);
    bool isOn() const { return isChecked(); }
    void setIsOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
