#pragma once
// Eight candidates of the contact sweep tested at once against one collider's reach, in two forms with
// one interface: `Halves`, two four-lane halves in the compilers' vector extension (SIMD on every
// target, SSE2 on baseline x86-64), and `Wide`, one AVX2 compare of all eight, for a sweep compiled for
// AVX2 and chosen at run time (`wide_lanes_available`). The sweep is written once as a template over
// the form; see ContactWorld::sweep. Used by the contact world's gather and sweep only.
//
// Why not build for AVX2 outright: the game must run on any x86-64 machine. Why not a second source
// file built with -mavx2: the inline functions both files use (the standard library's, glm's) would be
// emitted in both, and the linker may keep the AVX2 copy for the baseline code.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CONVOY_WIDE_LANES 1
#include <immintrin.h>
#else
#define CONVOY_WIDE_LANES 0
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace convoy::lanes {

inline constexpr std::size_t kLanes = 8;  // candidates tested at once; the sentinels behind each strip

// The sweep-order bound arrays.
struct Fields {
  const float *lo_x, *hi_x, *lo_y, *hi_y, *lo_z, *hi_z;
};

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline F4 load4(const float* f) {
  F4 v;
  std::memcpy(&v, f, sizeof v);
  return v;
}

inline I4 load4i(const uint32_t* u) {
  I4 v;
  std::memcpy(&v, u, sizeof v);
  return v;
}

inline F4 splat(float f) { return F4{f, f, f, f}; }

// Lane k's outcome as bit k.
inline uint32_t bits(I4 m) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(m))));
#else
  m &= I4{1, 2, 4, 8};  // the same in plain lanes, a few more instructions
  return static_cast<uint32_t>(m[0] | m[1] | m[2] | m[3]);
#endif
}

// Collider p's reach, and the tests of kLanes candidates against it. `lanes(q)` gives bit k for q + k
// when that candidate overlaps the reach, given that each begins no earlier along x. `differ(a, b)`
// gives bit k when a[k] != b[k], and `equal(a, v)` bit k when a[k] == v, for k < kLanes.
class Halves {
 public:
  Halves(const Fields& f, std::size_t p)
      : f_(f),
        hx_(splat(f.hi_x[p])),
        ly_(splat(f.lo_y[p])),
        hy_(splat(f.hi_y[p])),
        lz_(splat(f.lo_z[p])),
        hz_(splat(f.hi_z[p])) {}

  uint32_t lanes(std::size_t start) const {
    uint32_t m = 0;
    for (std::size_t h = 0; h < kLanes; h += 4) {
      const std::size_t q = start + h;
      const I4 hit = (load4(f_.lo_x + q) <= hx_) & (load4(f_.lo_y + q) <= hy_) & (ly_ <= load4(f_.hi_y + q)) &
                     (load4(f_.lo_z + q) <= hz_) & (lz_ <= load4(f_.hi_z + q));
      m |= bits(hit) << h;
    }
    return m;
  }

  static uint32_t differ(const uint32_t* a, const uint32_t* b) {
    return bits(load4i(a) != load4i(b)) | bits(load4i(a + 4) != load4i(b + 4)) << 4;
  }

  static uint32_t equal(const uint32_t* a, uint32_t v) {
    const auto s = static_cast<int32_t>(v);
    const I4 splat_v{s, s, s, s};
    return bits(load4i(a) == splat_v) | bits(load4i(a + 4) == splat_v) << 4;
  }

 private:
  Fields f_;
  F4 hx_, ly_, hy_, lz_, hz_;
};

#if CONVOY_WIDE_LANES

// Whether this processor (and its system) runs AVX2 code; asked once.
inline bool wide_lanes_available() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

// Its members are compiled for AVX2 and run only inside a sweep compiled for it.
class Wide {
 public:
  [[gnu::target("avx2")]] Wide(const Fields& f, std::size_t p)
      : f_(f),
        hx_(_mm256_set1_ps(f.hi_x[p])),
        ly_(_mm256_set1_ps(f.lo_y[p])),
        hy_(_mm256_set1_ps(f.hi_y[p])),
        lz_(_mm256_set1_ps(f.lo_z[p])),
        hz_(_mm256_set1_ps(f.hi_z[p])) {}

  [[gnu::target("avx2")]] uint32_t lanes(std::size_t q) const {
    // Ordered compares: a NaN meets nothing, as the scalar `<=` does.
    const __m256 x = _mm256_cmp_ps(_mm256_loadu_ps(f_.lo_x + q), hx_, _CMP_LE_OQ);
    const __m256 y = _mm256_and_ps(_mm256_cmp_ps(_mm256_loadu_ps(f_.lo_y + q), hy_, _CMP_LE_OQ),
                                   _mm256_cmp_ps(ly_, _mm256_loadu_ps(f_.hi_y + q), _CMP_LE_OQ));
    const __m256 z = _mm256_and_ps(_mm256_cmp_ps(_mm256_loadu_ps(f_.lo_z + q), hz_, _CMP_LE_OQ),
                                   _mm256_cmp_ps(lz_, _mm256_loadu_ps(f_.hi_z + q), _CMP_LE_OQ));
    return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_and_ps(x, _mm256_and_ps(y, z))));
  }

  [[gnu::target("avx2")]] static uint32_t differ(const uint32_t* a, const uint32_t* b) {
    const __m256i same = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
    return ~static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(same))) & 0xFFu;
  }

  [[gnu::target("avx2")]] static uint32_t equal(const uint32_t* a, uint32_t v) {
    const __m256i same = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                                            _mm256_set1_epi32(static_cast<int>(v)));
    return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(same)));
  }

 private:
  Fields f_;
  __m256 hx_, ly_, hy_, lz_, hz_;
};

#else

inline bool wide_lanes_available() { return false; }

#endif

}  // namespace convoy::lanes
