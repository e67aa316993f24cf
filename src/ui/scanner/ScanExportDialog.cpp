#include "ui/scanner/ScanExportDialog.h"

namespace tarnwick::ui {
namespace {
QString suffixOf(ScanExportFormat format) {
    return format == ScanExportFormat::csv ? QStringLiteral("csv") : QStringLiteral("json");
}
}  // namespace

const QString ScanExportDialog::jsonFilter = QStringLiteral("JSON (*.json)");
const QString ScanExportDialog::csvFilter = QStringLiteral("CSV (*.csv)");

ScanExportDialog::ScanExportDialog(const QString& directory, const QString& fileName, QWidget* parent)
    : QFileDialog(parent, tr("Export scan")) {
    setObjectName(QStringLiteral("scanExportChooser"));
    setWindowModality(Qt::WindowModal);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({jsonFilter, csvFilter});
    selectNameFilter(jsonFilter);
    setDefaultSuffix(suffixOf(ScanExportFormat::json));
    setDirectory(directory);
    selectFile(fileName);
    // The user's choice of filter (a platform dialog's too) sets the suffix added to a bare name.
    connect(this, &QFileDialog::filterSelected, this, [this] { setDefaultSuffix(suffixOf(filterFormat())); });
}

ScanExportFormat ScanExportDialog::filterFormat() const {
    return selectedNameFilter() == csvFilter ? ScanExportFormat::csv : ScanExportFormat::json;
}

void ScanExportDialog::accept() {
    // However the filter was chosen, a bare name is saved with its suffix (and an existing file of
    // that name is asked about before it is replaced).
    setDefaultSuffix(suffixOf(filterFormat()));
    QFileDialog::accept();
}

}  // namespace tarnwick::ui
