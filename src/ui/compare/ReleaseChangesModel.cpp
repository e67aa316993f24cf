/*
 * Turns a ReleaseDiff into flat display rows and serves them to Qt views. releaseChanges walks
 * each list of the diff through the addRows template, which picks the name, details and change
 * text by overloads on the entry type. Only rule rows carry before and after text. The model holds
 * one shared, read-only snapshot replaced whole by setChanges, and it builds a rule's unified diff
 * only when DiffRole is asked for.
 */
#include "ui/compare/ReleaseChangesModel.h"

#include "diff/UnifiedDiff.h"

namespace tarnwick::ui {
namespace {

using Kind = ReleaseChange::Kind;
using Change = ReleaseChange::Change;

// Used only to spell out the update-available flag in a change description.
std::string yesNo(bool value) { return value ? "yes" : "no"; }

// One overload per entry type, so addRows can name any entry without knowing its type.
std::string nameOf(const ReleaseRule& rule) { return rule.name; }
std::string nameOf(const BlacklistedPlugin& plugin) { return plugin.plugin_id; }
std::string nameOf(const BlacklistedExtension& extension) { return extension.CFBundleIdentifier; }
std::string nameOf(const GKCheck& check) { return check.codeSigID; }

// Rules and Gatekeeper checks have no details column text.
std::string detailsOf(const ReleaseRule&) { return {}; }
std::string detailsOf(const GKCheck&) { return {}; }
std::string detailsOf(const BlacklistedPlugin& plugin) {
    // For example, a minimum of 1.2 with an update gives "minimum 1.2, update available".
    return "minimum " + plugin.MinimumPluginBundleVersion + (plugin.PluginUpdateAvailable ? ", update available" : "");
}
std::string detailsOf(const BlacklistedExtension& extension) { return "developer " + extension.DeveloperIdentifier; }

std::string changeOf(const ReleaseRule&, const ReleaseRule&) { return "text changed"; }
// A changed Gatekeeper check gets an empty description.
std::string changeOf(const GKCheck&, const GKCheck&) { return {}; }
std::string changeOf(const BlacklistedPlugin& before, const BlacklistedPlugin& after) {
    // Each differing field adds a clause, joined by a comma. For example: "minimum 1 → 2, update
    // available no → yes". If neither field differs, the result is empty.
    std::string out;
    if (before.MinimumPluginBundleVersion != after.MinimumPluginBundleVersion)
        out = "minimum " + before.MinimumPluginBundleVersion + " → " + after.MinimumPluginBundleVersion;
    if (before.PluginUpdateAvailable != after.PluginUpdateAvailable)
        out += (out.empty() ? "" : ", ") + std::string("update available ") + yesNo(before.PluginUpdateAvailable) +
               " → " + yesNo(after.PluginUpdateAvailable);
    return out;
}
std::string changeOf(const BlacklistedExtension& before, const BlacklistedExtension& after) {
    return "developer " + before.DeveloperIdentifier + " → " + after.DeveloperIdentifier;
}

// Adds the added rows, then the removed rows, then the changed rows. The if constexpr branches
// compile only for rules, since other entry types have no text field.
template <class Entry>
void addRows(std::vector<ReleaseChange>& rows, Kind kind, const ListChanges<Entry>& changes) {
    for (const Entry& entry : changes.added) {
        ReleaseChange row{kind, Change::added, nameOf(entry), detailsOf(entry), {}, {}};
        if constexpr (std::is_same_v<Entry, ReleaseRule>) row.after = entry.text;
        rows.push_back(std::move(row));
    }
    for (const Entry& entry : changes.removed) {
        ReleaseChange row{kind, Change::removed, nameOf(entry), detailsOf(entry), {}, {}};
        if constexpr (std::is_same_v<Entry, ReleaseRule>) row.before = entry.text;
        rows.push_back(std::move(row));
    }
    for (const auto& change : changes.changed) {
        // A changed row takes its name from the after side.
        ReleaseChange row{kind, Change::changed, nameOf(change.after), changeOf(change.before, change.after), {}, {}};
        if constexpr (std::is_same_v<Entry, ReleaseRule>) {
            row.before = change.before.text;
            row.after = change.after.text;
        }
        rows.push_back(std::move(row));
    }
}

}  // namespace

std::vector<ReleaseChange> releaseChanges(const ReleaseDiff& diff) {
    std::vector<ReleaseChange> rows;
    addRows(rows, Kind::rule, diff.rules);
    addRows(rows, Kind::plugin, diff.plugins);
    addRows(rows, Kind::extension, diff.extensions);
    addRows(rows, Kind::gkCheck, diff.gkChecks);
    // The Java minimum is at most one row, added last and always marked as changed.
    if (diff.javaMinimum)
        rows.push_back({Kind::javaMinimum, Change::changed, "Java web components",
                        "minimum " + diff.javaMinimum->before + " → " + diff.javaMinimum->after, {}, {}});
    return rows;
}

ReleaseChangesModel::ReleaseChangesModel(QObject* parent) : QAbstractTableModel(parent) {}

// A model reset tells the views to drop every row and index before the snapshot is swapped.
void ReleaseChangesModel::setChanges(std::shared_ptr<const std::vector<ReleaseChange>> changes) {
    beginResetModel();
    changes_ = std::move(changes);
    endResetModel();
}

const ReleaseChange* ReleaseChangesModel::change(int row) const {
    // Returns null when there is no snapshot yet or the row is out of range, so callers can pass
    // any row.
    if (!changes_ || row < 0 || static_cast<size_t>(row) >= changes_->size()) return nullptr;
    return &(*changes_)[static_cast<size_t>(row)];
}

int ReleaseChangesModel::rowCount(const QModelIndex& parent) const {
    // A flat table has no child rows, and there are none at all before the first snapshot.
    return parent.isValid() || !changes_ ? 0 : static_cast<int>(changes_->size());
}

int ReleaseChangesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString ReleaseChangesModel::kindText(Kind kind) {
    switch (kind) {
    case Kind::rule: return tr("Rule");
    case Kind::plugin: return tr("Plug-in");
    case Kind::extension: return tr("Extension");
    case Kind::gkCheck: return tr("Gatekeeper check");
    case Kind::javaMinimum: return tr("Java minimum");
    }
    // Reached only for a value outside the enum; the result is an empty string.
    return {};
}

QString ReleaseChangesModel::changeText(Change change) {
    switch (change) {
    case Change::added: return tr("Added");
    case Change::removed: return tr("Removed");
    case Change::changed: return tr("Changed");
    }
    return {};
}

// DiffRole is answered for any column of the row, and it is worked out anew on each request rather
// than stored.
QVariant ReleaseChangesModel::data(const QModelIndex& index, int role) const {
    const ReleaseChange* row = index.isValid() ? change(index.row()) : nullptr;
    if (!row) return {};
    if (role == DiffRole) {
        if (row->kind != Kind::rule) return QString();
        // The diff headers read before/NAME and after/NAME, with the rule's name.
        const std::string diff = unifiedDiff(row->before, row->after, "before/" + row->name, "after/" + row->name);
        return QString::fromUtf8(diff.data(), static_cast<qsizetype>(diff.size()));
    }
    // The tooltip gives the same text as the cell, so a clipped name or details text can be read
    // in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    case KindColumn: return kindText(row->kind);
    case ChangeColumn: return changeText(row->change);
    case NameColumn: return QString::fromStdString(row->name);
    case DetailsColumn: return QString::fromStdString(row->details);
    }
    return {};
}

QVariant ReleaseChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only column titles are given; the vertical header gets nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case KindColumn: return tr("Kind");
    case ChangeColumn: return tr("Change");
    case NameColumn: return tr("Name");
    case DetailsColumn: return tr("Details");
    }
    return {};
}

}  // namespace tarnwick::ui
