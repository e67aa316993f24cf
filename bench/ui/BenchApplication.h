#pragma once
// What the window's benchmark drivers share: the program's own start, and waiting on its event loop.
#include "platform/MainQueue.h"
#include "ui/AppDelegate.h"
#include "ui/QtMainQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

// Starts as the program does: logging as the window has it, the Qt application, the window's
// images, and the core's main queue on Qt's event loop (taken off it again at the end).
class BenchApplication {
public:
    BenchApplication(int& argc, char** argv) : application_(argc, argv) {
        Q_INIT_RESOURCE(tarnwick_images);
        queue_ = std::make_shared<tarnwick::ui::QtMainQueue>(&application_);
        tarnwick::MainQueue::setBackend(queue_);
    }
    ~BenchApplication() { queue_->detach(); }
    BenchApplication(const BenchApplication&) = delete;
    BenchApplication& operator=(const BenchApplication&) = delete;

private:
    tarnwick::ui::AppDelegate delegate_;  // before the application, as in the program
    QApplication application_;
    std::shared_ptr<tarnwick::ui::QtMainQueue> queue_;
};

// Runs the event loop the way the program's own does, asleep between events, until a condition
// holds. (QCoreApplication::processEvents with a time limit does not wait for events: a loop of
// those spins a core, which the benchmarks would then measure as the window's cost.)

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
