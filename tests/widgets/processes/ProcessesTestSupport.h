/*
 * Feeds a processes view from plain fields that a test sets directly. Nothing is computed or
 * sorted: rows come back as stored, and the flags and totals are independent of them.
 */
#pragma once

#include "widgets/processes/ProcessesContentView.h"

#include <QString>
#include <vector>

// A data source with rows given by the test.
struct FakeProcessesSource : ProcessesContentViewDataSource
{
    struct Row
    {
        QString name;
        float ram = 0;
        float cpu = 0;
    };
    std::vector<Row> rows;
    bool cpuData = true;
    // Only reported to the view; setting it doesn't reorder the rows.
    bool byCPU = false;
    float totalRam = 0;
    float totalCpu = 0;

    // A realistic desktop: names of all lengths, values around the thresholds.
    static FakeProcessesSource desktop();

    qint64 numberOfRows() const override { return qint64(rows.size()); }
    bool availableCPUData() const override { return cpuData; }
    // Null outside the list, which the getters below turn into an empty name, 0 for memory and -1
    // for CPU. The pointer holds only until rows changes.
    const Row *at(qint64 i) const { return i >= 0 && i < numberOfRows() ? &rows[size_t(i)] : nullptr; }
    QString nameToProcessAt(qint64 i) const override { return at(i) ? at(i)->name : QString(); }
    float ramLoadToProcessAt(qint64 i) const override { return at(i) ? at(i)->ram : 0; }
    float cpuLoadToProcessAt(qint64 i) const override { return at(i) ? at(i)->cpu : -1; }
    bool isSortedByCPU() const override { return byCPU; }
    float totalRAMLoad() const override { return totalRam; }
    float totalCPULoad() const override { return totalCpu; }
};
