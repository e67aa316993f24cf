#pragma once
// The matches of one scan as a table model: one row per match, the rule's name and the matching
// file. It holds the record of the latest selection; showing another scan swaps it in one reset.
// A running scan's matches only ever grow at the end, in the engine's order: the rows they add
// are inserted after the others, and the rows there stay as they are, with the views' selection.
#include "scan/YaraScan.h"

#include <QAbstractTableModel>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick::ui {

class MatchesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ruleNameColumn = 0;
    static constexpr int filePathColumn = 1;

    explicit MatchesTableModel(QObject* parent = nullptr);

    // "TableScanDetailsRuleNameID", "TableScanDetailsFilePathID".
    static const std::array<std::string_view, 2>& columnIdentifiers();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows the matches of the record; none shows no rows. A newer record of the scan shown whose
    // matches begin with those shown adds its others as new rows; any other record resets.
    void setScan(std::optional<YaraScan> scan);
    // Adds rows for matches of the scan shown, found after those it has.
    void appendMatches(std::vector<RuleMatch> matches);
    const std::optional<YaraScan>& scan() const { return yara_scan; }
    // The match of a row inside the table.
    const RuleMatch& match(int row) const { return yara_scan->matches[static_cast<size_t>(row)]; }

private:
    std::optional<YaraScan> yara_scan;
};

}  // namespace tarnwick::ui
