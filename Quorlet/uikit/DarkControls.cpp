/*
 * Assembles style sheet text for the dark look of standard controls. styleSheet joins fixed rules
 * with the button rules for dialogs; buttonRule writes the base look and its states, and relies on
 * withState to attach a state to each selector in a list. The functions keep no state and return
 * plain text for the caller to apply.
 */
#include "uikit/DarkControls.h"

#include <QStringList>

namespace DarkControls {

QString withState(const QString &selectors, const QString &state)
{
    // A pseudo-state binds to one selector of a list, not to the list: written
    // once after "A, B, C" it would narrow only C, and A and B would take the
    // rule in every state (white text at 35 % on every enabled alert button).
    QStringList each;
    // Splitting is at each comma, so a selector must not contain one itself. Blank parts are
    // dropped: "A, ,B" with ":hover" gives "A:hover, B:hover", and an empty list gives an empty
    // string.
    for (const QString &selector : selectors.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString s = selector.trimmed();
        if (!s.isEmpty())
            each.append(s + state);
    }
    return each.join(QStringLiteral(", "));
}

QString buttonRule(const QString &selector)
{
    // The order of the states matters. A pressed button is usually hovered too, and between rules
    // of equal weight the later one wins, so ":pressed" must follow ":hover". The disabled rule
    // changes just the text colour and keeps the base background.
    return selector
        + QStringLiteral(" { color: white; background: rgba(255,255,255,0.12); border: none; border-radius: 6px;"
                         " padding: 6px 16px; min-width: 48px; font-size: 13px; }")
        + withState(selector, QStringLiteral(":hover")) + QStringLiteral(" { background: rgba(255,255,255,0.2); }")
        + withState(selector, QStringLiteral(":pressed")) + QStringLiteral(" { background: rgba(255,255,255,0.28); }")
        + withState(selector, QStringLiteral(":disabled")) + QStringLiteral(" { color: rgba(255,255,255,0.35); }");
}

QString styleSheet()
{
    // These buttons are named through their dialogs, so push buttons elsewhere in the window keep
    // their own look. The ":default" rule comes after the button rules and weighs the same as
    // their states, which keeps the default button of an alert blue under the pointer too.
    const QString dialogs = QStringLiteral("QMessageBox QPushButton, QColorDialog QPushButton, QDialogButtonBox QPushButton");
    return QStringLiteral(
               "QMessageBox, QColorDialog { background: #2C2C2E; }"
               "QMessageBox QLabel, QColorDialog QLabel { color: white; background: transparent; }"
               "QColorDialog QSpinBox, QColorDialog QLineEdit { color: white; background: rgba(255,255,255,0.1);"
               " border: 1px solid rgba(255,255,255,0.15); border-radius: 4px; padding: 2px 4px;"
               " selection-background-color: #0A84FF; }"
               "QComboBox { color: white; background: rgba(255,255,255,0.1); border: none; border-radius: 6px;"
               " padding: 4px 10px; min-width: 70px; }"
               "QComboBox:hover { background: rgba(255,255,255,0.16); }"
               "QComboBox::drop-down { border: none; width: 22px; }"
               "QComboBox::down-arrow { image: url(:/images/chevronHeaderCustom.svg); width: 16px; height: 16px; }"
               "QComboBox QAbstractItemView { color: white; background: #2C2C2E; border: 1px solid rgba(255,255,255,0.12);"
               " selection-background-color: #0A84FF; selection-color: white; outline: none; }"
               "QCheckBox { color: white; spacing: 8px; }"
               "QCheckBox::indicator { width: 16px; height: 16px; border-radius: 4px;"
               " border: 1px solid rgba(255,255,255,0.45); background: rgba(255,255,255,0.08); }"
               "QCheckBox::indicator:checked { border-color: #0A84FF; image: url(:/images/checkmark.svg); }")
        + buttonRule(dialogs)
        + QStringLiteral("QMessageBox QPushButton:default { background: #0A84FF; }");
}

} // namespace DarkControls
