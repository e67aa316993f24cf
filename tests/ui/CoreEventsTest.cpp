// The adapter between the core's notifications and the window: every notice the window listens
// to comes out as its typed signal with the payload's values, a notice without the values its
// signal carries comes out as nothing, and a notice posted on a worker thread arrives on the GUI
// thread.
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "support/WindowFixture.h"
#include "ui/CoreEvents.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <any>
#include <map>
#include <memory>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::ui;

namespace {

using Names = TarnwickNotificationNames;

// One notice to post and the single emission it must cause, or none at all.
struct Case {
    const char* what;
    Names notice;
    // This is passed as the notice's object; an empty std::any posts it without one.
    std::any object;
    UserInfo userInfo;
    QByteArray signal;  // the signal's name; empty when nothing may be emitted
    // The expected arguments are compared only as text produced by describe, so an int here
    // matches a qint64 argument that has the same value.
    QVariantList arguments;
};

// One spy per signal of the adapter, by the signal's name.
class SignalRecorder {
public:
    // Starting at methodOffset skips the signals CoreEvents inherits from QObject, such as
    // destroyed, so only the adapter's own signals are recorded; the spies are keyed by signal
    // name.
    explicit SignalRecorder(CoreEvents& events) {
        const QMetaObject& meta = CoreEvents::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                spies_[method.name()] = std::make_unique<QSignalSpy>(&events, method);
        }
    }
    // "signal(arguments)" for each emission since the last call.
    QStringList take() {
        // Spies are drained in map order, sorted by signal name, and then cleared, so each call
        // reports only the emissions made since the previous call.
        QStringList emitted;
        for (auto& [signal, spy] : spies_) {
            for (const QList<QVariant>& arguments : *spy) emitted << describe(signal, arguments);
            spy->clear();
        }
        return emitted;
    }
    // QVariant's toString gives nothing useful for std::optional, UpdateResult or the List enum,
    // so those types are turned into text here before comparison.
    static QString describe(const QByteArray& signal, const QVariantList& arguments) {
        QStringList texts;
        for (const QVariant& argument : arguments) {
            if (argument.metaType() == QMetaType::fromType<std::optional<QString>>()) {
                const auto version = argument.value<std::optional<QString>>();
                // An empty optional reads as "none", so an offer of nothing gives
                // "versionChecked(none)" and an offered version gives "versionChecked(2104)".
                texts << (version ? *version : QStringLiteral("none"));
            } else if (argument.metaType() == QMetaType::fromType<UpdateResult>()) {
                const auto result = argument.value<UpdateResult>();
                // Only the keptAt path is shown for a success, so the kept result built below
                // reads "kept at /r".
                texts << (result.succeeded() ? QStringLiteral("kept at ") + QString::fromStdString(result.keptAt)
                                             : QStringLiteral("failed"));
            } else if (argument.metaType() == QMetaType::fromType<CoreEvents::List>()) {
                // The enum is shown as its integer, which matches on both sides because the
                // expected values go through this same branch.
                texts << QString::number(static_cast<int>(argument.value<CoreEvents::List>()));
            } else {
                // Strings and numbers fall through here, so 300 sent as int64_t and 300 sent as
                // int both read "300".
                texts << argument.toString();
            }
        }
        // The output looks like "scanProgress(7,300)"; a signal with no arguments gives
        // "updateStarted()".
        return QString::fromLatin1(signal) + "(" + texts.join(",") + ")";
    }

private:
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies_;
};

}  // namespace

class CoreEventsTest : public QObject {
    Q_OBJECT

private slots:
    void eachNoticeBecomesItsTypedSignal() {
        using L = CoreEvents::List;
        // The enum is wrapped with fromValue so its metaType matches the List branch in describe.
        const auto list = [](L which) { return QVariant::fromValue(which); };
        UpdateResult kept;
        kept.outcome = UpdateResult::Outcome::kept;
        kept.keptAt = "/r";
        // Each case with an empty signal posts a notice whose payload is missing a value, or has
        // one of the wrong type, or belongs to the views; none of these may emit anything.
        const std::vector<Case> cases = {
            {"offered version", Names::xProtectVersionNotification, std::string("2104"), {}, "versionChecked",
             {QVariant::fromValue(std::optional<QString>("2104"))}},
            {"no version offered", Names::xProtectVersionNotification, {}, {}, "versionChecked",
             {QVariant::fromValue(std::optional<QString>())}},
            {"check failed", Names::xProtectVersionCheckFailedNotification, std::string("no network"), {},
             "versionCheckFailed", {"no network"}},
            {"check failed without a reason", Names::xProtectVersionCheckFailedNotification, {}, {}, "", {}},
            {"update started", Names::xProtectUpdateStartedNotification, {}, {}, "updateStarted", {}},
            {"update progress", Names::xProtectUpdateProgressNotification, {},
             {{"bytes", int64_t(300)}, {"total", int64_t(1000)}}, "updateProgress", {300, 1000}},
            {"update progress without a total", Names::xProtectUpdateProgressNotification, {},
             {{"bytes", int64_t(300)}}, "", {}},
            {"update finished", Names::xProtectUpdateFinishedNotification, kept, {}, "updateFinished", {"kept at /r"}},
            {"update finished without its result", Names::xProtectUpdateFinishedNotification, {}, {}, "", {}},
            {"XProtect read again", Names::xProtectReloadedNotification, {}, {}, "xprotectReloaded", {}},
            {"scan progress", Names::scanUpdateFileCountNotification, {},
             {{"uid", int64_t(7)}, {"fileCount", int64_t(300)}}, "scanProgress", {7, 300}},
            {"scan progress in plain ints", Names::scanUpdateFileCountNotification, {},
             {{"uid", 8}, {"fileCount", 5}}, "scanProgress", {8, 5}},
            {"scan progress without uid", Names::scanUpdateFileCountNotification, {}, {{"fileCount", int64_t(5)}}, "", {}},
            {"scan progress with a text count", Names::scanUpdateFileCountNotification, {},
             {{"uid", int64_t(7)}, {"fileCount", std::string("5")}}, "", {}},
            {"matches found", Names::scanUpdateMatchesNotification, {},
             {{"uid", int64_t(7)}, {"matchCount", int64_t(12)}}, "scanMatchesFound", {7, 12}},
            {"matches found without a count", Names::scanUpdateMatchesNotification, {}, {{"uid", int64_t(7)}}, "", {}},
            {"scans updated", Names::yaraScanUpdateNotification, {}, {}, "scansUpdated", {}},
            {"active scans", Names::yaraScanCountUpdateNotification, {}, {{"activeScanCount", int64_t(2)}},
             "activeScanCountChanged", {2}},
            {"active scans without a count", Names::yaraScanCountUpdateNotification, {}, {}, "", {}},
            {"rule files with an error", Names::yaraFilesUpdateNotification, {},
             {{"error", std::string("bad.yara(3): syntax error")}}, "ruleFilesChanged", {"bad.yara(3): syntax error"}},
            {"rule files without error", Names::yaraFilesUpdateNotification, {}, {}, "ruleFilesChanged", {""}},
            {"rules", Names::yaraRulesUpdateNotification, {}, {{"reason", std::string("Filter")}}, "rulesChanged",
             {"Filter"}},
            {"rules error", Names::yaraErrorNotification, {}, {{"error", std::string("no rules")}}, "rulesError",
             {"no rules"}},
            {"rules error without text", Names::yaraErrorNotification, {}, {}, "", {}},
            {"plug-ins", Names::pluginsUpdateNotification, {}, {{"reason", std::string("Enriched")}}, "listChanged",
             {list(L::Plugins), "Enriched"}},
            {"extensions", Names::extensionsUpdateNotification, {}, {{"reason", std::string("Filter")}}, "listChanged",
             {list(L::Extensions), "Filter"}},
            {"Gatekeeper checks", Names::gkChecksUpdateNotification, {}, {}, "listChanged", {list(L::GKChecks), ""}},
            {"installed plug-ins", Names::installedPluginsUpdateNotification, {}, {}, "listChanged",
             {list(L::InstalledPlugins), ""}},
            {"installed extensions", Names::installedExtensionsUpdateNotification, {}, {}, "listChanged",
             {list(L::InstalledExtensions), ""}},
            // A view-to-view notice is not the core's: the adapter leaves it alone.
            {"a view's selection", Names::sideBarTableSelectionNotification, {}, {{"index", 1}}, "", {}},
        };
        CoreEvents events;
        // The recorder is attached before the first post, so no emission can be missed.
        SignalRecorder recorder(events);
        for (const Case& c : cases) {
            // This is posted on the test's own thread, and take() follows with no turn of the
            // event loop, so every expected emission must already have happened by then.
            NotificationCenter::defaultCenter().post(name(c.notice), c.object, c.userInfo);
            const QStringList expected =
                c.signal.isEmpty() ? QStringList() : QStringList{SignalRecorder::describe(c.signal, c.arguments)};
            const QStringList emitted = recorder.take();
            // On failure the message names the case and lists what was actually emitted.
            QVERIFY2(emitted == expected, qPrintable(QString::fromLatin1(c.what) + ": " + emitted.join("; ")));
        }
    }

    void aNoticeFromAWorkerThreadArrivesOnTheGuiThread() {
        CoreEvents events;
        QThread* emittedOn = nullptr;
        qint64 files = 0;
        // The handler records the thread it ran on and the count it received, so both can be
        // checked after delivery.
        connect(&events, &CoreEvents::scanProgress, this, [&](qint64, qint64 fileCount) {
            emittedOn = QThread::currentThread();
            files = fileCount;
        });
        std::thread worker([] {
            NotificationCenter::defaultCenter().post(name(Names::scanUpdateFileCountNotification), {},
                                                     {{"uid", int64_t(1)}, {"fileCount", int64_t(40)}});
        });
        // Joining the thread ensures the post has returned before the checks begin.
        worker.join();
        // The notice came from another thread, so its signal waits in this thread's event queue
        // until the loop runs.
        QCOMPARE(files, 0);  // queued, not called on the worker
        // QTRY_COMPARE turns the event loop until the queued emission arrives.
        QTRY_COMPARE(files, 40);
        QCOMPARE(emittedOn, QThread::currentThread());
    }

    void aGoneAdapterHearsNothing() {
        auto events = std::make_unique<CoreEvents>();
        int heard = 0;
        // The counter stays at zero unless a queued or direct emission reaches this handler.
        connect(events.get(), &CoreEvents::updateStarted, this, [&] { ++heard; });
        std::thread worker([] { NotificationCenter::defaultCenter().post(name(Names::xProtectUpdateStartedNotification)); });
        worker.join();
        // Queued from the worker, then the adapter goes before the queue runs.
        events.reset();
        // A post made on this thread after destruction must reach no adapter at all.
        NotificationCenter::defaultCenter().post(name(Names::xProtectUpdateStartedNotification));
        // Waiting 50 ms runs the event loop, so any queued delivery would have happened before the
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(heard, 0);
    }
};

TARNWICK_WINDOW_TEST_MAIN(CoreEventsTest, 2103)
#include "CoreEventsTest.moc"
