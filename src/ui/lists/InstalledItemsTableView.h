#pragma once
// An installed table over a member's installed items (plug-ins or Safari extensions).
#include "ui/lists/InstalledTableView.h"
#include "ui/lists/ListMember.h"

#include <utility>
#include <vector>

namespace tarnwick::ui {

template <class Installed>
class InstalledItemsTableView : public InstalledTableView {
public:
    using InstalledType = Installed;

    template <class Record>
    InstalledItemsTableView(const ListMember<Record, Installed>& member, QWidget* parent)
        : InstalledTableView(member.texts.installedOutlet, member.texts.installedName, parent),
          model_(new InstalledTableModel<Installed>(member.cellKinds, member.columns, this)) {
        setTableModel(model_);
    }

    void setItems(std::vector<Installed> items) { model_->setItems(std::move(items)); }
    const std::vector<Installed>& items() const { return model_->items(); }

private:
    InstalledTableModel<Installed>* model_;
};

// What a detail without an installed table names in its place.
struct NoInstalledTable {
    using InstalledType = NoInstalled;
};

}  // namespace tarnwick::ui
