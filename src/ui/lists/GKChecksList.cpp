/*
 * Assembles the Gatekeeper check list's description from a TarnwickModel: fixed texts and outlet
 * names, sizes from the model's configuration, and callbacks that read and filter the model's
 * checks. It has no installed side, so the installed texts are empty and the second source is
 * nullopt. The callbacks hold a reference to the model, which must outlive the returned member.
 */
#include "ui/lists/GKChecksList.h"

#include "app/TarnwickModel.h"
#include "ui/lists/ValueTexts.h"

namespace tarnwick::ui {

GKChecksMember gkChecksList(TarnwickModel& model) {
    const GKChecksConfiguration& sizes = model.configuration.gkChecks;
    GKChecksMember m;
    m.texts = {.panelOutlet = QStringLiteral("gkChecksSplitViewController"),
               .detailOutlet = QStringLiteral("gkChecksDetailViewController"),
               .title = QObject::tr("Gatekeeper Checks"),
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
    m.sources = {CoreEvents::List::GKChecks, std::nullopt};
    // Same size order as the other members: table minimum and maximum width, cell height, then
    // detail minimum width.
    m.sizes = {static_cast<int>(sizes.gkChecksTableMinWidth), static_cast<int>(sizes.gkChecksTableMaxWidth),
               static_cast<int>(sizes.gkChecksTableCellHeight), static_cast<int>(sizes.gkChecksDetailsMinWidth)};
    m.records = [&model] { return model.gkChecks(); };
    m.setFilter = [&model](const std::string& filter) { model.setGKChecksFilter(filter); };
    // The checks carry no date and nothing else for a second line: the row is the identifier.
    m.cell = [](size_t row, const GKCheck& check) { return rowCell(row, qText(check.codeSigID), QString()); };
    m.title = [](const GKCheck& check) { return qText(check.codeSigID); };
    // The member carries gkChecksUpdateNotification as its logsChangesAs name; of the two lists
    // built in these files, only this one sets it.
    m.logsChangesAs = "gkChecksUpdateNotification";
    return m;
}

}  // namespace tarnwick::ui
