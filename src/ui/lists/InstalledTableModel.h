#pragma once
// The table of what is installed on the Mac (plug-ins, Safari extensions) as a Qt table model. It
// holds one snapshot of the core's installed list. Each column carries an identifier; a cell is
// made by comparing its column's identifier with the identifiers of the cell kinds the table
// knows, in their order, and the first that matches gives the text. A column whose identifier no
// kind has stays empty and is logged ("Unknown column identifier " and the identifier).
#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tarnwick::ui {

// One column of an installed table.
struct InstalledColumn {
    QString identifier;  // "TableInstalledPluginsBundleIDID", ...
    QString title;       // its header
};

// One kind of cell an installed table can show: what a column of that identifier holds.
template <class Installed>
struct InstalledCellKind {
    QString identifier;    // the column identifier it answers
    QString cellTemplate;  // the cell's template name, "InstalledPluginsTableBundleIDCellViewID"
    QString field;         // the cell's text field, "pluginIDTextField"
    std::function<QString(const Installed&)> text;
};

// The untyped half: columns, headers and the cell look-up.
class InstalledTableModelBase : public QAbstractTableModel {
    Q_OBJECT
public:
    InstalledTableModelBase(std::vector<InstalledColumn> columns, QObject* parent = nullptr);

    // Replaces the columns (in one reset).
    void setColumns(std::vector<InstalledColumn> columns);
    const std::vector<InstalledColumn>& columns() const { return columns_; }
    // The position of the column with that identifier, -1 for none.
    int columnOf(const QString& identifier) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    virtual size_t itemCount() const = 0;
    // The text of the item's cell in a column of that identifier; none when no kind answers it.
    virtual std::optional<QString> cellText(size_t row, const QString& identifier) const = 0;
    // Call inside every reset of the items.
    void forgetReportedColumns() { reported_.clear(); }

private:
    std::vector<InstalledColumn> columns_;
    // Unknown identifiers already logged for this snapshot, so a repaint does not log again.
    mutable std::set<QString> reported_;
};

template <class Installed>
class InstalledTableModel : public InstalledTableModelBase {
public:
    InstalledTableModel(std::vector<InstalledCellKind<Installed>> kinds, std::vector<InstalledColumn> columns,
                        QObject* parent = nullptr)
        : InstalledTableModelBase(std::move(columns), parent), kinds_(std::move(kinds)) {}

    // Replaces the snapshot.
    void setItems(std::vector<Installed> items) {
        beginResetModel();
        items_ = std::move(items);
        forgetReportedColumns();
        endResetModel();
    }
    const std::vector<Installed>& items() const { return items_; }
    const std::vector<InstalledCellKind<Installed>>& kinds() const { return kinds_; }

protected:
    size_t itemCount() const override { return items_.size(); }
    std::optional<QString> cellText(size_t row, const QString& identifier) const override {
        for (const InstalledCellKind<Installed>& kind : kinds_)
            if (kind.identifier == identifier) return kind.text(items_[row]);
        return std::nullopt;
    }

private:
    std::vector<InstalledCellKind<Installed>> kinds_;
    std::vector<Installed> items_;
};

}  // namespace tarnwick::ui
