#pragma once

namespace vocatra {

// Whether the served chip is there, this user may open it, and its driver extension answers.
enum class DeviceState { Active, PresentWithoutDriver, PresentWithoutAccess, Absent };

}  // namespace vocatra
