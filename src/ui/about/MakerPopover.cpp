/*
 * Builds the maker popover: a heading row of logo and maker name, the about text with its links,
 * then a row of up to three address lines for social media, web site and e-mail. Each text area
 * comes from textArea, so all of them share the theme's font and colour and draw no background. An
 * address line is built only when both its shown text and its link target exist; otherwise its
 * field stays null and no widget is added.
 */
#include "ui/about/MakerPopover.h"

#include "app/Constants.h"
#include "ui/theme/Images.h"
#include "ui/theme/TextBuilders.h"
#include "ui/theme/ThemeValues.h"
#include "ui/theme/VerticalExpandingNSTextView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>


namespace tarnwick::ui {
namespace {

// Shared by the about text and every address line, so they look alike: theme text font, theme text
// colour, transparent background, content set as HTML.
VerticalExpandingNSTextView* textArea(const QString& objectName, const QString& html, QWidget* parent) {
    auto* area = new VerticalExpandingNSTextView(parent);
    area->setObjectName(objectName);
    area->setDrawsBackground(false);
    area->setFont(themeFont(&Theme::defaultTextFont));
    QPalette colours = area->palette();
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    area->setPalette(colours);
    area->setHtml(html);
    return area;
}

}  // namespace

MakerPopover::MakerPopover(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("velmoraPopoverViewController"));
    const constants::Maker& maker = constants::maker();
    const QString makerName = QString::fromStdString(maker.name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(6);

    auto* heading = new QHBoxLayout();
    auto* logo = new QLabel(this);
    logo->setPixmap(image(QStringLiteral("velmora_logo")).pixmap(QSize(28, 28), devicePixelRatioF()));
    heading->addWidget(logo);
    // The name is a plain QLabel, so its colour is set with setTextColour rather than through a
    // text view's palette.
    logoTextView_ = new QLabel(makerName, this);
    logoTextView_->setObjectName(QStringLiteral("logoTextView"));
    logoTextView_->setFont(themeFont(&Theme::defaultTitlePrimaryFont));
    setTextColour(logoTextView_, themeColor(&Theme::defaultTextColor));
    heading->addWidget(logoTextView_);
    heading->addStretch(1);
    column->addLayout(heading);

    velmoraTextView_ = textArea(QStringLiteral("velmoraTextView"),
                                hyperlinkDetectWithText(QString::fromStdString(constants::aboutText())), this);
    velmoraTextView_->setAccessibleName(tr("About %1").arg(makerName));
    column->addWidget(velmoraTextView_);

    // The three address lines side by side, under the text.
    auto* links = new QHBoxLayout();
    links->setSpacing(16);
    column->addLayout(links);
    // Returns nullptr when either optional is empty, which leaves the matching member null.
    // Otherwise it wraps the single text and link pair in linkList and appends the area to the
    // links row.
    const auto line = [&](const QString& objectName, const QString& accessible, const std::optional<std::string>& text,
                          const std::optional<std::string>& link) -> VerticalExpandingNSTextView* {
        if (!text || !link) return nullptr;
        auto* area = textArea(objectName,
                              linkList({{QString::fromStdString(*text), QString::fromStdString(*link)}}, QString()), this);
        area->setAccessibleName(accessible);
        // An address is never broken over two lines.
        area->setMinimumWidth(area->fontMetrics().horizontalAdvance(QString::fromStdString(*text)) + 4);
        links->addWidget(area);
        return area;
    };
    twitterLinkTextView_ = line(QStringLiteral("twitterLinkTextView"), tr("Social media"), maker.socialHandle, maker.socialPage);
    // The web site address is both the shown text and the link target.
    webLinkTextView_ = line(QStringLiteral("webLinkTextView"), tr("Web site"), maker.webSite, maker.webSite);
    std::optional<std::string> mail;
    // The mail link is built only when an address exists. For example, an address a@b gives the
    // target mailto:a@b, while the line still shows the bare address.
    if (maker.supportEmail) mail = "mailto:" + *maker.supportEmail;
    emailLinkTextView_ = line(QStringLiteral("emailLinkTextView"), tr("E-mail"), maker.supportEmail, mail);
    // The trailing stretch keeps the rows packed at the top when the popover is taller than its
    // content.
    column->addStretch(1);
}

}  // namespace tarnwick::ui
