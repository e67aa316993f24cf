#pragma once
// The detail of a blacklist panel, as widgets: the title box with the entry's name, the second box
// with one row per value (label and value) and the member's note, and, where the member has one,
// the installed table under its own title. Titles and values are plain text that can be selected
// and copied. While no entry is shown, the second box holds the member's hint instead.
#include "ui/lists/ListMember.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace tarnwick::ui {

class ColorBox;

// The names and label of one value row.
struct DetailFieldNames {
    QString labelOutlet;
    QString outlet;
    QString label;
};

class ListDetailView : public QWidget {
    Q_OBJECT
public:
    ListDetailView(const ListTexts& texts, const std::vector<DetailFieldNames>& fields, bool withInstalledTable,
                   QWidget* parent = nullptr);

    QLabel* titleTextField() const { return titleTextField_; }
    size_t fieldCount() const { return values_.size(); }
    QLabel* valueField(size_t field) const { return values_.at(field); }
    QLabel* labelField(size_t field) const { return labels_.at(field); }
    QLabel* hintTextField() const { return hintTextField_; }
    QLabel* installedCountTextField() const { return installedCountTextField_; }
    // The line above the installed table that says where its items were read from.
    QLabel* installedSourceTextField() const { return installedSourceTextField_; }
    ColorBox* titleBox() const { return titleBox_; }
    ColorBox* secondBox() const { return secondBox_; }

protected:
    void showTitle(const QString& title);
    void showValue(size_t field, const QString& value);
    // Empties the title and every value, and shows the hint.
    void clearValues();
    // Puts the installed table under its title, taking the rest of the height.
    void placeInstalledTable(QWidget* table);
    void showInstalledCount(size_t count);
    // Says where the installed items were read from; empty: the line is hidden.
    void showInstalledSource(const QString& source);

private:
    void showEntryParts(bool shown);

    QVBoxLayout* layout_;
    ColorBox* titleBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    QWidget* valuesView_;
    QLabel* noteTextField_ = nullptr;
    QLabel* hintTextField_;
    std::vector<QLabel*> labels_;
    std::vector<QLabel*> values_;
    QLabel* installedCountTextField_ = nullptr;
    QLabel* installedSourceTextField_ = nullptr;
};

}  // namespace tarnwick::ui
