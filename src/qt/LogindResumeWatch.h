#pragma once

#include <QObject>
#include <functional>

#include "platform/ResumeWatch.h"

namespace vocatra {

// Wake-ups as logind tells them on the system bus: PrepareForSleep(false) follows every
// suspend and hibernation. Without a system bus or logind nothing is ever told.
class LogindResumeWatch final : public QObject, public ResumeWatch {
    Q_OBJECT
  public:
    using QObject::QObject;

    void Watch(std::function<void()> resumed) override;

  private Q_SLOTS:
    void PrepareForSleep(bool sleeping);

  private:
    std::function<void()> resumed_;
};

}  // namespace vocatra
