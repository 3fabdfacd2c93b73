// The Fourier transforms of series that spectral procedures call through
// CROFFW .. FFTREV (fourier_exports.cc): a complex transform of any length by
// the chirp method over a radix-4 power-of-two transform, and the transform
// of a real series of even length by one complex transform of half its
// length. The caller owns every array; nothing here allocates.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::ts {

// Every angle of these transforms is formed with this constant, not the
// full double value: results follow the routines' published contract.
inline constexpr double kFourierPi = 3.141592654;

// Error bits of the checks (sums of them are returned).
inline constexpr std::int32_t kFourierTooShort = 1;     // N < 3 (N / 2 < 3 for a real series)
inline constexpr std::int32_t kFourierBadLength = 2;    // L not an allowed power of two
inline constexpr std::int32_t kFourierTooLong = 4;      // 2N > L
inline constexpr std::int32_t kFourierNoDirection = 8;  // direction 0
inline constexpr std::int32_t kFourierBadHalf = 16;     // 2H is not L
inline constexpr std::int32_t kFourierOddLength = 32;   // N odd

// E with 2^E = L for E in LOWEST..HIGHEST, else -1.
std::int32_t power_of_two_exponent(std::int32_t l, std::int32_t lowest, std::int32_t highest);

// The checks of the chirp weights and the chirp transform (DIRECTION is
// checked only when CHECK_DIRECTION).
std::int32_t chirp_errors(std::int32_t n, std::int32_t l, std::int32_t direction, bool check_direction);
// The checks of the real transform.
std::int32_t real_transform_errors(std::int32_t n, std::int32_t l, std::int32_t h);

// The weights of the chirp transform for (N, L); WRE and WIM hold L values.
// The arguments must have passed chirp_errors.
void chirp_weights(std::span<double> wre, std::span<double> wim, std::int32_t n);

// The chirp transform of RE/IM(1..N) with weights for (N, L), L the spans'
// size; DIRECTION > 0 forward (scaled 1/N), < 0 reverse (unscaled).
void chirp_transform(std::span<double> re, std::span<double> im, std::span<const double> wre,
                     std::span<const double> wim, std::int32_t n, std::int32_t direction);

// Multiplies element j (from 0) of the first N by SCALE exp(-+ i pi j^2 / N).
void chirp_multiply(double* re, double* im, double scale, std::int32_t n, std::int32_t direction);

// The transform of power-of-two length L = 2^E, E in 2..20 (else nothing).
void power_of_two_transform(std::span<double> re, std::span<double> im, std::int32_t direction);
// Its two steps: the butterflies with scaling and conjugation, and the
// bit-reversal permutation over E bits.
void butterflies(std::span<double> re, std::span<double> im, std::int32_t direction);
void bit_reversal(std::span<double> re, std::span<double> im, std::int32_t e);

// The real transform of X(1..N) in place (X holds 2H values), and back.
// Weights for (N / 2, H). The arguments must have passed real_transform_errors.
void real_transform(std::span<double> x, std::span<const double> wre, std::span<const double> wim,
                    std::int32_t n);
void real_transform_reverse(std::span<double> x, std::span<const double> wre,
                            std::span<const double> wim, std::int32_t n);

}  // namespace zevo::ts
