/*
 * Builds the About window as one column: the program's icon, its name in the theme's title font,
 * then the about text shown as HTML with its addresses turned into links by
 * hyperlinkDetectWithText. The window is top-level and sized 480×420, and closing it does not
 * count toward quitting the program.
 */
#include "ui/about/AboutWindow.h"

#include "app/Constants.h"
#include "ui/theme/Images.h"
#include "ui/theme/TextBuilders.h"
#include "ui/theme/ThemeValues.h"
#include "ui/theme/VerticalExpandingNSTextView.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace tarnwick::ui {

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About Tarnwick"));
    setWindowIcon(image(QStringLiteral("tarnwick")));
    // With WA_QuitOnClose off, closing this window does not end the application, even when it is
    // the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    auto* icon = new QLabel(this);
    // The 72×72 size is in device-independent pixels, and devicePixelRatioF picks a sharper pixmap
    // on high-density screens.
    icon->setPixmap(image(QStringLiteral("tarnwick")).pixmap(QSize(72, 72), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Tarnwick"), this);
    title->setFont(themeFont(&Theme::defaultTitlePrimaryFont));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);

    aboutTextView_ = new VerticalExpandingNSTextView(this);
    aboutTextView_->setObjectName(QStringLiteral("aboutTextView"));
    aboutTextView_->setAccessibleName(tr("About Tarnwick"));
    aboutTextView_->setFont(themeFont(&Theme::defaultTextFont));
    // The palette is copied, changed and set back, so only the text colour differs from the view's
    // own palette.
    QPalette colours = aboutTextView_->palette();
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    aboutTextView_->setPalette(colours);
    aboutTextView_->setDrawsBackground(false);
    aboutTextView_->setHtml(hyperlinkDetectWithText(QString::fromStdString(constants::aboutText())));
    column->addWidget(aboutTextView_);
    // The stretch takes any spare height, so the text stays just under the title when the window
    // is taller than its content.
    column->addStretch(1);
    resize(480, 420);

    // Escape and Ctrl+W close it, as they close any such window.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

}  // namespace tarnwick::ui
