#pragma once

#include "support/EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>

// Qt's own file dialog, driven as a user drives it: the test platform offers
// no native dialog, as a desktop without a portal or platform theme does not.
namespace FileDialogDriver {

// The file dialog that a click on `opener` brings up, once it shows; null
// when none does (or it is the desktop's, which has no widgets to drive).
inline QFileDialog *openedBy(QAbstractButton *opener)
{
    opener->click();
    QFileDialog *dialog = nullptr;
    TestEventLoop::waitUntil([&] {
        dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible();
    });
    return dialog && dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) ? dialog : nullptr;
}

// Types `text` key by key into the dialog's file name field, as a user does:
// with the dialog active and the field focused. The dialog follows the text
// in its list only then; unfocused it keeps every folder the path passed
// selected, and Open goes into the first of them.
inline bool type(QFileDialog *dialog, const QString &text)
{
    QLineEdit *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    dialog->activateWindow();
    field->setFocus();
    if (!TestEventLoop::waitUntil([&] { return field->hasFocus(); }))
        return false;
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
    return true;
}

// The dialog's Open (or Save) button.
inline QPushButton *acceptButton(QFileDialog *dialog)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

inline double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading
{
    QString widget; // class and text of the worst one
    double contrast = 0;
};

// The text that reads worst among the dialog's enabled labels, buttons,
// fields and pop-up menus with text, as drawn: in each one's box, the
// contrast between its most common colour (what the text stands on) and the
// pixel that differs most from it (the ink of its letters).
inline Reading worstText(QWidget *dialog)
{
    const QImage shot = dialog->grab().toImage();
    Reading worst{QString(), 1e9};
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->window() != dialog || !w->isVisibleTo(dialog) || !w->isEnabled() || w->width() < 4 || w->height() < 4)
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QPushButton *>(w))
            text = button->text();
        else if (auto *field = qobject_cast<QLineEdit *>(w))
            text = field->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            text = combo->currentText();
        if (text.trimmed().isEmpty())
            continue;
        const QRect box = QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()).intersected(shot.rect());
        QHash<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[shot.pixel(x, y) | 0xff000000u];
        QRgb ground = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most)
                most = it.value(), ground = it.key();
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrast(QColor(ground), QColor(it.key())));
        if (best < worst.contrast)
            worst = {QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + text + QLatin1Char('"'),
                     best};
    }
    return worst;
}

struct Choice
{
    bool chosen = false; // a dialog opened, took the path and closed on Open
    Reading text;        // how its text read with the path typed in
};

// Clicks `opener`, types `path` into the dialog it opens, reads its text and
// presses Open.
inline Choice choose(QAbstractButton *opener, const QString &path)
{
    Choice choice;
    QFileDialog *dialog = openedBy(opener);
    if (!dialog)
        return choice;
    if (!type(dialog, path))
        return choice;
    choice.text = worstText(dialog);
    QPushButton *open = acceptButton(dialog);
    if (!open || !open->isEnabled())
        return choice;
    QPointer<QFileDialog> watched(dialog);
    open->click();
    choice.chosen = TestEventLoop::waitUntil([&] { return !watched || !watched->isVisible(); });
    return choice;
}

} // namespace FileDialogDriver
