#pragma once
// The list pane of a blacklist panel, as widgets: the top box with the title and the count
// button, the second box with the search field, and the member's list below them.
#include "ui/lists/ListMember.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tarnwick::ui {

class ColorBox;
class FlatButton;

class ListLeftView : public QWidget {
    Q_OBJECT
public:
    ListLeftView(const ListTexts& texts, QWidget* parent = nullptr);

    QLabel* titleTextField() const { return titleTextField_; }
    QLineEdit* searchField() const { return searchField_; }
    FlatButton* countButton() const { return countButton_; }
    ColorBox* topBox() const { return topBox_; }
    ColorBox* secondBox() const { return secondBox_; }
    // The line under the list that says what its marker means; null for a list without markers.
    QWidget* legend() const { return legend_; }

protected:
    // Puts the list below the search field, taking the rest of the height.
    void placeTable(QWidget* table);
    // The count button's title: the number of entries shown.
    void showCount(size_t count);

private:
    QVBoxLayout* layout_;
    ColorBox* topBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    FlatButton* countButton_;
    QLineEdit* searchField_;
    QWidget* legend_ = nullptr;
};

}  // namespace tarnwick::ui
