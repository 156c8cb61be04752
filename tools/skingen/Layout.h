#pragma once

#include <QRectF>
#include <array>

namespace skingen {

// Places of the window in the units of the 819 x 513 design; the "1920x1080" set scales them.
namespace layout {

inline constexpr double kWidth = 819;
inline constexpr double kHeight = 513;

inline const QRectF kLogo(18, 13, 30, 30);
inline const QRectF kMinimize(745, 15, 26, 26);
inline const QRectF kClose(777, 15, 26, 26);

inline const QRectF kHero(16, 66, 360, 274);
inline const QRectF kStatus(16, 352, 360, 40);
inline const QRectF kDeviceIcon(26, 360, 24, 24);
inline const QRectF kDeviceLamp(284, 364, 16, 16);
inline const QRectF kDeviceText(56, 352, 224, 40);
inline const QRectF kLed(312, 360, 54, 24);
inline const QRectF kPresetPlate(16, 404, 360, 30);
inline const std::array<QRectF, 3> kMenus{QRectF(16, 450, 114, 34), QRectF(139, 450, 114, 34),
                                          QRectF(262, 450, 114, 34)};

inline const std::array<QRectF, 4> kTabs{QRectF(396, 68, 90, 28), QRectF(490, 68, 90, 28),
                                         QRectF(584, 68, 90, 28), QRectF(678, 68, 90, 28)};
inline const QRectF kLedTab(772, 68, 28, 28);
inline const QRectF kPanel(392, 104, 411, 393);

// A two-state switch carries a pill at its right end, one choice of a group a lamp at its
// left; their captions keep clear of them.
inline constexpr double kPillWidth = 24;
inline constexpr double kPillHeight = 13;
inline constexpr double kPillInset = 8;
inline constexpr double kLampInset = 16;  // from the left edge to the lamp's middle
inline constexpr double kLampRadius = 5;

inline QRectF SwitchCaption(const QRectF& box) {
    return box.adjusted(3, 0, -(kPillWidth + kPillInset + 3), 0);
}
inline QRectF ChoiceCaption(const QRectF& box) {
    return box.adjusted(kLampInset + kLampRadius + 6, 0, -6, 0);
}

// Equalizer page.
inline const QRectF kEqEnable(408, 120, 124, 30);
inline const QRectF kEq3dEnable(540, 120, 124, 30);
inline const QRectF kEqReset(683, 120, 104, 30);
inline const QRectF kEqScale(404, 166, 40, 228);
inline constexpr double kBarTop = 172;
inline constexpr double kBarTravel = 212;
inline constexpr double kBarWidth = 8;
inline constexpr double kKnobWidth = 34;
inline constexpr double kKnobHeight = 18;
inline constexpr std::array<double, 5> kBandCentres{480, 550, 620, 690, 760};
inline constexpr double kBandLabelTop = 400;
inline const std::array<QRectF, 4> kPresets{QRectF(408, 440, 88, 32), QRectF(504, 440, 88, 32),
                                            QRectF(600, 440, 88, 32), QRectF(696, 440, 88, 32)};

// Effect page.
inline const QRectF kEffectButtonsTop(408, 122, 152, 60);
inline constexpr double kEffectStep = 72;
inline const QRectF kRoomPicture(574, 122, 213, 348);

// Microphone page.
inline const QRectF kMicPicture(408, 122, 172, 200);
inline const QRectF kMicBoost(408, 338, 172, 34);
inline const QRectF kMicMute(408, 384, 172, 34);
inline const QRectF kMicDivider(594, 122, 1, 296);
inline const QRectF kMicGainPlate(604, 122, 183, 30);
inline const QRectF kMicScale(608, 168, 44, 228);
inline constexpr double kMicBarX = 690;
inline const QRectF kMicValue(728, 262, 56, 30);
inline const QRectF kMicLevel(408, 446, 379, 12);

// Virtual 7.1 page.
inline const QRectF kField(408, 140, 250, 250);
inline constexpr double kSpeakerSize = 28;
inline constexpr double kFieldRadius = 100;
inline const QRectF kVirtualButtonsTop(670, 122, 119, 40);
inline constexpr double kVirtualStep = 54;
// The test tone's check box sits on a plate at the foot of the button column.
inline const QRectF kBeePlate(670, 446, 119, 30);

}  // namespace layout
}  // namespace skingen
