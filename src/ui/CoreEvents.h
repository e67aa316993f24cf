#pragma once
// The window's one listener to the core: it observes the core's notifications (their names and
// payloads are the core's contract, spoken by the tools and tests too) and re-emits each as a
// typed Qt signal carrying what changed. Widgets connect to these signals; none of them sees the
// notification centre or its payloads. A notice posted on another thread is re-emitted on this
// object's thread. A notice whose payload lacks what its signal carries is logged and dropped.
#include "update/ForcedUpdate.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tarnwick::ui {

class CoreEvents : public QObject {
    Q_OBJECT
public:
    // The lists the core announces one by one.
    enum class List { Plugins, Extensions, GKChecks, InstalledPlugins, InstalledExtensions };
    Q_ENUM(List)

    explicit CoreEvents(QObject* parent = nullptr);
    ~CoreEvents() override;

signals:
    // A version check ended: the latest version offered, none when the catalog gave none.
    void versionChecked(const std::optional<QString>& offeredVersion);
    // A version check ended without a version, for the reason given.
    void versionCheckFailed(const QString& reason);
    // A forced XProtect update began / downloaded so many bytes of `total` (0: unknown) / ended
    // with its result, XProtect already read again.
    void updateStarted();
    void updateProgress(qint64 bytes, qint64 total);
    void updateFinished(const tarnwick::UpdateResult& result);
    // XProtect was read again in place: its version, lists and rule file.
    void xprotectReloaded();

    // A running scan counted more files.
    void scanProgress(qint64 uid, qint64 fileCount);
    // A running scan's record holds more matches, `matchCount` in all; the record is otherwise
    // as it was (its scan has not ended, or `scansUpdated` says so).
    void scanMatchesFound(qint64 uid, qint64 matchCount);
    // The scan history changed (a scan began, ended or went).
    void scansUpdated();
    // The number of scans running now.
    void activeScanCountChanged(qint64 count);

    // The rule files were (re)loaded; `error` is empty when every file compiled.
    void ruleFilesChanged(const QString& error);
    // The rule list changed; `reason` is the core's reason ("AddFile", "Filter", "Enriched", ...).
    void rulesChanged(const QString& reason);
    // The rules model reported an error.
    void rulesError(const QString& error);

    // One of the record lists changed, for `reason`.
    void listChanged(tarnwick::ui::CoreEvents::List list, const QString& reason);

private:
    struct Observations;
    std::unique_ptr<Observations> observations_;
};

}  // namespace tarnwick::ui

Q_DECLARE_METATYPE(tarnwick::UpdateResult)
