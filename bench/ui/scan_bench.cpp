// A directory scan started from the scanner panel of the real window, as a user starts it: the
// target typed into the field and the Scan button clicked. Measures the time from the click to
// the finished record, and the longest the main thread went without running its event loop while
// the scan ran (a 1 ms timer that notes the gaps between its ticks).
//   scan_bench RULEFILE TREE
// Prints one line of JSON: {"files": N, "matches": M, "scanMs": ..., "longestStallMs": ..., "errors": E}.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "ui/MainWindow.h"
#include "ui/SideBar.h"
#include "ui/SideBarTableView.h"
#include "BenchApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <iostream>
#include <optional>

namespace {


template <class T>
T* childNamed(QWidget& window, const QString& accessibleName) {
    for (T* child : window.findChildren<T*>())
        if (child->accessibleName() == accessibleName && child->isVisible()) return child;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarnwick;
    if (argc != 3) {
        std::cerr << "usage: scan_bench RULEFILE TREE\n";
        return 2;
    }
    BenchApplication application(argc, argv);

    ui::MainWindow window(sharedModel());
    window.resize(1200, 760);
    window.show();
    TarnwickModel& model = sharedModel();
    model._yara.queueAddRuleFile(argv[1], false);
    if (!waitOnEventsUntil([&] { return model._yara.pendingRuleFileOperations() == 0; }, 5 * 60 * 1000)) return 2;
    if (model._yara.ruleFiles().empty()) {
        std::cerr << "scan_bench: the rule file did not load\n";
        return 2;
    }
    // The scanner is the sidebar's fourth row.
    window.sideBar()->table()->selectRow(3);
    waitOnEventsUntil([] { return false; }, 500);
    auto* target = childNamed<QLineEdit>(window, QStringLiteral("Scan target"));
    auto* scan = childNamed<QAbstractButton>(window, QStringLiteral("Scan"));
    if (!target || !scan) {
        std::cerr << "scan_bench: no scan target field or scan button on screen\n";
        return 2;
    }
    target->setText(QString::fromLocal8Bit(argv[2]));

    std::optional<YaraScan> finished;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        name(TarnwickNotificationNames::yaraScanUpdateNotification), [&](const Notification&) {
            for (const YaraScan& record : model._scanHistory.scans())
                if (record.scanStatus == ScanStatusValues::complete) finished = record;
        });

    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        longestStall = std::max(longestStall, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticks.start();
    scan->click();
    const bool done = waitOnEventsUntil([&] { return finished.has_value(); }, 30 * 60 * 1000);
    const double scanMs = clock.nsecsElapsed() / 1e6;
    ticks.stop();
    NotificationCenter::defaultCenter().removeObserver(token);
    if (!done) {
        std::cerr << "scan_bench: the scan did not finish\n";
        return 2;
    }
    std::cout << "{\"files\": " << finished->fileCount << ", \"matches\": " << finished->matches.size()
              << ", \"scanMs\": " << scanMs << ", \"longestStallMs\": " << longestStall / 1e6
              << ", \"errors\": " << finished->errors.size() << "}\n";
    return finished->errors.empty() ? 0 : 1;
}
