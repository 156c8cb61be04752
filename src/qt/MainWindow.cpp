#include "qt/MainWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vocatra {

MainWindow::MainWindow(const QString& title, QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(title);
    setFixedSize(kDesignWidth, kDesignHeight);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

}  // namespace vocatra
