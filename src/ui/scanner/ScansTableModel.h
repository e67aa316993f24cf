#pragma once
// The scans of this run as a table model: one row per scan record, earliest start first, in the
// columns result, hits, files, started, ended and target. It holds one snapshot of the scan
// history; a refresh swaps it in one reset, and the live file and match counts of a running scan
// change their one cell alone.
//
// Qt::DisplayRole gives each cell's plain text (the result as words); `ImageNameRole` names the
// result image the delegate paints.
#include "scan/YaraScan.h"

#include <QAbstractTableModel>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick::ui {

class ScansTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { ImageNameRole = Qt::UserRole + 1 };
    // The file-count column; its cell is the one a progress notice changes.
    static constexpr int fileCountColumn = 2;
    // The hit-count column; its cell is the one the matches of a running scan change.
    static constexpr int hitCountColumn = 1;
    static constexpr int resultImageColumn = 0;
    static constexpr int targetColumn = 5;

    explicit ScansTableModel(QObject* parent = nullptr);

    // The column identifiers in their order.
    static const std::array<std::string_view, 6>& columnIdentifiers();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Replaces the snapshot; views keep nothing of the old one.
    void setScans(std::vector<YaraScan> scans);
    const std::vector<YaraScan>& scans() const { return yara_scans; }
    // The row of the scan with that uid, none when it is not listed.
    std::optional<int> rowOfUid(int64_t uid) const;

    // A running scan's new file count: redraws that one cell. Counts of a scan not listed, of a
    // finished scan (its final count is in the record) and counts lower than the one shown (a
    // notice that arrived late) change nothing. Answers whether the cell changed.
    bool updateFileCount(int64_t uid, int64_t fileCount);
    // A running scan's new number of matches: redraws its hit-count cell, on the same terms.
    bool updateMatchCount(int64_t uid, int64_t matchCount);

private:
    // The matches the row's scan has now: the snapshot's, or more when a notice said so.
    int64_t matchCount(size_t row) const;

    std::vector<YaraScan> yara_scans;
    // Running scans' match counts heard since the snapshot, by uid.
    std::unordered_map<int64_t, int64_t> liveMatchCounts_;
};

// Words for a result image, what a screen reader says and copying takes.
QString scanResultText(const std::string& imageName);
// What the result dot of a scan means, with the reasons it did not run whole under it.
QString scanResultToolTip(const YaraScan& scan);

}  // namespace tarnwick::ui
