#pragma once
// Runs the event loop the way the program's own does, asleep between events, until a condition
// holds. (QCoreApplication::processEvents with a time limit does not wait for events: a loop of
// those spins a core, which the benchmarks would then measure as the window's cost.)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// False when `timeoutMs` passed first. The condition is looked at after every event, and at
// least every 5 ms.
inline bool waitOnEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setInterval(5);
    wake.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
