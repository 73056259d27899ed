/*
 * Declares the callback interfaces through which view models report changes, one per widget kind.
 * Each inherits BaseViewModelDelegate virtually, so a class that implements several of them still
 * holds a single base object and converts to it without ambiguity. The methods are pure virtual,
 * so a concrete receiver must define each one of the interfaces it takes on. No call carries the
 * new state.
 */
#pragma once

#include "uikit/BaseViewModel.h"

// What each widget kind's view model tells its window controller. When each
// call is made is up to the kind; all take no arguments.

class ClockViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void clockViewModelDidUpdateData() = 0;
};

class CalendarViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void calendarViewModelDidUpdateCurrentDate() = 0;
};

class BatteryViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void batteryViewModelDidUpdateData() = 0;
};

// Changes are split into separate calls, so a receiver can refresh just the part concerned. One
// that ignores some of them still needs empty bodies for those.
class PlayerViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void playerViewModelDidUpdateData() = 0;
    virtual void playerViewModelDidStartPlaying() = 0;
    virtual void playerViewModelDidStopPlaying() = 0;
    virtual void playerViewModelDidChangedPlayingProgress() = 0;
    virtual void playerViewModelDidChangedTrack() = 0;
    virtual void playerViewModelDidChangedCurrentPlaylist() = 0;
    virtual void playerViewModelDidChangedShuffleState() = 0;
    virtual void playerViewModelDidChangedRepeatModeState() = 0;
};

class HDDViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void hddViewModelDidUpdateStoragesInfo() = 0;
};

class ProcessViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    // An override must repeat this exact spelling, or the receiver stays abstract.
    virtual void processViewewModelDidUpdateData() = 0;
};

class FANViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void fanViewModelDidUpdateValues() = 0;
};

class RAMViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void ramViewModelDidUpdateValues() = 0;
};

class CPUViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void cpuViewModelDidUpdateData() = 0;
};

class EventViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void eventsDidUpdate() = 0;
};

class WeatherViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void weatherDidUpdate() = 0;
};

class StockViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void stockDidUpdate() = 0;
    // Unlike the other calls here, this one asks the delegate for an answer instead of telling it
    // something.
    virtual bool isManyTickers() = 0;
};

class NetworkDataViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void totalDataDidClose() = 0;
    virtual void networkDataDidUpdate() = 0;
    virtual void activeLineUpdate() = 0;
};

class NetworkSpeedViewModelDelegate : public virtual BaseViewModelDelegate
{
public:
    virtual void networkSpeedDidUpdate() = 0;
};
