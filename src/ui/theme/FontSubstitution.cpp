/*
 * Maps the theme's face names to installed families through a fixed table and builds the QFont.
 * `substitutedFont` returns a font only when the face is in the table and both its family and its
 * required style are installed. `themeFont` falls back to the application font at the theme's
 * size, and `fontFaceResolves` reports whether the substitution succeeded.
 */
#include "ui/theme/FontSubstitution.h"

#include <QApplication>
#include <QFontDatabase>
#include <QString>

#include <algorithm>

namespace tarnwick::ui {
namespace {

struct Substitution {
    const char* face;     // the theme's face name
    const char* family;   // what stands in for it
    QFont::Weight weight;
    // This is checked against the style names the font database lists for the family.
    const char* style;    // the installed style that must exist
};

constexpr Substitution table[] = {
    {"Avenir Next", "Lato", QFont::Normal, "Regular"},
    {"Avenir Next Medium", "Lato", QFont::Medium, "Medium"},
    {"Avenir Next Bold", "Lato", QFont::Bold, "Bold"},
};

}  // namespace

std::optional<QFont> substitutedFont(const Font& font) {
    for (const Substitution& s : table) {
        // Names must match exactly; the first matching row decides, and a name found in no row
        // gives nullopt.
        if (font.name != s.face) continue;
        const QString family = QString::fromLatin1(s.family);
        if (!QFontDatabase::families().contains(family)) return std::nullopt;
        // A family that is installed without the required style counts as not resolving.
        if (!QFontDatabase::styles(family).contains(QString::fromLatin1(s.style))) return std::nullopt;
        QFont result(family);
        result.setWeight(s.weight);
        // Sizes under one point are raised to one, so 0 or a negative size gives 1.0.
        result.setPointSizeF(std::max(1.0, font.pointSize));
        return result;
    }
    return std::nullopt;
}

QFont themeFont(const Font& font) {
    if (auto found = substitutedFont(font)) return *found;
    QFont fallback = QApplication::font();
    fallback.setPointSizeF(std::max(1.0, font.pointSize));
    return fallback;
}

bool fontFaceResolves(const Font& font) { return substitutedFont(font).has_value(); }

}  // namespace tarnwick::ui
