#pragma once
// Why the selected match matched, under the matches table: each of the rule's strings that
// matched, with how often, and its first places in the file as `yara -s` gives them (offset, the
// bytes in hex and as text); or that the rule matched on its condition alone. Read-only text in
// the system's fixed-width font, selectable and copyable, its lines never wrapped; the hint shown
// without a match is in the theme's body font and wraps to the pane's width.
#include <QPlainTextEdit>

namespace tarnwick {
struct RuleMatch;
}

namespace tarnwick::ui {

class MatchDetail : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MatchDetail(QWidget* parent = nullptr);

    // Shows why the match matched; none shows the hint to select one.
    void showMatch(const RuleMatch* match);

    // The text for a match, as shown.
    static QString detailText(const RuleMatch& match);

    // Two lines of text: the rest scrolls.
    QSize minimumSizeHint() const override;
};

}  // namespace tarnwick::ui
