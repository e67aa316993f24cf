#pragma once
// The detail of a list panel: the entry the list's user chose, whether it is installed on this Mac
// and how, and (for plug-ins and extensions) the table of everything installed.
//
// It keeps its own copy of the member's list and the position last chosen (`currentIndex`), and
// reads the list again each time the core announces a change of it, so after a new search it
// shows whatever entry now sits at that position; when the position lies outside the new list it
// shows nothing until it is inside again. A chosen position outside the list changes nothing.
#include "ui/CoreEvents.h"
#include "ui/lists/InstalledItemsTableView.h"
#include "ui/lists/ListDetailView.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace tarnwick::ui {

template <class Record, class Installed>
class ListDetailPane : public ListDetailView {
public:
    static constexpr bool hasInstalledTable = !std::is_same_v<Installed, NoInstalled>;
    using InstalledTable = std::conditional_t<hasInstalledTable, InstalledItemsTableView<Installed>, NoInstalledTable>;

    ListDetailPane(const ListMember<Record, Installed>& member, CoreEvents& events, QWidget* parent)
        : ListDetailView(member.texts, fieldNames(member), hasInstalledTable, parent), member_(member) {
        setObjectName(member.texts.detailOutlet);
        connect(&events, &CoreEvents::listChanged, this, [this](CoreEvents::List list, const QString&) {
            if (list == member_.sources.list) listUpdated();
            if (member_.sources.installed && list == *member_.sources.installed) installedUpdated();
        });
        if constexpr (hasInstalledTable) {
            installedTable_ = new InstalledTable(member, this);
            placeInstalledTable(installedTable_);
            fillInstalledTable();
        }
        listUpdated();
    }

    // Shows the entry at that position of the list.
    void choose(int index) {
        if (!inside(index)) return;
        current_index = index;
        showEntry();
    }

    std::optional<int> currentIndex() const { return current_index; }
    const std::optional<std::vector<Record>>& entries() const { return entries_; }
    // The installed table; null for a member without one.
    InstalledTable* installedTableView() const {
        if constexpr (hasInstalledTable) return installedTable_;
        return nullptr;
    }

private:
    static std::vector<DetailFieldNames> fieldNames(const ListMember<Record, Installed>& member) {
        std::vector<DetailFieldNames> names;
        for (const auto& field : member.fields) names.push_back({field.labelOutlet, field.outlet, field.label});
        return names;
    }

    void listUpdated() {
        entries_ = member_.records();
        if (current_index && inside(*current_index))
            showEntry();
        else
            clearValues();
    }

    void installedUpdated() {
        fillInstalledTable();
        // Whether the entry is installed may have changed with the list.
        if (current_index && inside(*current_index)) showEntry();
    }

    void fillInstalledTable() {
        if constexpr (hasInstalledTable) {
            installedTable_->setItems(member_.installed());
            showInstalledCount(installedTable_->items().size());
            if (member_.installedSource) showInstalledSource(member_.installedSource(installedTable_->items()));
        }
    }

    bool inside(int index) const {
        return entries_ && index >= 0 && static_cast<size_t>(index) < entries_->size();
    }

    void showEntry() {
        const Record& entry = (*entries_)[static_cast<size_t>(*current_index)];
        showTitle(member_.title(entry));
        const Installed* installed = nullptr;
        if constexpr (hasInstalledTable) installed = member_.installedMatch(entry, installedTable_->items());
        for (size_t field = 0; field < member_.fields.size(); ++field)
            showValue(field, member_.fields[field].value(entry, installed));
    }

    const ListMember<Record, Installed>& member_;
    std::optional<int> current_index;
    std::optional<std::vector<Record>> entries_;
    InstalledTable* installedTable_ = nullptr;
};

}  // namespace tarnwick::ui
