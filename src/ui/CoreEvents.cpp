/*
 * Turns the core's notifications into the typed signals of CoreEvents. The constructor registers
 * one observer per notification name through the local `observe` helper. Each observer holds a
 * QPointer to this object and runs its handler at once when posted on the object's thread, or
 * queues a copied notification onto that thread otherwise. Handlers take the payload from
 * `notification.object` or from info keys; a required value that is missing is logged and the
 * notice dropped. Observations owns the registration tokens and removes every observer when
 * CoreEvents is destroyed.
 */
#include "ui/CoreEvents.h"

#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using Names = TarnwickNotificationNames;

// The integer under `key`: the core posts 64-bit integers; a plain int is read as well.
std::optional<int64_t> integerInfo(const Notification& notification, const std::string& key) {
    // The 64-bit read is tried first; a key holding neither type gives nullopt, which each caller
    // treats as a bad payload.
    if (const auto wide = notification.info<int64_t>(key)) return wide;
    if (const auto narrow = notification.info<int>(key)) return static_cast<int64_t>(*narrow);
    return std::nullopt;
}

// The text under `key`; empty when there is none.
QString textInfo(const Notification& notification, const std::string& key) {
    // A missing key and an empty text look the same here, so an absent "error" reaches
    // `ruleFilesChanged` as if every file compiled.
    return QString::fromStdString(notification.info<std::string>(key).value_or(std::string()));
}

void logBadPayload(const Notification& notification) {
    // Only the notification's name is logged, not its payload.
    TW_LOG_INFO("Bad userInfo found in notification " + notification.name);
}

}  // namespace

// Holds the tokens behind a unique_ptr, so the header needs no NotificationCenter type; destroying
// it ends every observation.
struct CoreEvents::Observations {
    std::vector<NotificationCenter::Token> tokens;

    ~Observations() {
        // Runs while CoreEvents' members are torn down, before the QObject base goes, so no new
        // notice can start a handler on a half-destroyed object.
        for (const NotificationCenter::Token& token : tokens) NotificationCenter::defaultCenter().removeObserver(token);
    }
};

CoreEvents::CoreEvents(QObject* parent) : QObject(parent), observations_(std::make_unique<Observations>()) {
    setObjectName(QStringLiteral("coreEvents"));
    // The guarded pointer turns null once this object is deleted, so callbacks that outlive it do
    // nothing.
    QPointer<CoreEvents> self(this);
    // Each handler runs on this object's thread: in place when posted there, queued otherwise.
    const auto observe = [this, self](Names which, std::function<void(CoreEvents&, const Notification&)> handler) {
        // The token is kept so that Observations can remove this observer later.
        observations_->tokens.push_back(NotificationCenter::defaultCenter().addObserver(
            name(which), [self, handler = std::move(handler)](const Notification& notification) {
                if (!self) return;
                if (QThread::currentThread() == self->thread()) {
                    handler(*self, notification);
                    return;
                }
                // The notification is captured by copy, so the queued call owns its payload after
                // the poster returns. With `self.data()` as context, Qt drops the call if the
                // object is deleted before it runs.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, handler, notification] {
                        if (self) handler(*self, notification);
                    },
                    Qt::QueuedConnection);
            }));
    };

    // A missing or non-string object is not logged as bad: it is passed on as "no version
    // offered".
    observe(Names::xProtectVersionNotification, [](CoreEvents& events, const Notification& notification) {
        const auto* version = std::any_cast<std::string>(&notification.object);
        emit events.versionChecked(version ? std::optional<QString>(QString::fromStdString(*version)) : std::nullopt);
    });
    observe(Names::xProtectVersionCheckFailedNotification, [](CoreEvents& events, const Notification& notification) {
        const auto* reason = std::any_cast<std::string>(&notification.object);
        // Returning the void log call drops the notice without emitting.
        if (!reason) return logBadPayload(notification);
        emit events.versionCheckFailed(QString::fromStdString(*reason));
    });
    observe(Names::xProtectUpdateStartedNotification,
            [](CoreEvents& events, const Notification&) { emit events.updateStarted(); });
    observe(Names::xProtectUpdateProgressNotification, [](CoreEvents& events, const Notification& notification) {
        const std::optional<int64_t> bytes = integerInfo(notification, "bytes");
        const std::optional<int64_t> total = integerInfo(notification, "total");
        // Both values are required; `total` may be 0, which the signal reads as unknown.
        if (!bytes || !total) return logBadPayload(notification);
        emit events.updateProgress(*bytes, *total);
    });
    observe(Names::xProtectUpdateFinishedNotification, [](CoreEvents& events, const Notification& notification) {
        const auto* result = std::any_cast<UpdateResult>(&notification.object);
        if (!result) return logBadPayload(notification);
        emit events.updateFinished(*result);
    });
    observe(Names::xProtectReloadedNotification,
            [](CoreEvents& events, const Notification&) { emit events.xprotectReloaded(); });

    // The scan's uid comes with each count so that listeners can tell concurrent scans apart.
    observe(Names::scanUpdateFileCountNotification, [](CoreEvents& events, const Notification& notification) {
        const std::optional<int64_t> uid = integerInfo(notification, "uid");
        const std::optional<int64_t> fileCount = integerInfo(notification, "fileCount");
        if (!uid || !fileCount) return logBadPayload(notification);
        emit events.scanProgress(*uid, *fileCount);
    });
    observe(Names::scanUpdateMatchesNotification, [](CoreEvents& events, const Notification& notification) {
        const std::optional<int64_t> uid = integerInfo(notification, "uid");
        const std::optional<int64_t> matchCount = integerInfo(notification, "matchCount");
        if (!uid || !matchCount) return logBadPayload(notification);
        emit events.scanMatchesFound(*uid, *matchCount);
    });
    observe(Names::yaraScanUpdateNotification, [](CoreEvents& events, const Notification&) { emit events.scansUpdated(); });
    observe(Names::yaraScanCountUpdateNotification, [](CoreEvents& events, const Notification& notification) {
        const std::optional<int64_t> count = integerInfo(notification, "activeScanCount");
        if (!count) return logBadPayload(notification);
        emit events.activeScanCountChanged(*count);
    });

    // This notice has no required field, so it is never dropped.
    observe(Names::yaraFilesUpdateNotification, [](CoreEvents& events, const Notification& notification) {
        emit events.ruleFilesChanged(textInfo(notification, "error"));
    });
    observe(Names::yaraRulesUpdateNotification, [](CoreEvents& events, const Notification& notification) {
        emit events.rulesChanged(textInfo(notification, "reason"));
    });
    observe(Names::yaraErrorNotification, [](CoreEvents& events, const Notification& notification) {
        const std::optional<std::string> error = notification.info<std::string>("error");
        if (!error) return logBadPayload(notification);
        emit events.rulesError(QString::fromStdString(*error));
    });

    // One table drives the five list observers; each lambda captures its own List by value, so
    // every notice is tagged with the right list.
    const std::pair<Names, List> lists[] = {
        {Names::pluginsUpdateNotification, List::Plugins},
        {Names::extensionsUpdateNotification, List::Extensions},
        {Names::gkChecksUpdateNotification, List::GKChecks},
        {Names::installedPluginsUpdateNotification, List::InstalledPlugins},
        {Names::installedExtensionsUpdateNotification, List::InstalledExtensions},
    };
    for (const auto& [which, list] : lists)
        observe(which, [list](CoreEvents& events, const Notification& notification) {
            emit events.listChanged(list, textInfo(notification, "reason"));
        });
}

// Defaulted here, where Observations is complete, because the unique_ptr's deleter needs its full
// type.
CoreEvents::~CoreEvents() = default;

}  // namespace tarnwick::ui
