#pragma once
// The small texts the members' descriptions share: yes and no, "N/A", a list row's texts.
#include "ui/theme/RecordListModel.h"

#include <QString>

#include <string>

namespace tarnwick::ui {

inline QString yesNo(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }
inline QString qText(const std::string& text) { return QString::fromStdString(text); }
// A list row's texts: its position from 1, its name, date and second line.
inline RecordCell rowCell(size_t row, const QString& name, const QString& date, const QString& secondary = {}) {
    RecordCell cell;
    cell.index = QString::number(row + 1);
    cell.name = name;
    cell.date = date;
    cell.secondary = secondary;
    return cell;
}

inline const QString& notAvailable() {
    static const QString text = QStringLiteral("N/A");
    return text;
}

}  // namespace tarnwick::ui
