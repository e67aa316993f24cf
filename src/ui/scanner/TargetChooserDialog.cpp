#include "ui/scanner/TargetChooserDialog.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick::ui {

TargetChooserDialog::TargetChooserDialog(QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("scanTargetChooser"));
    setWindowTitle(tr(prompt));
    setAccessibleName(tr(prompt));
    setWindowModality(Qt::WindowModal);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Files and folders are both listed and both accepted (see accept); one at a time.
    setFileMode(QFileDialog::ExistingFile);
    setFilter(QDir::AllEntries | QDir::NoDot | QDir::Hidden);
    // The platform's own dialogs cannot take a file or a folder in one.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setLabelText(QFileDialog::Accept, tr("Choose"));
    setLabelText(QFileDialog::FileName, tr("File or folder:"));
    setNameFilter(tr("Files and folders (*)"));
}

void TargetChooserDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.size() == 1 && QFileInfo::exists(files.first())) {
        // "folder/." (the folder one is in) is the folder.
        chosen_ = QDir::cleanPath(files.first());
        QDialog::accept();
        return;
    }
    // Nothing usable: the dialog says so its own way.
    QFileDialog::accept();
}

}  // namespace tarnwick::ui
