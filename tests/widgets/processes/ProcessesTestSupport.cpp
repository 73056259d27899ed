/*
 * Supplies a fixed sample of twelve rows, not sorted by either figure.
 */
#include "ProcessesTestSupport.h"

FakeProcessesSource FakeProcessesSource::desktop()
{
    FakeProcessesSource s;
    s.rows = {{"Firefox ESR", 18.4f, 42.0f},       {"Visual Studio Code - Insiders", 12.4f, 8.1f},
              {"Thunderbird Mail", 9.6f, 0.4f},     {"Files", 5.3f, 1.0f},
              {"Terminal", 2.1f, 100.0f},           {"Slack", 7.8f, 3.3f},
              {"LibreOffice Calc", 4.4f, 0.0f},     {"GIMP", 3.0f, 12.0f},
              {"Quorlet", 0.8f, 0.7f},              {"Evince", 0.5f, 0.0f},
              {"Calculator", 0.2f, 0.0f},           {"Xorg", 1.1f, 2.5f}};
    // Both totals are the sums of the rows above, written by hand, so a changed row needs a
    // changed total.
    s.totalRam = 65.6f;
    s.totalCpu = 170.0f;
    return s;
}
