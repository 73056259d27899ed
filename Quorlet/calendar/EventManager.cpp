/*
 * Hands the parent to QObject, which then owns the manager.
 */
#include "calendar/EventManager.h"

EventManager::EventManager(QObject *parent)
    : QObject(parent)
{
}
