// Makes the program folder's default station logo, "logo.bmp", from the
// program's own picture at build time.
#include "shell/ProductPicture.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s logo.bmp\n", argv[0]);
        return 2;
    }
    return ProductPicture(QSize(320, 120)).save(QString::fromLocal8Bit(argv[1]), "BMP") ? 0 : 1;
}
