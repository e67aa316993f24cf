#pragma once
// The About window, opened from Help ▸ About Tarnwick: the program's icon and name above the about
// text, its web addresses as links. A plain window of its own that does not keep the program
// running once the main window has closed.
#include <QWidget>

namespace tarnwick::ui {

class VerticalExpandingNSTextView;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    VerticalExpandingNSTextView* aboutTextView() const { return aboutTextView_; }

private:
    VerticalExpandingNSTextView* aboutTextView_;
};

}  // namespace tarnwick::ui
