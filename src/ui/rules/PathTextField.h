#pragma once
// A label for a file path: a path too long for the label loses its middle to an ellipsis, so both
// its start and the file's name stay readable; the tool tip and the accessible text hold it whole.
#include <QLabel>

namespace tarnwick::ui {

class PathTextField : public QLabel {
    Q_OBJECT
public:
    explicit PathTextField(QWidget* parent = nullptr);

    void setPath(const QString& path);
    // The whole path (the label may show it shortened).
    QString path() const { return path_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFitting();

    QString path_;
};

}  // namespace tarnwick::ui
