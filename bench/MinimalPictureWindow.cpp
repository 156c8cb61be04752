// The yardstick of the start-up and memory benchmarks: the least a Qt Widgets program needs to
// show one 819 x 513 picture.
//   minimal-picture-window PICTURE          shows it; "FirstPaint" on standard error once painted
//   minimal-picture-window PICTURE OUTPUT   renders and saves it as "vocatra --screenshot" does
//   minimal-picture-window --caption PICTURE  shows it with one line of text drawn over it, for
//                                            what drawing any text adds to a start-up
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <cstring>

#include "platform/linux/ProcessUsage.h"

namespace {

class PictureWindow : public QLabel {
  public:
    bool Caption = false;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (Caption) {
            QPainter painter(this);
            painter.setPen(Qt::white);
            painter.drawText(20, 30, QStringLiteral("Equalizer 60 Hz"));
        }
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
    const bool caption = argc == 3 && std::strcmp(argv[1], "--caption") == 0;
    if (argc != 2 && argc != 3) {
        return 2;
    }
    QApplication application(argc, argv);
    PictureWindow label;
    label.Caption = caption;
    label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[caption ? 2 : 1])));
    label.resize(819, 513);
    if (argc == 3 && !caption) {
        return label.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    label.show();
    return QApplication::exec();
}
