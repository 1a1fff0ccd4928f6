#pragma once
// Failing system calls on purpose. A test program linked with
// kuvaro_systemfaults has open (when it creates), rename (and renameat,
// renameat2), write, fsync and pwrite interposed: while a fault is set, the
// chosen calls fail with the chosen errno for files in the chosen folder
// (pwrite: for every file), after `succeed` calls that still go through. The real calls are made as system
// calls, so nothing depends on how the C library reaches them.

#include <QByteArray>
#include <QList>

namespace kuvaro::test {

enum class FaultyCall { None, Create, Rename, Write, Fsync, Pwrite };

struct SystemFault
{
    QList<FaultyCall> calls;
    int error = 0;
    // Files under this folder; pwrite fails whatever the file.
    QByteArray folder;
    // How many calls still succeed before the failures begin.
    int succeed = 0;
};

// Sets the fault (no calls: none) and counts anew.
void setSystemFault(const SystemFault& fault);
// How often the fault made a call fail since it was set.
int systemFaultHits();

} // namespace kuvaro::test
