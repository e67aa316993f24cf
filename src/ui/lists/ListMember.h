#pragma once
// The plug-in, extension and Gatekeeper panels are one family: a searchable list of XProtect
// entries beside the status strip and the chosen entry's detail, with, for plug-ins and
// extensions, the table of what is installed. A `ListMember` is everything that tells one member
// from the others: where its list comes from, which of the core's lists it follows, its texts and
// names, its row and detail texts and its installed-table columns. `ListPanel` reads nothing else.
#include "ui/CoreEvents.h"
#include "ui/lists/InstalledTableModel.h"
#include "ui/theme/RecordListModel.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {

// The installed side of a member that has none (the Gatekeeper checks).
struct NoInstalled {};

// Names of a member's widgets (their object names) and what they say to people.
struct ListTexts {
    QString panelOutlet;      // the panel's object name, "pluginsSplitViewController"
    QString detailOutlet;     // the detail's object name, "pluginDetailViewController"
    QString title;            // the list's title
    QString searchName;       // the search field's accessible name, "Search plug-ins"
    QString listName;         // the list's accessible name, "Blacklisted plug-ins"
    QString countName;        // the count button's accessible name
    QString tableOutlet;      // the list's object name, "pluginsTableView"
    QString countOutlet;      // the count button's object name, "pluginsCountButton"
    QString cellTemplate;     // the list cell's template name, "PluginTableCellViewID"
    QString installedName;    // the installed table's accessible name and title; empty: no table
    QString installedOutlet;  // its object name, "installedPluginsTableView"
    QString emptyHint;        // what the detail says while no entry is shown
    QString detailNote;       // a line under the detail's values that says what an entry is; may be empty
};

// The core's lists a member follows.
struct ListSources {
    CoreEvents::List list;                        // its list changed (list and detail read it again)
    std::optional<CoreEvents::List> installed;    // the installed list changed
};

// Widths and heights in pixels, from the configuration.
struct ListSizes {
    int tableMinWidth = 200;
    int tableMaxWidth = 350;
    int cellHeight = 55;
    int detailsMinWidth = 500;
};

// One value of the detail, beside its label.
template <class Record, class Installed>
struct DetailField {
    QString labelOutlet;  // the label's object name
    QString outlet;       // the value's object name
    QString label;        // the label's text
    // The value for the entry and the installed item that is it (none when it is not installed).
    std::function<QString(const Record&, const Installed* installed)> value;
};

template <class Record, class Installed = NoInstalled>
struct ListMember {
    ListTexts texts;
    ListSources sources;
    ListSizes sizes;
    // The list as the user sees it (filtered), and the filter setter.
    std::function<std::vector<Record>()> records;
    std::function<void(const std::string&)> setFilter;
    // The texts of the list row for the entry at that position (its installed marker is added by
    // the family).
    std::function<RecordCell(size_t row, const Record&)> cell;
    std::function<QString(const Record&)> title;  // the detail's title
    std::vector<DetailField<Record, Installed>> fields;
    // The name the list logs each change of its list under, with the change's reason; empty: it
    // logs none.
    std::string logsChangesAs;

    // What is installed; all empty for a member without installed software.
    std::function<std::vector<Installed>()> installed;
    // Whether the installed item is the entry.
    std::function<bool(const Record&, const Installed&)> isInstalledAs;
    // Where the installed item lies on the Mac, for the list's tool tip.
    std::function<QString(const Installed&)> installedPlace;
    // Where the installed items were read from, said once above the installed table rather than
    // on every row; unset or empty: no such line.
    std::function<QString(const std::vector<Installed>&)> installedSource;
    // Every column the installed table knows, in order, and the columns it shows.
    std::vector<InstalledCellKind<Installed>> cellKinds;
    std::vector<InstalledColumn> columns;

    bool hasInstalled() const { return static_cast<bool>(installed); }

    // The first installed item that is the entry; null when there is none.
    const Installed* installedMatch(const Record& record, const std::vector<Installed>& items) const {
        if (!isInstalledAs) return nullptr;
        for (const Installed& item : items)
            if (isInstalledAs(record, item)) return &item;
        return nullptr;
    }
};

}  // namespace tarnwick::ui
