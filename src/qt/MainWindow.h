#pragma once

#include <QWidget>

namespace vocatra {

// The borderless main window at its designed size; the skinned canvas will paint into it.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(const QString& title, QWidget* parent = nullptr);

    static constexpr int kDesignWidth = 819;
    static constexpr int kDesignHeight = 513;
};

}  // namespace vocatra
