#pragma once

#include <cstdint>

#include "common/Result.h"
#include "ui/FormModel.h"
#include "ui/LanguageApply.h"
#include "ui/LanguageTable.h"
#include "ui/SkinApply.h"
#include "ui/SkinTable.h"
#include "ui/WindowState.h"

namespace vocatra {

// Shows the controls of one page and hides the others, judging each control by the entry it
// shows now; loads no picture and moves nothing. The test-tone box shows only on the
// Virtual 7.1 page and only when the configuration offers it.
void ShowPage(std::int32_t page, FormModel& form, const SkinTable& skin,
              const LanguageTable& language, const WindowState& state, bool beeOffered);

// Shows whether the device is there and working: the device label's text, the two device
// pictures and the colours of their labels; records the state. The caller shows the page
// again afterwards, except at start-up.
Status ShowDeviceState(DeviceState device, WindowState& state, FormModel& form,
                       const SkinTable& skin, LanguageTable& language, const LabelMetrics& metrics,
                       const SkinSource& source);

}  // namespace vocatra
