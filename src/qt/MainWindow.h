#pragma once

#include <QImage>
#include <QWidget>
#include <map>
#include <string>

#include "app/SkinnedWindow.h"

class QCheckBox;

namespace vocatra {

// The borderless main window: one canvas that paints the skinned form in z-order, shaped by
// the skin's region, with the plain check boxes as child widgets placed by the form.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(SkinnedWindow& skinned, const QString& title, QWidget* parent = nullptr);

    // Takes over size, outline and check boxes from the form and repaints.
    void Refresh();

    // The window as it looks now, outside its outline transparent.
    QImage Render();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRegion Outline() const;

    SkinnedWindow& skinned_;
    std::map<std::string, QCheckBox*> checkBoxes_;
};

}  // namespace vocatra
