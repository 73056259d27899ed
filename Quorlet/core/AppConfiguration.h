#pragma once

// Fixed answers used at start.
class AppABTesting
{
public:
    static void start() {}
    static bool isSkinsOpenAtStart() { return true; }
};

class AppConfiguration
{
public:
    // The main window opens on its themes tab.
    static bool isStartThemes() { return AppABTesting::isSkinsOpenAtStart(); }
};
