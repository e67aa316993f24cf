/*
 * Builds the export bytes in memory first: JSON through nlohmann::json, CSV by hand. Then it
 * writes them through QSaveFile, which puts the file in place only on commit.
 */
#include "ui/scanner/ScanExport.h"

#include "platform/Base64.h"
#include "platform/UnicodeText.h"
#include "scan/ScanJson.h"

#include <QFileInfo>
#include <QSaveFile>

#include <string>
#include <string_view>

namespace tarnwick::ui {
namespace {

// A cell a spreadsheet would take for a formula (one beginning with =, +, -, @, a tab or a carriage
// return) gets a leading apostrophe, so it is shown as the text it is.
void appendCsvField(std::string& out, const std::string& text) {
    // Example: "=SUM(A1)" becomes "'=SUM(A1)". The quoting check below then tests the prefixed
    // text.
    const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    const std::string field = formula ? "'" + text : text;
    // Quoted only when the field holds a comma, a quote, CR or LF. Example: a"b,c becomes
    // "a""b,c".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

QByteArray scanJson(const YaraScan& scan) {
    const std::string text =
        nlohmann::json(scan).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return QByteArray::fromStdString(text);
}

QByteArray scanCsv(const YaraScan& scan) {
    std::string out = "rule,file,fileBytes\r\n";
    for (const RuleMatch& match : scan.matches) {
        const bool utf8 = unicode::isValidUtf8(match.filepath);
        appendCsvField(out, match.identifier);
        out += ',';
        appendCsvField(out, utf8 ? match.filepath : unicode::repairUtf8(match.filepath));
        out += ',';
        // fileBytes stays empty for a UTF-8 path. The base64 text is written as it is.
        if (!utf8) out += base64::encode(match.filepath);
        out += "\r\n";
    }
    return QByteArray::fromStdString(out);
}

ScanExportFormat exportFormatFor(const QString& path, ScanExportFormat filterFormat) {
    // The suffix is compared in lower case, so "scan.CSV" is CSV. A name with no suffix falls back
    // to the filter.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) return ScanExportFormat::csv;
    if (suffix == QLatin1String("json")) return ScanExportFormat::json;
    return filterFormat;
}

QString exportScan(const YaraScan& scan, const QString& path, ScanExportFormat format) {
    const QByteArray bytes = format == ScanExportFormat::csv ? scanCsv(scan) : scanJson(scan);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write is cancelled, so the target file is never replaced with partial bytes.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // commit puts the file in place. When it fails, an earlier file of that name stays as it was.
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace tarnwick::ui
