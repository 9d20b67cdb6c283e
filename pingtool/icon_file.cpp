// Writes hostprobe's program icon as a PNG file for the desktop's menu:
// hostprobe_icon FILE.png [SIZE], at SIZE by SIZE pixels (8 to 1024), else at the largest
// size of the window's icon. Drawn by the same code as the window's icon, so the two
// never differ; it needs no display.
#include "pingtool/artwork.h"

#include <QGuiApplication>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The size asked for, or nothing when it is not a whole number from 8 to 1024.
std::optional<int> ReadSize(const char* text) {
    std::string digits(text);
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int size = std::stoi(digits);
    return size >= 8 && size <= 1024 ? std::optional<int>(size) : std::nullopt;
}

int LargestWindowIconSize() {
    const QList<QSize> sizes = pingtool::ProgramIcon().availableSizes();
    return std::max_element(sizes.begin(), sizes.end(),
                            [](QSize a, QSize b) { return a.width() < b.width(); })
        ->width();
}

} // namespace

int main(int argc, char** argv) {
    std::optional<int> size;
    if (argc == 3)
        size = ReadSize(argv[2]);
    if ((argc != 2 && argc != 3) || (argc == 3 && !size)) {
        std::fprintf(stderr, "usage: hostprobe_icon FILE.png [SIZE]\n");
        return 2;
    }
    // Pixmaps need a window system; the offscreen one needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QPixmap icon = pingtool::ProgramIconAt(size.value_or(LargestWindowIconSize()));
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "hostprobe_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
