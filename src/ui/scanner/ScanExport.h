#pragma once
// Writing a scan record to a file for use elsewhere: as JSON, the object tarnwick-scan prints, or
// as CSV, one row per match (rule, file) under a header row. A file is written whole or not at
// all: a failed write leaves an earlier file of that name as it was and no partial file behind.
#include "scan/YaraScan.h"

#include <QByteArray>
#include <QString>

namespace tarnwick::ui {

enum class ScanExportFormat { json, csv };

// The record as tarnwick-scan prints it: two-space indents, bytes that are not UTF-8 replaced.
QByteArray scanJson(const YaraScan& scan);

// "rule,file,fileBytes" and one row per match, lines ended by CRLF; a field holding a comma, a
// double quote or a line break is quoted, its quotes doubled, and one a spreadsheet would read as
// a formula begins with an apostrophe. The file is UTF-8: a path that is not has its bytes
// replaced in "file" and kept exactly, in base64, in "fileBytes" (empty otherwise).
QByteArray scanCsv(const YaraScan& scan);

// The format a chosen file name asks for: ".csv" is CSV, ".json" JSON, anything else the one of
// the chosen filter.
ScanExportFormat exportFormatFor(const QString& path, ScanExportFormat filterFormat);

// Writes the record to the path in the format. Answers why it failed, empty on success.
QString exportScan(const YaraScan& scan, const QString& path, ScanExportFormat format);

}  // namespace tarnwick::ui
