#pragma once
// The detail of a blacklist panel: the entry the list's user chose, whether it is installed on this
// Mac and how, and (for plug-ins and extensions) the table of everything installed.
//
// It keeps its own copy of the member's list and the position last chosen (`current_index`), and
// reads the list again on each update notification, so after a new search it shows whatever entry
// now sits at that position; when the position lies outside the new list it shows nothing until it
// is inside again. A selection notification without an integer "index" is logged and ignored; an
// index outside the list changes nothing.
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "ui/NotificationObserver.h"
#include "ui/lists/InstalledItemsTableView.h"
#include "ui/lists/ListDetailView.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace tarnwick::ui {

// `InstalledTable` is the member's `InstalledItemsTableView`, or `NoInstalledTable`.
template <class Record, class InstalledTable>
class ListDetailViewController : public ListDetailView {
public:
    using Installed = typename InstalledTable::InstalledType;
    static constexpr bool hasInstalledTable = !std::is_same_v<InstalledTable, NoInstalledTable>;

    ListDetailViewController(const ListMember<Record, Installed>& member, QWidget* parent)
        : ListDetailView(member.texts, fieldNames(member), hasInstalledTable, parent),
          member_(member) {
        const ListNotifications& notes = member_.notifications;
        observe(notes.selection, [this](const Notification& notification) { selectionArrived(notification); });
        observe(notes.update, [this](const Notification&) { listUpdated(); });
        if constexpr (hasInstalledTable) {
            installedTable_ = new InstalledTable(this);
            placeInstalledTable(installedTable_);
            if (notes.installedUpdate) observe(*notes.installedUpdate, [this](const Notification&) { installedUpdated(); });
            fillInstalledTable();
        }
        listUpdated();
    }

    // Follow only that list's selections (selections that name no list are followed too).
    void followList(QObject* list) { list_ = list; }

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

    template <class Handler>
    void observe(TarnwickNotificationNames which, Handler handler) {
        observers_.push_back(std::make_unique<NotificationObserver>(name(which), this, std::move(handler)));
    }

    void selectionArrived(const Notification& notification) {
        if (list_ && notification.object.has_value()) {
            const auto* sender = std::any_cast<QObject*>(&notification.object);
            if (sender && *sender != list_.data()) return;
        }
        const std::optional<int> index = notification.info<int>("index");
        if (!index) {
            TW_LOG_INFO("No userInfo found in notification " + notification.name);
            return;
        }
        if (!inside(*index)) return;
        current_index = index;
        showEntry();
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
    QPointer<QObject> list_;
    std::vector<std::unique_ptr<NotificationObserver>> observers_;
};

}  // namespace tarnwick::ui
