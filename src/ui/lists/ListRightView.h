#pragma once
// The right pane of a blacklist panel: the XProtect status strip (without its pane toggle) above
// the member's detail. `ListRightViewController` makes the detail.
#include <QWidget>

class QVBoxLayout;

namespace tarnwick::ui {

class XProtectRightViewController;

class ListRightView : public QWidget {
    Q_OBJECT
public:
    explicit ListRightView(QWidget* parent = nullptr);

    XProtectRightViewController* mainContentViewController() const { return mainContentViewController_; }
    QWidget* topContainerView() const { return topContainerView_; }

protected:
    void placeDetail(QWidget* detail);

private:
    QVBoxLayout* layout_;
    QWidget* topContainerView_;
    XProtectRightViewController* mainContentViewController_;
};

template <class Detail>
class ListRightViewController : public ListRightView {
public:
    explicit ListRightViewController(QWidget* parent) : ListRightView(parent), detail_(new Detail(this)) {
        placeDetail(detail_);
    }
    Detail* detailViewController() const { return detail_; }

private:
    Detail* detail_;
};

}  // namespace tarnwick::ui
