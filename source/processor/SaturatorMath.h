#pragma once

#include "Truncation.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// Every x64 target has SSE2; MSVC shows it by _M_X64 alone (which ARM64EC, emulating SSE2, also
// sets). 32-bit MSVC stays on the scalar path: it rejects structs of SSE2 values passed by value.
#if defined (__SSE2__) || (defined (_M_X64) && ! defined (_M_ARM64EC))
 #include <emmintrin.h>
 #define FERROGLINT_SATURATOR_SSE2 1
#else
 #define FERROGLINT_SATURATOR_SSE2 0
#endif

#if FERROGLINT_SATURATOR_SSE2 && defined (_MSC_VER) && ! defined (__clang__)
// GCC and Clang give __m128 the element-wise operators (a scalar operand stands for all four
// lanes) that the lane-generic code below uses; MSVC needs them spelled out. They are the same
// single IEEE operations.
inline __m128 operator+ (__m128 a, __m128 b) noexcept   { return _mm_add_ps (a, b); }
inline __m128 operator- (__m128 a, __m128 b) noexcept   { return _mm_sub_ps (a, b); }
inline __m128 operator* (__m128 a, __m128 b) noexcept   { return _mm_mul_ps (a, b); }
inline __m128 operator/ (__m128 a, __m128 b) noexcept   { return _mm_div_ps (a, b); }
inline __m128 operator+ (__m128 a, float b) noexcept    { return _mm_add_ps (a, _mm_set1_ps (b)); }
inline __m128 operator- (__m128 a, float b) noexcept    { return _mm_sub_ps (a, _mm_set1_ps (b)); }
inline __m128 operator* (__m128 a, float b) noexcept    { return _mm_mul_ps (a, _mm_set1_ps (b)); }
inline __m128 operator/ (__m128 a, float b) noexcept    { return _mm_div_ps (a, _mm_set1_ps (b)); }
inline __m128 operator+ (float a, __m128 b) noexcept    { return _mm_add_ps (_mm_set1_ps (a), b); }
inline __m128 operator- (float a, __m128 b) noexcept    { return _mm_sub_ps (_mm_set1_ps (a), b); }
inline __m128 operator* (float a, __m128 b) noexcept    { return _mm_mul_ps (_mm_set1_ps (a), b); }
inline __m128 operator/ (float a, __m128 b) noexcept    { return _mm_div_ps (_mm_set1_ps (a), b); }
#endif

// The per-sample arithmetic of the saturation chain, written once for a lane type: Scalar (one
// float) and, on x86, Sse2 (four floats). Every expression keeps the sound's exact rounding: single
// precision unless a line widens to double, operands in the order written (the build forbids FMA
// contraction and reassociation), and the lane operations are the same IEEE operations in both
// types (SSE2's packed conversions, min/max and division round exactly like the scalar ones), so
// both produce identical bits. The four-lane type exists because the compiler will not if-convert
// the clamps into vector code on its own while floating-point traps are assumed possible.
namespace saturator_math
{
    // The fixed gains, as decibelsToGain evaluates them: powf (10, level * 0.05f).
    struct FixedGains
    {
        float input, beautyPre, drive, beastPre, output;
    };

    const FixedGains& fixedGains() noexcept;

    //==============================================================================================
    struct Scalar
    {
        using Float = float;
        using Double = double;

        static forcedinline Double widen (Float x) noexcept         { return static_cast<double> (x); }
        static forcedinline Float narrow (Double x) noexcept        { return static_cast<float> (x); }
        static forcedinline Float abs (Float x) noexcept            { return std::abs (x); }
        static forcedinline Float clampUnit (Float x) noexcept      { return juce::jlimit (-1.0f, 1.0f, x); }
        static forcedinline Float zeroIfNaN (Float x) noexcept      { return std::isnan (x) ? 0.0f : x; }
    };

   #if FERROGLINT_SATURATOR_SSE2
    struct Sse2
    {
        using Float = __m128;

        // Four doubles as two SSE2 registers.
        struct Double
        {
            __m128d low, high;

            friend forcedinline Double operator+ (Double a, Double b) noexcept   { return { _mm_add_pd (a.low, b.low), _mm_add_pd (a.high, b.high) }; }
            friend forcedinline Double operator- (Double a, Double b) noexcept   { return { _mm_sub_pd (a.low, b.low), _mm_sub_pd (a.high, b.high) }; }
            friend forcedinline Double operator* (Double a, Double b) noexcept   { return { _mm_mul_pd (a.low, b.low), _mm_mul_pd (a.high, b.high) }; }
            friend forcedinline Double operator* (double k, Double b) noexcept   { const auto kk = _mm_set1_pd (k); return { _mm_mul_pd (kk, b.low), _mm_mul_pd (kk, b.high) }; }
        };

        static forcedinline Double widen (Float x) noexcept         { return { _mm_cvtps_pd (x), _mm_cvtps_pd (_mm_movehl_ps (x, x)) }; }
        static forcedinline Float narrow (Double x) noexcept        { return _mm_movelh_ps (_mm_cvtpd_ps (x.low), _mm_cvtpd_ps (x.high)); }
        static forcedinline Float abs (Float x) noexcept            { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x); }
        static forcedinline Float zeroIfNaN (Float x) noexcept      { return _mm_and_ps (_mm_cmpord_ps (x, x), x); }

        // jlimit (-1, 1, x) = x < -1 ? -1 : (1 < x ? 1 : x), NaN and -0 included: minps (a, b)
        // yields a < b ? a : b and maxps (a, b) yields a > b ? a : b.
        static forcedinline Float clampUnit (Float x) noexcept      { return _mm_max_ps (_mm_set1_ps (-1.0f), _mm_min_ps (_mm_set1_ps (1.0f), x)); }
    };
   #endif

    //==============================================================================================
    // Curve numbers arrive as floats; anything but 1 to 4 (after truncation toward zero) selects
    // curve 0, values without an int included.
    inline int curveIndex (float value) noexcept
    {
        const auto t = truncatedToInt (value);
        return (t.has_value() && *t >= 1 && *t <= 4) ? *t : 0;
    }

    // Whether a low-pass runs: its cutoff, truncated toward zero, lies below the off position.
    // Beyond the int range a negative cutoff counts as below it; NaN does not.
    inline bool filterRuns (float cutoff, int offPosition) noexcept
    {
        const auto t = truncatedToInt (cutoff);
        return t.has_value() ? *t < offPosition : cutoff < 0.0f;
    }

    //==============================================================================================
    template <typename Lane, int curve>
    forcedinline typename Lane::Float shapeBeauty (typename Lane::Float x, float preGain) noexcept
    {
        using F = typename Lane::Float;
        const F u = x * preGain;
        const F s = u * u;
        const F p = Lane::abs (u) + u;
        const F q = u + s;

        if constexpr (curve == 1)
            return Lane::narrow (0.9 * Lane::widen (q) + 0.1 * Lane::widen (p));
        else if constexpr (curve == 2)
            return Lane::narrow (0.8 * Lane::widen ((s + s) + u) + 0.2 * Lane::widen (p));
        else if constexpr (curve == 3)
            return Lane::narrow (0.3 * (Lane::widen (3.0f * s) + 0.8 * Lane::widen (u)) + 0.7 * Lane::widen (p));
        else if constexpr (curve == 4)
            return Lane::narrow ((0.1 * Lane::widen (q) + 0.8 * Lane::widen (p)) + 0.1 * Lane::widen (s * u + u));
        else
            return Lane::narrow (0.1 * Lane::widen (q) + 0.9 * Lane::widen (p));
    }

    template <typename Lane, int curve>
    forcedinline typename Lane::Float shapeBeast (typename Lane::Float x, float preGain) noexcept
    {
        using F = typename Lane::Float;
        const F v = preGain * x;
        const F s = v * v;

        // The rational tanh of juce::dsp::FastMathApproximations::tanh, plus v itself.
        const F th = v * (((s + 378.0f) * s + 17325.0f) * s + 135135.0f)
                         / (((28.0f * s + 3150.0f) * s + 62370.0f) * s + 135135.0f)
                     + v;

        if constexpr (curve == 0)
        {
            return th;
        }
        else
        {
            const F c = s * v + v;

            if constexpr (curve == 1)
                return Lane::narrow (0.1 * Lane::widen (c) + 0.9 * Lane::widen (th));
            else if constexpr (curve == 2)
                return Lane::narrow (0.9 * Lane::widen (c) + 0.1 * Lane::widen (th));
            else if constexpr (curve == 3)
                return Lane::narrow (0.6 * Lane::widen (c) + 0.7 * Lane::widen (th));
            else
                return Lane::narrow ((0.6 * Lane::widen (c) + 0.5 * Lane::widen (th)) + 0.2 * Lane::widen (v + s));
        }
    }

    // Input trim with the asymmetric pre-clip. A NaN sample counts as silence, so that it cannot
    // reach the filters' state and poison every later sample.
    template <typename Lane>
    forcedinline typename Lane::Float inputStage (typename Lane::Float in, float inputGain) noexcept
    {
        const auto w = Lane::clampUnit (inputGain * Lane::zeroIfNaN (in));
        return Lane::clampUnit (Lane::narrow (0.1 * Lane::widen (Lane::abs (w)) + Lane::widen (w)));
    }

    // One stage's mix of the dry signal with its driven, curved copy, by the amount (0 to 1).
    template <typename Lane>
    forcedinline typename Lane::Float mix (typename Lane::Float dry, typename Lane::Float curved, float amount) noexcept
    {
        return Lane::clampUnit ((1.0f - amount) * dry + curved * amount);
    }

    // Output level, cubic soft clipper and output trim.
    template <typename Lane>
    forcedinline typename Lane::Float outputStage (typename Lane::Float e, float levelGain, float outputTrim) noexcept
    {
        const auto y = Lane::widen (Lane::clampUnit (levelGain * e));
        const auto z = Lane::narrow (1.5 * y - ((0.5 * y) * y) * y);
        return outputTrim * Lane::clampUnit (z);
    }

    //==============================================================================================
    // Curve chosen at run time, for the sample-by-sample path.
    inline float shapeBeautyAny (int curve, float x, float preGain) noexcept
    {
        switch (curve)
        {
            case 1:  return shapeBeauty<Scalar, 1> (x, preGain);
            case 2:  return shapeBeauty<Scalar, 2> (x, preGain);
            case 3:  return shapeBeauty<Scalar, 3> (x, preGain);
            case 4:  return shapeBeauty<Scalar, 4> (x, preGain);
            default: return shapeBeauty<Scalar, 0> (x, preGain);
        }
    }

    inline float shapeBeastAny (int curve, float x, float preGain) noexcept
    {
        switch (curve)
        {
            case 1:  return shapeBeast<Scalar, 1> (x, preGain);
            case 2:  return shapeBeast<Scalar, 2> (x, preGain);
            case 3:  return shapeBeast<Scalar, 3> (x, preGain);
            case 4:  return shapeBeast<Scalar, 4> (x, preGain);
            default: return shapeBeast<Scalar, 0> (x, preGain);
        }
    }
}
