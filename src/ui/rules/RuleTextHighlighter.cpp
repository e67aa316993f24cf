#include "ui/rules/RuleTextHighlighter.h"

#include "ui/theme/ThemeValues.h"

#include <QSet>

#include <algorithm>

namespace tarnwick::ui {
namespace {

// A line that ends inside a /* comment */.
constexpr int inComment = 1;

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

const QSet<QString>& keywords() {
    static const QSet<QString> words = {
        QStringLiteral("all"),        QStringLiteral("and"),         QStringLiteral("any"),
        QStringLiteral("ascii"),      QStringLiteral("at"),          QStringLiteral("base64"),
        QStringLiteral("base64wide"), QStringLiteral("condition"),   QStringLiteral("contains"),
        QStringLiteral("defined"),    QStringLiteral("endswith"),    QStringLiteral("entrypoint"),
        QStringLiteral("false"),      QStringLiteral("filesize"),    QStringLiteral("for"),
        QStringLiteral("fullword"),   QStringLiteral("global"),      QStringLiteral("icontains"),
        QStringLiteral("iendswith"),  QStringLiteral("iequals"),     QStringLiteral("import"),
        QStringLiteral("in"),         QStringLiteral("include"),     QStringLiteral("int16"),
        QStringLiteral("int16be"),    QStringLiteral("int32"),       QStringLiteral("int32be"),
        QStringLiteral("int8"),       QStringLiteral("int8be"),      QStringLiteral("istartswith"),
        QStringLiteral("matches"),    QStringLiteral("meta"),        QStringLiteral("nocase"),
        QStringLiteral("none"),       QStringLiteral("not"),         QStringLiteral("of"),
        QStringLiteral("or"),         QStringLiteral("private"),     QStringLiteral("rule"),
        QStringLiteral("startswith"), QStringLiteral("strings"),     QStringLiteral("them"),
        QStringLiteral("true"),       QStringLiteral("uint16"),      QStringLiteral("uint16be"),
        QStringLiteral("uint32"),     QStringLiteral("uint32be"),    QStringLiteral("uint8"),
        QStringLiteral("uint8be"),    QStringLiteral("wide"),        QStringLiteral("xor"),
    };
    return words;
}

QTextCharFormat coloured(Color Theme::*member) {
    QTextCharFormat format;
    format.setForeground(themeColor(member));
    return format;
}

// The last character before `at` that is not a space; a null character when there is none.
QChar previousNonSpace(const QString& text, qsizetype at) {
    for (qsizetype i = at - 1; i >= 0; --i)
        if (!text.at(i).isSpace()) return text.at(i);
    return {};
}

// Whether the first character from `at` that is not a space is an assignment's "=" (not "==").
bool assignmentFollows(const QString& text, qsizetype at) {
    while (at < text.size() && text.at(at).isSpace()) ++at;
    return at < text.size() && text.at(at) == u'=' && (at + 1 >= text.size() || text.at(at + 1) != u'=');
}

}  // namespace

RuleTextHighlighter::RuleTextHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      keyword_(coloured(&Theme::syntaxKeywordColor)),
      string_(coloured(&Theme::syntaxStringColor)),
      hexString_(coloured(&Theme::syntaxHexStringColor)),
      number_(coloured(&Theme::syntaxNumberColor)),
      comment_(coloured(&Theme::syntaxCommentColor)) {}

void RuleTextHighlighter::highlightBlock(const QString& text) {
    setCurrentBlockState(0);
    const qsizetype size = text.size();
    qsizetype i = 0;
    if (previousBlockState() == inComment) {
        const qsizetype end = text.indexOf(QStringLiteral("*/"));
        if (end < 0) {
            setFormat(0, static_cast<int>(size), comment_);
            setCurrentBlockState(inComment);
            return;
        }
        setFormat(0, static_cast<int>(end + 2), comment_);
        i = end + 2;
    }
    const auto mark = [this](qsizetype from, qsizetype to, const QTextCharFormat& format) {
        setFormat(static_cast<int>(from), static_cast<int>(to - from), format);
    };
    while (i < size) {
        const QChar c = text.at(i);
        if (c == u'"') {
            // A text string or meta value, to its closing quote (escapes skipped) or the line's end.
            qsizetype j = i + 1;
            while (j < size && text.at(j) != u'"') j += text.at(j) == u'\\' ? 2 : 1;
            const qsizetype end = std::min(j + 1, size);
            mark(i, end, string_);
            i = end;
        } else if (c == u'/' && (previousNonSpace(text, i) == u'=' || text.left(i).trimmed().endsWith(u"matches"))) {
            // A regular expression, to its closing slash: slashes inside it start no comment.
            qsizetype j = i + 1;
            while (j < size && text.at(j) != u'/') j += text.at(j) == u'\\' ? 2 : 1;
            const qsizetype end = std::min(j + 1, size);
            mark(i, end, string_);
            i = end;
        } else if (c == u'/' && i + 1 < size && text.at(i + 1) == u'/') {
            mark(i, size, comment_);
            break;
        } else if (c == u'/' && i + 1 < size && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                mark(i, size, comment_);
                setCurrentBlockState(inComment);
                break;
            }
            mark(i, end + 2, comment_);
            i = end + 2;
        } else if (c == u'{' && previousNonSpace(text, i) == u'=') {
            // A hex string stands after a string's "=": the rule's own braces never do.
            const qsizetype end = text.indexOf(u'}', i + 1);
            const qsizetype stop = end < 0 ? size : end + 1;
            mark(i, stop, hexString_);
            i = stop;
        } else if (c == u'$' || c == u'#' || c == u'@' || c == u'!') {
            // A string identifier, its count, offset or length: never a keyword.
            ++i;
            while (i < size && (isWordPart(text.at(i)) || text.at(i) == u'*')) ++i;
        } else if (isWordStart(c)) {
            qsizetype j = i + 1;
            while (j < size && isWordPart(text.at(j))) ++j;
            // A meta key (the word before "=") is a name, whatever it spells; so is a module's field.
            const bool named = assignmentFollows(text, j);
            const bool field = i > 0 && text.at(i - 1) == u'.';
            if (!named && !field && keywords().contains(text.mid(i, j - i))) mark(i, j, keyword_);
            i = j;
        } else if (c.isDigit()) {
            qsizetype j = i + 1;
            if (c == u'0' && j < size && (text.at(j) == u'x' || text.at(j) == u'X')) {
                ++j;
                while (j < size && (text.at(j).isDigit() || QStringLiteral("abcdefABCDEF").contains(text.at(j)))) ++j;
            } else {
                while (j < size && (text.at(j).isDigit() || text.at(j) == u'.')) ++j;
                if (text.mid(j, 2) == QStringLiteral("KB") || text.mid(j, 2) == QStringLiteral("MB")) j += 2;
            }
            // Digits that run on into a word (a name such as 7zip) are not a number.
            if (j < size && isWordPart(text.at(j))) {
                while (j < size && isWordPart(text.at(j))) ++j;
            } else {
                mark(i, j, number_);
            }
            i = j;
        } else {
            ++i;
        }
    }
}

}  // namespace tarnwick::ui
