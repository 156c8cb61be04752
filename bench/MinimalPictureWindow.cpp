// The yardstick of the memory benchmark: the least a Qt Widgets program needs to show one
// 819 x 513 picture, rendered and saved the way "vocatra --screenshot" saves its window.
//   minimal-picture-window PICTURE OUTPUT
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        return 2;
    }
    QApplication application(argc, argv);
    QLabel label;
    label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    label.resize(819, 513);
    return label.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
