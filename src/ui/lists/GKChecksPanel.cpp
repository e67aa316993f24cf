/*
 * Builds the Gatekeeper check list's description once, from sharedModel(), and constructs the
 * panel's table view and controllers on it. gkChecksMember fills a function-local static on its
 * first call, and every view passes that same object to its generic base. There is no installed
 * side: the installed texts are empty, the third notification is nullopt and the detail controller
 * is typed with NoInstalledTable.
 */
#include "ui/lists/GKChecksPanel.h"

#include "app/TarnwickModel.h"
#include "ui/lists/ValueTexts.h"

namespace tarnwick::ui {

const GKChecksMember& gkChecksMember() {
    static const GKChecksMember member = [] {
        const GKChecksConfiguration& sizes = sharedModel().configuration.gkChecks;
        GKChecksMember m;
        m.texts = {.title = QObject::tr("Gatekeeper Checks"),
                   .searchName = QStringLiteral("Search Gatekeeper checks"),
                   .listName = QStringLiteral("Gatekeeper checks"),
                   .countName = QStringLiteral("Number of Gatekeeper checks"),
                   .tableOutlet = QStringLiteral("gkChecksTableView"),
                   .countOutlet = QStringLiteral("gkChecksButton"),
                   .cellTemplate = QStringLiteral("GKCheckTableCellViewID"),
                   .installedName = {},
                   .installedOutlet = {},
                   .emptyHint = QObject::tr("Choose a check to see its code-signature identifier."),
                   .detailNote = QObject::tr("A code-signature identifier that XProtect gives Gatekeeper to check.")};
        // Update and selection notifications only; the nullopt third slot is the one the extension
        // member fills with its installed-list update.
        m.notifications = {TarnwickNotificationNames::gkChecksUpdateNotification,
                           TarnwickNotificationNames::gkChecksTableSelectionNotification, std::nullopt};
        m.sizes = {static_cast<int>(sizes.gkChecksTableMinWidth), static_cast<int>(sizes.gkChecksTableMaxWidth),
                   static_cast<int>(sizes.gkChecksTableCellHeight), static_cast<int>(sizes.gkChecksDetailsMinWidth)};
        m.records = [] { return sharedModel().gkChecks(); };
        m.setFilter = [](const std::string& filter) { sharedModel().setGKChecksFilter(filter); };
        // The checks carry no date.
        m.cell = [](size_t row, const GKCheck& check) {
            // Every row gets the same "-" as its second text, so rows differ only by identifier.
            return rowCell(row, qText(check.codeSigID), QStringLiteral("-"));
        };
        m.title = [](const GKCheck& check) { return qText(check.codeSigID); };
        // Only this member sets logsUpdates; the extension member does not.
        m.logsUpdates = true;
        return m;
    }();
    return member;
}

// Constructing any of these views builds the shared member if it does not exist yet.
GKChecksTableView::GKChecksTableView(QWidget* parent) : ListTableView(gkChecksMember(), parent) {}

GKChecksLeftViewController::GKChecksLeftViewController(QWidget* parent)
    : ListLeftViewController(gkChecksMember(), parent) {
    setObjectName(QStringLiteral("gkChecksLeftViewController"));
}

GKChecksDetailViewController::GKChecksDetailViewController(QWidget* parent)
    : ListDetailViewController(gkChecksMember(), parent) {
    setObjectName(QStringLiteral("gkChecksDetailViewController"));
}

GKChecksRightViewController::GKChecksRightViewController(QWidget* parent) : ListRightViewController(parent) {
    setObjectName(QStringLiteral("gkChecksRightViewController"));
}

}  // namespace tarnwick::ui
