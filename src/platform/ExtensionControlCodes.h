#pragma once

#include <cstdint>

namespace vocatra {

// The driver extension's control codes (buffered transfer, any access), shared by the
// program and every implementation of the extension.
inline constexpr std::uint32_t kCodeExchangeValue = 0x00223028;
inline constexpr std::uint32_t kCodeSpeakerVector = 0x00223140;
inline constexpr std::uint32_t kCodeReadState = 0x00223190;
inline constexpr std::uint32_t kCodeSetEnvironment = 0x08232008;
inline constexpr std::uint32_t kCodeCommitEnvironment = 0x08232000;

}  // namespace vocatra
