#pragma once
// The lower half of the scanner: the matches of the selected scan, the reasons it did not run
// whole above them when it has any, a filter over them, why the selected one matched under them,
// and the export of its record as JSON or CSV through a save dialog. It shows the record of the
// scan it was last asked to show, as the history has it then, and the matches that scan finds
// after that while it runs, added as rows below the others (the order, filter and selection the
// user chose stay).
#include "scan/YaraScan.h"
#include "ui/scanner/ScanExport.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QFileDialog;
class QLabel;
class QLineEdit;

namespace tarnwick {
class ScanHistory;
}

namespace tarnwick::ui {

class ColorBox;
class FlatButton;
class MatchDetail;
class MatchesTable;

class MatchesPane : public QWidget {
    Q_OBJECT
public:
    // Shows scans of `history`; an export's outcome stays shown for `messageSeconds`.
    MatchesPane(const ScanHistory& history, double messageSeconds, QWidget* parent = nullptr);
    ~MatchesPane() override;

    // Shows the scan with this uid as the history has it now; nothing for a uid it does not know.
    void showScan(qint64 uid);
    // The running scan with this uid holds `matchCount` matches now: when it is the one shown, the
    // ones not shown yet are added.
    void showNewMatches(qint64 uid, qint64 matchCount);

    // The record shown (the matches table's), with the matches found since it was read.
    const std::optional<YaraScan>& selectedScan() const;
    MatchesTable* matchesTable() const { return matchesTable_; }
    MatchDetail* matchDetail() const { return matchDetail_; }
    FlatButton* exportButton() const { return exportButton_; }
    QLabel* exportMessageTextField() const { return exportMessageTextField_; }
    QLabel* scanErrorsTextField() const { return scanErrorsTextField_; }
    ColorBox* scanErrorsBox() const { return scanErrorsBox_; }
    QLabel* matchesSummaryTextField() const { return matchesSummaryTextField_; }
    QLineEdit* matchFilterField() const { return matchFilterField_; }
    // The save dialog while it is open; null otherwise.
    QFileDialog* exportChooser() const;

    // Opens the save dialog for the selected scan.
    void exportButtonClick();

private:
    void showSelectedScan();
    // Why the table's current match matched, or the hint when there is none.
    void showCurrentMatch();
    // The number of matches (and of those shown, while filtering) and the target.
    void showSummary();
    // Writes the scan to the path and says how it went. Answers whether it was written.
    bool writeExport(const YaraScan& scan, const QString& path, ScanExportFormat format);
    // Shows the outcome of an export, about the file at the path, until the message time-out.
    void showMessage(const QString& text, const QString& path, bool failure);

    const ScanHistory& history_;
    ColorBox* titleBox_;
    QLabel* matchesSummaryTextField_;
    QLabel* exportMessageTextField_;
    QLineEdit* matchFilterField_;
    FlatButton* exportButton_;
    ColorBox* scanErrorsBox_;
    QLabel* scanErrorsTextField_;
    MatchesTable* matchesTable_;
    MatchDetail* matchDetail_;
    QPointer<QFileDialog> exportChooser_;
    // Where the save dialog opens: the folder of the last export, at first the home folder.
    QString exportDirectory_;
    QTimer messageTimer_;
};

}  // namespace tarnwick::ui
