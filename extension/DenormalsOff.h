#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vocatra::extension {

// While it lives, numbers too small for the processor's normal form are taken as zero on this
// thread: a decaying filter state never turns into denormals, which are slow to compute with
// and would otherwise linger in the effects' state.
class DenormalsOff {
  public:
#if defined(__SSE__)
    DenormalsOff() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
    }
    ~DenormalsOff() {
        _mm_setcsr(saved_);
    }
#elif defined(__aarch64__)
    DenormalsOff() : saved_(__builtin_aarch64_get_fpcr64()) {
        __builtin_aarch64_set_fpcr64(saved_ | kFlushToZero);
    }
    ~DenormalsOff() {
        __builtin_aarch64_set_fpcr64(saved_);
    }
#endif
    DenormalsOff(const DenormalsOff&) = delete;
    DenormalsOff& operator=(const DenormalsOff&) = delete;

  private:
#if defined(__SSE__)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#elif defined(__aarch64__)
    static constexpr unsigned long long kFlushToZero = 1ull << 24;
    unsigned long long saved_;
#endif
};

}  // namespace vocatra::extension
