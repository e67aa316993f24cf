/*
 * Assembles the description of the extension list, with the blacklisted Safari extensions read
 * from a TarnwickModel on one side and the installed extensions on the other. extensionsList fills
 * a ListMember field by field: fixed texts and outlet names, sizes from the model's configuration,
 * and callbacks that read or filter the model's lists and turn records into cell, title and detail
 * texts. Every model-reading callback holds a reference to the model, so the model must outlive
 * the returned member. An installed extension is tied to a blacklisted one by bundle identifier.
 */
#include "ui/lists/ExtensionsList.h"

#include "app/TarnwickModel.h"
#include "ui/lists/ValueTexts.h"

#include <QStringList>

namespace tarnwick::ui {

ExtensionsMember extensionsList(TarnwickModel& model) {
    const ExtensionsConfiguraion& sizes = model.configuration.extensions;
    ExtensionsMember m;
    m.texts = {.panelOutlet = QStringLiteral("extensionsSplitViewController"),
               .detailOutlet = QStringLiteral("extensionDetailViewController"),
               .title = QObject::tr("Blacklisted Extensions"),
               .searchName = QStringLiteral("Search extensions"),
               .listName = QStringLiteral("Blacklisted extensions"),
               .countName = QStringLiteral("Number of blacklisted extensions"),
               .tableOutlet = QStringLiteral("extensionsTableView"),
               .countOutlet = QStringLiteral("extensionCountButton"),
               .cellTemplate = QStringLiteral("ExtensionTableCellViewID"),
               .installedName = QStringLiteral("Installed extensions"),
               .installedOutlet = QStringLiteral("installedExtensionsTableView"),
               .emptyHint = QObject::tr("Choose an extension to see whether it is installed on this Mac."),
               .detailNote = {}};
    m.sources = {CoreEvents::List::Extensions, CoreEvents::List::InstalledExtensions};
    // Sizes are, in order, the table's minimum and maximum width, its cell height and the detail's
    // minimum width, each cast to int from the configuration.
    m.sizes = {static_cast<int>(sizes.extensionsTableMinWidth), static_cast<int>(sizes.extensionsTableMaxWidth),
               static_cast<int>(sizes.extensionsTableCellHeight),
               static_cast<int>(sizes.extensionsDetailsMinWidth)};
    // The list is fetched from the model on each call, so later calls see the model's current list
    // and filter.
    m.records = [&model] { return model.extensions(); };
    m.setFilter = [&model](const std::string& filter) { model.setExtensionsFilter(filter); };
    m.cell = [](size_t row, const BlacklistedExtension& extension) {
        return rowCell(row, qText(extension.CFBundleIdentifier), qText(extension.date),
                       qText(extension.DeveloperIdentifier));
    };
    m.title = [](const BlacklistedExtension& extension) { return qText(extension.CFBundleIdentifier); };
    using Field = DetailField<BlacklistedExtension, InstalledExtension>;
    // Each detail field names its label and value text fields, the label's text and a function of
    // the record and its matched installed extension; that pointer may be null, and the file-path
    // field then shows notAvailable().
    m.fields = {
        Field{"developerIDLabelTextField", "developerIDTextField", QObject::tr("Developer ID"),
              [](const BlacklistedExtension& extension, const InstalledExtension*) {
                  return qText(extension.DeveloperIdentifier);
              }},
        Field{"extensionInstalledLabelTextField", "extensionInstalledTextField", QObject::tr("Installed"),
              [](const BlacklistedExtension&, const InstalledExtension* installed) { return yesNo(installed); }},
        Field{"extensionFilePathLabelTextField", "extensionFilePathTextField", QObject::tr("File path"),
              [](const BlacklistedExtension&, const InstalledExtension* installed) {
                  return installed ? qText(installed->fullPath) : notAvailable();
              }},
    };
    m.installed = [&model] { return model.installedExtensions(); };
    // An installed extension belongs to a blacklisted one only when its bundleID equals the
    // CFBundleIdentifier exactly; no other field is compared.
    m.isInstalledAs = [](const BlacklistedExtension& extension, const InstalledExtension& installed) {
        return installed.bundleID == extension.CFBundleIdentifier;
    };
    m.installedPlace = [](const InstalledExtension& installed) {
        // For archive a and path p this reads "a in p".
        return QObject::tr("%1 in %2").arg(qText(installed.archiveFileName), qText(installed.fullPath));
    };
    using Kind = InstalledCellKind<InstalledExtension>;
    // Each kind answers one column identifier, and the table finds a column's kind by comparing
    // identifiers; Enabled reads the inverse of the disabled flag.
    m.cellKinds = {
        Kind{"TableInstalledExtensionsSignedID", "InstalledExtensionsTableSignedCellViewID", "signedTextField",
             [](const InstalledExtension& e) { return yesNo(e.signed_); }},
        Kind{"TableInstalledExtensionsEnabledID", "InstalledExtensionsTableEnabledCellViewID", "enabledTextField",
             [](const InstalledExtension& e) { return yesNo(!e.disabled); }},
        Kind{"TableInstalledExtensionsFullPathID", "InstalledExtensionsTableFullPathCellViewID",
             "fullPathTextField", [](const InstalledExtension& e) { return qText(e.fullPath); }},
        Kind{"TableInstalledExtensionsArchiveFileNameID", "InstalledExtensionsTableArchiveFileNameCellViewID",
             "archiveNameTextField", [](const InstalledExtension& e) { return qText(e.archiveFileName); }},
        Kind{"TableInstalledExtensionsBundleDirectoryNameID",
             "InstalledExtensionsTableBundleDirectoryNameCellViewID", "bundleDirectoryNameTextField",
             [](const InstalledExtension& e) { return qText(e.bundleDirectoryName); }},
        Kind{"TableInstalledExtensionsBundleIDID", "InstalledExtensionsTableBundleIDCellViewID", "bundleIDTextField",
             [](const InstalledExtension& e) { return qText(e.bundleID); }},
        Kind{"TableInstalledExtensionsDeveloperIDID", "InstalledExtensionsTableDeveloperIDCellViewID",
             "developerIDTextField", [](const InstalledExtension& e) { return qText(e.developerID); }},
    };
    // Every extension is listed in the one property list of the extensions; it is named once.
    m.installedSource = [](const std::vector<InstalledExtension>& installed) {
        // Collects the distinct full paths in first-seen order: paths A, B, A give "Listed in A,
        // B", and an empty list gives an empty string rather than a bare "Listed in ".
        QStringList lists;
        for (const InstalledExtension& extension : installed)
            if (!lists.contains(qText(extension.fullPath))) lists << qText(extension.fullPath);
        return lists.isEmpty() ? QString() : QObject::tr("Listed in %1").arg(lists.join(QStringLiteral(", ")));
    };
    // Columns appear in this order; no column names the full-path kind, so its text is never asked
    // for by this table.
    m.columns = {
        {"TableInstalledExtensionsSignedID", QObject::tr("Apple-signed")},
        {"TableInstalledExtensionsEnabledID", QObject::tr("Enabled")},
        {"TableInstalledExtensionsArchiveFileNameID", QObject::tr("Archive")},
        {"TableInstalledExtensionsBundleDirectoryNameID", QObject::tr("Bundle directory")},
        {"TableInstalledExtensionsBundleIDID", QObject::tr("Bundle ID")},
        {"TableInstalledExtensionsDeveloperIDID", QObject::tr("Developer ID")},
    };
    return m;
}

}  // namespace tarnwick::ui
