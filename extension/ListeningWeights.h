#pragma once

namespace vocatra::extension {

// The K-weighting of loudness meters (ITU-R BS.1770) at 48 kHz: a shelf that lifts what lies
// above 2 kHz by 4 dB, as the head does, then a high-pass that discounts the lowest bass.
class KWeighting {
  public:
    double operator()(double x) { return highPass_(shelf_(x)); }

  private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double operator()(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    Biquad shelf_{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                  0.73248077421585};
    Biquad highPass_{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
};

// Turns white noise into pink (falling 3 dB an octave, as music and speech roughly do) within
// 0.05 dB over the audible band: Paul Kellet's filter.
class PinkFilter {
  public:
    double operator()(double white) {
        b0_ = 0.99886 * b0_ + white * 0.0555179;
        b1_ = 0.99332 * b1_ + white * 0.0750759;
        b2_ = 0.96900 * b2_ + white * 0.1538520;
        b3_ = 0.86650 * b3_ + white * 0.3104856;
        b4_ = 0.55000 * b4_ + white * 0.5329522;
        b5_ = -0.7616 * b5_ - white * 0.0168980;
        const double pink = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362;
        b6_ = white * 0.115926;
        return pink;
    }

  private:
    double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
};

}  // namespace vocatra::extension
