/*
 * Builds the extension list's description once and hangs the panel's views on it. extensionsMember
 * fills a function-local static ListMember on its first call, reading sizes from sharedModel() at
 * that moment. The table views and the left and detail controllers each hand that same member to
 * their generic base, while the right controller takes none. The records and filter callbacks call
 * sharedModel() anew each time, so only the texts and sizes are fixed at first use. An installed
 * extension is matched to a blacklisted one by bundle identifier.
 */
#include "ui/lists/ExtensionsPanel.h"

#include "app/TarnwickModel.h"
#include "ui/lists/ValueTexts.h"

namespace tarnwick::ui {

const ExtensionsMember& extensionsMember() {
    // A function-local static is initialised once, on the first call, and C++ makes concurrent
    // first calls wait for it; every later call returns the same object, so the returned reference
    // stays valid for the program's life.
    static const ExtensionsMember member = [] {
        // The sizes are copied as ints below, so configuration changes made after the first call
        // do not reach the member.
        const ExtensionsConfiguraion& sizes = sharedModel().configuration.extensions;
        ExtensionsMember m;
        m.texts = {.title = QObject::tr("Blacklisted Extensions"),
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
        // Three notification names: the list's update, its table selection, and the installed
        // extensions' update.
        m.notifications = {TarnwickNotificationNames::extensionsUpdateNotification,
                           TarnwickNotificationNames::extensionsTableSelectionNotification,
                           TarnwickNotificationNames::installedExtensionsUpdateNotification};
        m.sizes = {static_cast<int>(sizes.extensionsTableMinWidth), static_cast<int>(sizes.extensionsTableMaxWidth),
                   static_cast<int>(sizes.extensionsTableCellHeight),
                   static_cast<int>(sizes.extensionsDetailsMinWidth)};
        m.records = [] { return sharedModel().extensions(); };
        m.setFilter = [](const std::string& filter) { sharedModel().setExtensionsFilter(filter); };
        // Each row shows the bundle identifier, the date and the developer identifier, with the
        // row index passed on to rowCell.
        m.cell = [](size_t row, const BlacklistedExtension& extension) {
            return rowCell(row, qText(extension.CFBundleIdentifier), qText(extension.date),
                           qText(extension.DeveloperIdentifier));
        };
        m.title = [](const BlacklistedExtension& extension) { return qText(extension.CFBundleIdentifier); };
        using Field = DetailField<BlacklistedExtension, InstalledExtension>;
        // Each detail field gets the record and a pointer to its installed match; that pointer may
        // be null, and the file-path field then shows notAvailable().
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
        m.installed = [] { return sharedModel().installedExtensions(); };
        // The match is exact equality of the installed bundleID with the blacklisted
        // CFBundleIdentifier.
        m.isInstalledAs = [](const BlacklistedExtension& extension, const InstalledExtension& installed) {
            return installed.bundleID == extension.CFBundleIdentifier;
        };
        m.installedPlace = [](const InstalledExtension& installed) {
            return QObject::tr("%1 in %2").arg(qText(installed.archiveFileName), qText(installed.fullPath));
        };
        using Kind = InstalledCellKind<InstalledExtension>;
        // The table finds a column's text by comparing its identifier with these kinds; Enabled
        // reads the inverse of the disabled flag.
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
        // Seven columns, one per kind, in display order; the full path's column is headed "Listed
        // in".
        m.columns = {
            {"TableInstalledExtensionsSignedID", QObject::tr("Apple-signed")},
            {"TableInstalledExtensionsEnabledID", QObject::tr("Enabled")},
            {"TableInstalledExtensionsFullPathID", QObject::tr("Listed in")},
            {"TableInstalledExtensionsArchiveFileNameID", QObject::tr("Archive")},
            {"TableInstalledExtensionsBundleDirectoryNameID", QObject::tr("Bundle directory")},
            {"TableInstalledExtensionsBundleIDID", QObject::tr("Bundle ID")},
            {"TableInstalledExtensionsDeveloperIDID", QObject::tr("Developer ID")},
        };
        return m;
    }();
    return member;
}

// Every view built here shares the one static description, and constructing the first of them
// builds it.
ExtensionsTableView::ExtensionsTableView(QWidget* parent) : ListTableView(extensionsMember(), parent) {}

InstalledExtensionsTableView::InstalledExtensionsTableView(QWidget* parent)
    : InstalledItemsTableView(extensionsMember(), parent) {}

ExtensionsLeftViewController::ExtensionsLeftViewController(QWidget* parent)
    : ListLeftViewController(extensionsMember(), parent) {
    setObjectName(QStringLiteral("extensionsLeftViewController"));
}

ExtensionDetailViewController::ExtensionDetailViewController(QWidget* parent)
    : ListDetailViewController(extensionsMember(), parent) {
    setObjectName(QStringLiteral("extensionDetailViewController"));
}

// The right controller is not given the member; it is typed only by its detail controller.
ExtensionsRightViewController::ExtensionsRightViewController(QWidget* parent) : ListRightViewController(parent) {
    setObjectName(QStringLiteral("extensionsRightViewController"));
}

}  // namespace tarnwick::ui
