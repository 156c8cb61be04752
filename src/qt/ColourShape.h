#pragma once

#include <QWidget>
#include <functional>

#include "ui/Control.h"

namespace vocatra {

// A colour swatch that reacts to a press: its fill, outlined thin black, or wider sky blue
// while it is the chosen one.
class ColourShape final : public QWidget {
  public:
    ColourShape(QWidget* parent, std::function<void()> pressed);

    void Show(Colour fill, bool chosen);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::function<void()> pressed_;
    Colour fill_ = RgbColour(255, 255, 255);
    bool chosen_ = false;
};

}  // namespace vocatra
