#pragma once
// The scans table: one row per scan of this run, drawn by the result-image and text delegates. It
// follows the scan history by itself: a new snapshot when the scans change, the live file and
// match counts of a running scan cell by cell. A row the user selects is announced through `scanSelected`;
// clearing the selection announces nothing. A refresh keeps the selection on the same scan and
// announces it again when its record moved on (stopped, finished), so the views showing it follow.
#include "scan/YaraScan.h"

#include <QTableView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnwick {
class ScanHistory;
}

namespace tarnwick::ui {

class CoreEvents;
class ScansTableModel;

class ScansTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    ScansTable(const ScanHistory& history, CoreEvents& events, QWidget* parent = nullptr);

    ScansTableModel* scansModel() const { return model_; }

    // Shows the history's scans again (earliest start first); the selected scan stays selected.
    void reload();

    // Selects the scan with this uid and announces it; nothing when it is not listed.
    void selectScan(qint64 uid);

    // The selected row, -1 for none.
    int selectedRow() const;
    std::optional<YaraScan> selectedScan() const;

signals:
    // The user selected the scan with this uid, or its shown record moved on.
    void scanSelected(qint64 uid);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void announce(const YaraScan& scan);

    const ScanHistory& history_;
    ScansTableModel* model_;
    bool quiet_ = false;
    // The record last announced, to tell whether a refreshed one is news.
    std::optional<YaraScan> announced_;
};

}  // namespace tarnwick::ui
