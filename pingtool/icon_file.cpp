// Writes hostprobe's program icon, at its largest size, as a PNG file for the desktop's
// menu: hostprobe_icon FILE.png. Drawn by the same code as the window's icon, so the two
// never differ; it needs no display.
#include "pingtool/artwork.h"

#include <QGuiApplication>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hostprobe_icon FILE.png\n");
        return 2;
    }
    // Pixmaps need a window system; the offscreen one needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QIcon icon = pingtool::ProgramIcon();
    const QList<QSize> sizes = icon.availableSizes();
    const QSize largest = *std::max_element(sizes.begin(), sizes.end(),
                                            [](QSize a, QSize b) { return a.width() < b.width(); });
    if (!icon.pixmap(largest).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "hostprobe_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
