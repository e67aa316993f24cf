#pragma once
// Colours the YARA text of the rule detail with the theme's syntax colours: keywords, text
// strings (and meta values and regular expressions), hex strings, numbers and comments. It reads each line on its own,
// carrying only an open /* comment */ over to the next; identifiers ($a, #a, @a, !a) and meta
// keys are left in the text colour even where they spell a keyword.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace tarnwick::ui {

class RuleTextHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit RuleTextHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat keyword_;
    QTextCharFormat string_;
    QTextCharFormat hexString_;
    QTextCharFormat number_;
    QTextCharFormat comment_;
};

}  // namespace tarnwick::ui
