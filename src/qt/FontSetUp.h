#pragma once

#include <thread>

namespace vocatra {

// Setting up the fonts is the slowest part of the first text measure: fontconfig reads its
// configuration and font caches, then Qt builds its font database. Both run beside the
// start-up: fontconfig's part while Qt connects to the display, Qt's part once the
// application object exists.
class FontSetUp {
  public:
    // Starts fontconfig's part; made before the application object.
    FontSetUp();

    // Starts Qt's part after fontconfig's. The thread it returns must end before the
    // application object does, and before this object.
    std::jthread ContinueWithQt();

  private:
    std::jthread fontconfig_;
};

}  // namespace vocatra
