/*
 * Builds and shows a plain-text explanation of one rule match. showMatch switches between a hint
 * (theme font, wrapped) and detailText's column report (fixed-width font, not wrapped). detailText
 * writes one header line per matched string with its count, then one line per kept hit: the padded
 * offset, the bytes in hex and the bytes as text. A final line counts the hits that were not kept.
 */
#include "ui/scanner/MatchDetail.h"

#include "engine/RuleMatch.h"
#include "scan/MatchedStringTexts.h"
#include "ui/theme/ThemeValues.h"

#include <QFile>
#include <QFontDatabase>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarnwick::ui {

MatchDetail::MatchDetail(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("matchDetailTextField"));
    setAccessibleName(tr("Why it matched"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(8);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, themeColor(&Theme::titleBoxColor));
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    setPalette(colours);
    // Starts on the hint, so the pane is never blank before a match is selected.
    showMatch(nullptr);
}

QSize MatchDetail::minimumSizeHint() const {
    // The height fits exactly two lines of text plus the top and bottom document margins (8 each,
    // rounded up) and both frame edges. With NoFrame the frame width is 0, so a line spacing of 15
    // gives 30 + 16 = 46.
    const int margins = static_cast<int>(std::ceil(2 * document()->documentMargin())) + 2 * frameWidth();
    return {QPlainTextEdit::minimumSizeHint().width(), 2 * fontMetrics().lineSpacing() + margins};
}

QString MatchDetail::detailText(const RuleMatch& match) {
    QStringList lines;
    lines << tr("%1 matched %2")
                 .arg(QString::fromStdString(match.identifier), QFile::decodeName(QByteArray::fromStdString(match.filepath)));
    if (match.strings.empty()) {
        lines << tr("On its condition alone: no string of the rule took part (a rule on the file's hash, size or "
                    "header).");
        return lines.join(QLatin1Char('\n'));
    }
    // Offsets in one column, as wide as the widest.
    int offsetWidth = 0;
    // First pass: finds the longest "0x…" offset among all hits. For example, offsets 0x1f and
    // 0x1a2b give a width of 6, so every hit line pads its offset to 6 characters.
    for (const MatchedString& string : match.strings)
        for (const StringHit& hit : string.hits)
            offsetWidth = std::max(offsetWidth, static_cast<int>(QStringLiteral("0x%1").arg(hit.offset, 0, 16).size()));
    for (const MatchedString& string : match.strings) {
        const QString identifier = QString::fromStdString(string.identifier);
        lines << (string.count == 1 ? tr("%1: 1 match").arg(identifier)
                                    : tr("%1: %2 matches").arg(identifier).arg(string.count));
        for (const StringHit& hit : string.hits) {
            // When the kept excerpt is shorter than the matched length, the line ends with the
            // full byte count. That count is clamped to INT_MAX because tr's %n takes an int.
            const bool cut = static_cast<int64_t>(hit.excerpt.size()) < hit.length;
            // Negative field widths left-align: the offset is padded to the column width and the
            // hex to 47 characters, so the text column lines up across hits.
            lines << QStringLiteral("  %1  %2  %3%4")
                         .arg(QStringLiteral("0x%1").arg(hit.offset, 0, 16), -offsetWidth)
                         .arg(QString::fromStdString(hexExcerpt(hit.excerpt)), -47)
                         .arg(QString::fromStdString(textExcerpt(hit.excerpt)),
                              cut ? tr("… (%n bytes)", nullptr, static_cast<int>(std::min<int64_t>(hit.length, INT_MAX)))
                                  : QString());
        }
        // The count can exceed the number of hits kept; for example, a count of 12 with 5 hits
        // adds "… and 7 more".
        const int64_t hidden = string.count - static_cast<int64_t>(string.hits.size());
        if (hidden > 0) lines << tr("  … and %1 more").arg(hidden);
    }
    return lines.join(QLatin1Char('\n'));
}

void MatchDetail::showMatch(const RuleMatch* match) {
    // The columns of offsets and bytes need the fixed-width font; the hint reads as the panel's text.
    setFont(match ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : themeFont(&Theme::defaultTextFont));
    // The hint wraps to the pane's width; the match's lines are columns and stay whole.
    setLineWrapMode(match ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    setPlainText(match ? detailText(*match) : tr("Select a match to see which of its rule's strings matched, and where"));
}

}  // namespace tarnwick::ui
