#pragma once
// A row of joined, mutually exclusive segments (the rule text's ASCII / RAW choice). Exactly one
// segment is selected; the user's choice is announced through `selectedSegmentChanged`.
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace tarnwick::ui {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int selectedSegment() const;
    // Selects the segment without announcing it; nothing for a segment outside the control.
    void setSelectedSegment(int segment);
    int segmentCount() const;
    QPushButton* segment(int index) const;

signals:
    void selectedSegmentChanged(int segment);

private:
    QButtonGroup* group_;
};

}  // namespace tarnwick::ui
