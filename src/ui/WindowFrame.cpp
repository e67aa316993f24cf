#include "ui/WindowFrame.h"

#include "platform/AtomicFile.h"
#include "platform/UserDefaults.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace tarnwick::ui {

namespace {
const QString key = QStringLiteral("position");
}

QString windowSettingsFile() {
    return QString::fromStdString((UserDefaults::defaultFile().parent_path() / "window.conf").string());
}

std::optional<QRect> readStoredFrame() {
    QSettings settings(windowSettingsFile(), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid()) return std::nullopt;
    // Written as "x y width height"; anything else is not a frame.
    const QStringList parts = value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4) return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // A rectangle whose far edge lies past the range of int is none: QRect works out the edge as
    // x + width - 1, and x + width must fit in an int on the way.
    for (int i = 0; i < 2; ++i) {
        const int64_t end = int64_t{numbers[i]} + numbers[i + 2];
        if (end > std::numeric_limits<int>::max() || end - 1 < std::numeric_limits<int>::min()) return std::nullopt;
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void storeFrame(const QRect& frame) {
    // Written as the user defaults are: a new file renamed into place, so a link standing at
    // window.conf is replaced and never written through. QSettings would follow it.
    const std::string text = QStringLiteral("[General]\n%1=%2 %3 %4 %5\n")
                                 .arg(key)
                                 .arg(frame.x())
                                 .arg(frame.y())
                                 .arg(frame.width())
                                 .arg(frame.height())
                                 .toStdString();
    writeFileAtomically(std::filesystem::path(windowSettingsFile().toStdString()), text);
}

std::optional<QRect> usableFrame(const std::optional<QRect>& stored, const std::vector<QRect>& screens) {
    if (!stored || stored->width() <= 0 || stored->height() <= 0) return std::nullopt;
    // In 64 bits: a stored x near INT_MAX plus the width would overflow QRect's own arithmetic.
    const int64_t left = stored->x();
    const int64_t top = stored->y();
    const int64_t right = left + stored->width();
    const int64_t bandBottom = top + std::min(40, stored->height());
    for (const QRect& screen : screens) {
        const int64_t screenRight = int64_t{screen.x()} + screen.width();
        const int64_t screenBottom = int64_t{screen.y()} + screen.height();
        const int64_t visibleWidth = std::min(right, screenRight) - std::max(left, int64_t{screen.x()});
        const int64_t visibleHeight = std::min(bandBottom, screenBottom) - std::max(top, int64_t{screen.y()});
        if (visibleWidth >= std::min(100, stored->width()) && visibleHeight > 0) return stored;
    }
    return std::nullopt;
}

}  // namespace tarnwick::ui
