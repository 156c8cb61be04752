#pragma once

namespace vocatra {

// Whether the served chip is there and its driver extension answers.
enum class DeviceState { Active, PresentWithoutDriver, Absent };

}  // namespace vocatra
