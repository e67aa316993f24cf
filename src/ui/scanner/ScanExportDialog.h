#pragma once
// The save dialog of a scan export: JSON or CSV, chosen by the filter; a name typed without a
// suffix takes the chosen filter's. Window-modal, opened with open(), so nothing waits on it.
#include "ui/scanner/ScanExport.h"

#include <QFileDialog>

namespace tarnwick::ui {

class ScanExportDialog : public QFileDialog {
    Q_OBJECT
public:
    static const QString jsonFilter;
    static const QString csvFilter;

    // Starts in `directory` with the name `fileName` (its suffix the filter's).
    ScanExportDialog(const QString& directory, const QString& fileName, QWidget* parent);

    // The format of the chosen filter.
    ScanExportFormat filterFormat() const;

public slots:
    void accept() override;
};

}  // namespace tarnwick::ui
