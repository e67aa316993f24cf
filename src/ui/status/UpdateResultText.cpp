/*
 * Turns an UpdateResult into the sentences the window shows. updateResultText picks one message
 * for each outcome, and splits a download failure three ways: cancelled, damaged, or simply not
 * downloaded. updateResultDetails joins the result's own error lines for a tool tip, and
 * downloadedText formats byte counts as decimal megabytes in the user's locale.
 */
#include "ui/status/UpdateResultText.h"

#include <QCoreApplication>
#include <QLocale>

namespace tarnwick::ui {
namespace {

// Every message is looked up in the "UpdateResult" translation context, so translations of these
// strings must be filed under that name.
QString tr(const char* text) { return QCoreApplication::translate("UpdateResult", text); }

// Uses decimal megabytes (1e6 bytes) with one digit after the separator, in the current locale:
// 3,240,000 bytes gives "3.2" in an English locale.
QString megabytes(qint64 bytes) { return QLocale().toString(static_cast<double>(bytes) / 1e6, 'f', 1); }

}  // namespace

bool updateWasCancelled(const UpdateResult& result) {
    // The cancelled flag counts only on a download failure; with any other outcome it is ignored.
    return result.outcome == UpdateResult::Outcome::downloadFailed && result.cancelled;
}

QString updateResultText(const UpdateResult& result) {
    using Outcome = UpdateResult::Outcome;
    const QString offered = QString::fromStdString(result.offeredVersion);
    switch (result.outcome) {
    case Outcome::installed:
        return tr("XProtect %1 is installed. The replaced bundle is kept beside it.").arg(result.versionAfter);
    case Outcome::kept:
        return tr("XProtect %1 was downloaded but not installed (%2). It is kept in %3 to explore.")
            .arg(offered, QString::fromStdString(result.keptBecause), QString::fromStdString(result.keptAt));
    case Outcome::checkFailed:
        return tr("There is no update to install yet. Check for updates again with Refresh.");
    case Outcome::downloadFailed:
        // Cancellation is tested before damage, so a download that is both cancelled and marked
        // damaged still reads as cancelled.
        if (updateWasCancelled(result)) return tr("The update was cancelled. Nothing was installed.");
        if (result.damaged)
            return tr("The downloaded package is not the one the catalog describes: it was damaged or changed on "
                      "the way. Nothing was installed.");
        return tr("The update could not be downloaded. Check the network connection and try again. Nothing was "
                  "installed.");
    case Outcome::refused:
        return tr("The package does not hold a sound XProtect release, so it was refused. Nothing was installed.");
    case Outcome::failed:
        // The failed outcome leaves the switch and shares the closing sentence with any outcome
        // value that the switch does not list.
        break;
    }
    return tr("The release could not be saved on this computer. Nothing was installed.");
}

QString updateResultDetails(const UpdateResult& result) {
    QStringList lines;
    // One line per error, in stored order; no errors give an empty string, which leaves the tool
    // tip blank.
    for (const std::string& error : result.errors) lines << QString::fromStdString(error);
    return lines.join('\n');
}

QString downloadedText(qint64 bytes, qint64 total) {
    // A total of zero or less means the size is unknown, so only the bytes so far are shown:
    // 3,200,000 bytes with a total of 0 give "3.2 MB".
    if (total <= 0) return tr("%1 MB").arg(megabytes(bytes));
    return tr("%1 / %2 MB").arg(megabytes(bytes), megabytes(total));
}

}  // namespace tarnwick::ui
