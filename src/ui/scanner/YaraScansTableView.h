#pragma once
// The scans table: one row per scan of this run, drawn by the result-image and text delegates.
// A row the user selects is announced with "yaraScanSelectionNotification" ({"item": its record});
// clearing the selection announces nothing. A refresh keeps the selection on the same scan and
// announces the scan again when its record moved on (stopped, finished), so the views showing
// it follow.
#include "scan/YaraScan.h"

#include <QTableView>

#include <optional>
#include <vector>

namespace tarnwick::ui {

class YaraScansTableModel;

class YaraScansTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    explicit YaraScansTableView(QWidget* parent = nullptr);

    YaraScansTableModel* scansModel() const { return model_; }

    // Shows the new list of scans (earliest start first); the selected scan stays selected.
    void reload(std::vector<YaraScan> scans);

    // The selected row, -1 for none.
    int selectedRow() const;
    std::optional<YaraScan> selectedScan() const;

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void announce(const YaraScan& scan);

    YaraScansTableModel* model_;
    bool quiet_ = false;
    // The record last announced, to tell whether a refreshed one is news.
    std::optional<YaraScan> announced_;
};

}  // namespace tarnwick::ui
