// The standard controls on the app's dark windows: alerts, pop-up menus, tick
// boxes and the colour panel are drawn dark with light text, whatever a
// window's own rules make of its labels.
#include "support/ButtonPixels.h"
#include "uikit/DarkControls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

double lightness(QColor c)
{
    return c.lightnessF();
}

// The mean lightness of a picture's opaque pixels.
double meanLightness(const QImage &image)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            sum += lightness(c);
            ++n;
        }
    return n ? sum / n : 0;
}

} // namespace

TEST(DarkControls, AlertsMenusTicksAndTheColourPanelAreDarkWithLightText)
{
    // A dark window whose labels are white, as the feedback window's are.
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: #1C1C1E; } QLabel { color: white; }")
                         + DarkControls::styleSheet());
    window.resize(400, 300);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("12h"), QStringLiteral("24h")});
    combo->setGeometry(10, 10, 120, 28);
    auto *tick = new QCheckBox(QStringLiteral("Keep my wallpaper"), &window);
    tick->setGeometry(10, 50, 200, 24);
    window.show();

    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Thank you"), QMessageBox::Ok, &window);
    alert->show();
    alert->ensurePolished();
    QLabel *text = nullptr;
    for (QLabel *label : alert->findChildren<QLabel *>())
        if (label->text() == QLatin1String("Thank you"))
            text = label;
    ASSERT_NE(text, nullptr);
    text->ensurePolished();
    const QImage alertShot = alert->grab().toImage();
    EXPECT_LT(meanLightness(alertShot), 0.35) << "the alert's background";
    EXPECT_GT(lightness(text->palette().color(QPalette::WindowText)), 0.8) << "its text";
    QPushButton *ok = alert->findChild<QPushButton *>();
    ASSERT_NE(ok, nullptr);
    ok->ensurePolished();
    EXPECT_GT(lightness(ok->palette().color(QPalette::ButtonText)), 0.8);

    // A control's own picture leaves out the window under its translucent
    // background: look at it as it stands on its window.
    auto onWindow = [](QWidget *control) {
        QWidget *top = control->window();
        return top->grab(QRect(control->mapTo(top, QPoint(0, 0)), control->size())).toImage();
    };
    combo->ensurePolished();
    EXPECT_GT(lightness(combo->palette().color(QPalette::ButtonText)), 0.8);
    EXPECT_LT(meanLightness(onWindow(combo)), 0.4) << "the pop-up button";
    tick->ensurePolished();
    EXPECT_GT(lightness(tick->palette().color(QPalette::WindowText)), 0.8);

    // The colour panel stands alone, with the rules set on itself.
    QColorDialog panel;
    panel.setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    panel.setStyleSheet(DarkControls::styleSheet());
    panel.show();
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
        button->ensurePolished();
        EXPECT_GT(lightness(button->palette().color(QPalette::ButtonText)), 0.8) << button->text().toStdString();
        EXPECT_LT(meanLightness(onWindow(button)), 0.45) << button->text().toStdString();
    }
    EXPECT_LT(meanLightness(panel.grab().toImage()), 0.5);
}

// Every selector of the dialog rules' list takes each state on its own: an
// enabled, unpressed button of an alert, a button box or the colour panel has
// white text, and only a disabled one is dimmed.
TEST(DarkControls, AlertButtonsAreDimmedOnlyWhenDisabled)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: #1C1C1E; }") + DarkControls::styleSheet());
    window.resize(400, 300);
    window.show();

    auto *alert = new QMessageBox(QMessageBox::Information, QString(), QStringLiteral("Save the desktop?"),
                                  QMessageBox::NoButton, &window);
    QPushButton *save = alert->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton *dontSave = alert->addButton(QStringLiteral("Don't save"), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->show();

    auto *box = new QDialogButtonBox(&window);
    QPushButton *boxed = box->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    QPushButton *off = box->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    off->setEnabled(false);
    box->setGeometry(10, 10, 300, 44);
    box->show();

    QColorDialog panel;
    panel.setOptions(QColorDialog::DontUseNativeDialog);
    panel.setStyleSheet(DarkControls::styleSheet());
    panel.show();
    const QList<QPushButton *> panelButtons = panel.findChildren<QPushButton *>();
    ASSERT_FALSE(panelButtons.isEmpty());

    QList<QPushButton *> enabled{save, dontSave, cancel, boxed};
    enabled.append(panelButtons);
    for (QPushButton *button : enabled) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        EXPECT_GT(buttonLabelLightness(button), 0.9) << button->text().toStdString();
        if (button->isDefault())
            continue; // blue
        // The fill at the left end, clear of the label: the resting one, not
        // the pressed one (rgba white 0.12 over #2C2C2E, not 0.28).
        QWidget *top = button->window();
        const QPoint at = button->mapTo(top, QPoint(8, button->height() / 2));
        const QColor fill = top->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
        EXPECT_LT(fill.lightnessF(), 0.33) << button->text().toStdString();
    }
    const double dimmed = buttonLabelLightness(off);
    EXPECT_GT(dimmed, 0.25);
    EXPECT_LT(dimmed, 0.6) << "a disabled button is still dimmed";
}
