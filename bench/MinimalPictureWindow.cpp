// The yardstick of the start-up and memory benchmarks: the least a Qt Widgets program needs to
// show one 819 x 513 picture.
//   minimal-picture-window PICTURE          shows it; "FirstPaint" on standard error once painted
//   minimal-picture-window PICTURE OUTPUT   renders and saves it as "vocatra --screenshot" does
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <cstdio>

#include "platform/linux/ProcessUsage.h"

namespace {

class PictureWindow : public QLabel {
  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!painted_) {
            painted_ = true;
            std::fprintf(stderr, "FirstPaint %s\n", vocatra::ProcessUsageText().c_str());
        }
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        return 2;
    }
    QApplication application(argc, argv);
    PictureWindow label;
    label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    label.resize(819, 513);
    if (argc == 3) {
        return label.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    label.show();
    return QApplication::exec();
}
