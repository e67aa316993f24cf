// Typing in the rules browser's search field with a long rule list: for each keystroke, the time
// from the key event to the first paint of the rule list after the list has been read again.
// Runs the real window on the Mac under TARNWICK_ROOT, waits for its rules, then types a fixed
// sequence of 30 keystrokes (letters narrowing the list, then backspaces widening it again).
// Prints one line of JSON: {"rules": N, "keystrokes": 30, "medianMs": ..., "worstMs": ..., "ms": [...]}.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "ui/MainWindow.h"
#include "BenchApplication.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

// Notes when the list's model was read again, and the first paint of its viewport after that.
class RepaintWatch : public QObject {
public:
    bool reset = false;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && reset) painted = true;
        return QObject::eventFilter(watched, event);
    }
};


}  // namespace

int main(int argc, char** argv) {
    using namespace tarnwick;
    BenchApplication application(argc, argv);

    ui::MainWindow window(sharedModel());
    window.resize(1200, 760);
    window.show();
    // The rule file is converted on the model's loading thread; wait for it whole.
    if (!waitOnEventsUntil([] { return sharedModel()._yara.pendingRuleFileOperations() == 0 && !sharedModel().yaraRules().empty(); },
                   15 * 60 * 1000)) {
        std::cerr << "search_bench: the rules did not load\n";
        return 2;
    }
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("yaraSearchField"));
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("yaraRuleTableView"));
    if (!field || !list) {
        std::cerr << "search_bench: no search field or rule list in the window\n";
        return 2;
    }
    const size_t rules = sharedModel().yaraRules().size();
    // Let the first refresh and paint settle.
    waitOnEventsUntil([] { return false; }, 1000);

    RepaintWatch watch;
    list->viewport()->installEventFilter(&watch);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, &watch, [&watch] { watch.reset = true; });

    std::vector<int> keys;
    for (const char c : QByteArray("osx_bella")) keys.push_back(c);
    for (int i = 0; i < 9; ++i) keys.push_back(Qt::Key_Backspace);
    for (const char c : QByteArray("stealer_1")) keys.push_back(c);
    for (int i = 0; i < 3; ++i) keys.push_back(Qt::Key_Backspace);

    std::vector<double> ms;
    field->setFocus();
    for (const int key : keys) {
        watch.reset = false;
        watch.painted = false;
        const bool letter = key < 0x100;
        const int code = letter ? QChar(key).toUpper().unicode() : key;
        const QString text = letter ? QString(QChar(key)) : QString();
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(field, &release);
        if (!waitOnEventsUntil([&] { return watch.painted; }, 10000)) {
            std::cerr << "search_bench: no repaint after a keystroke\n";
            return 2;
        }
        ms.push_back(clock.nsecsElapsed() / 1e6);
        waitOnEventsUntil([] { return false; }, 50);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::cout << "{\"rules\": " << rules << ", \"keystrokes\": " << ms.size() << ", \"medianMs\": " << median
              << ", \"worstMs\": " << sorted.back() << ", \"ms\": [";
    for (size_t i = 0; i < ms.size(); ++i) std::cout << (i ? ", " : "") << ms[i];
    std::cout << "]}\n";
    return 0;
}
