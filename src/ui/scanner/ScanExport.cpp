#include "ui/scanner/ScanExport.h"

#include "scan/ScanJson.h"

#include <QFileInfo>
#include <QSaveFile>

#include <string>

namespace tarnwick::ui {
namespace {

void appendCsvField(std::string& out, const std::string& field) {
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
    std::string out = "rule,file\r\n";
    for (const RuleMatch& match : scan.matches) {
        appendCsvField(out, match.identifier);
        out += ',';
        appendCsvField(out, match.filepath);
        out += "\r\n";
    }
    return QByteArray::fromStdString(out);
}

ScanExportFormat exportFormatFor(const QString& path, ScanExportFormat filterFormat) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) return ScanExportFormat::csv;
    if (suffix == QLatin1String("json")) return ScanExportFormat::json;
    return filterFormat;
}

QString exportScan(const YaraScan& scan, const QString& path, ScanExportFormat format) {
    const QByteArray bytes = format == ScanExportFormat::csv ? scanCsv(scan) : scanJson(scan);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace tarnwick::ui
