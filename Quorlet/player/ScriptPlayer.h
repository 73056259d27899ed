#pragma once

#include <QObject>

// Control of the music applications, handed to the router and the widget
// manager. The app delegate leaves it empty; each player widget makes its own.
class ScriptPlayer : public QObject
{
    Q_OBJECT
public:
    explicit ScriptPlayer(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};
