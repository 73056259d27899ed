// The standard controls on the app's dark windows: alerts, pop-up menus, tick
// boxes and the colour panel are drawn dark with light text, whatever a
// window's own rules make of its labels.
#include "uikit/DarkControls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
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
