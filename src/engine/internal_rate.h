// The internal rate of return of a cash-flow table: the effective annual rate at which every
// flow, compounded to the end day, adds up to nothing.
//
// Newton's method on c = ln(1 + rate), a continuously compounded rate:
//   F(c) = sum of amount * e^(years * c)   (the value of all flows at the end day)
//   D(c) = sum of years * amount * e^(years * c)   (its derivative)
// Each term is rounded to single precision and summed in single precision. A round steps c by
// F / D, or by a fixed 0.03 in Newton's direction when |D| < 0.1; the iteration settles when a
// step is below 0.00005 with D not 0, and gives up after 25 rounds.
#pragma once

#include <cstdint>
#include <span>

#include "engine/cash_flows.h"
#include "values/result.h"

namespace kestra::engine {

// The rate's failure value, printed "Overflow". A real rate is always above -1.
inline constexpr float kRateFailed = -2.0f;

// The run-time error an iteration that leaves the range of numbers stops with (the old
// "Overflow" error): an exponential, a sum or a step that is infinite or not a number.
inline constexpr int kOverflowError = 6;

inline constexpr int kInternalRateRounds = 25;

// A guess not above -1 has no logarithm; the iteration then starts here.
inline constexpr float kLowestGuess = -0.999f;

// Sets the years of every non-zero flow to (endDay - day) / 365.25, then iterates from `guess`
// (set to kLowestGuess in the caller's variable when it is not above -1). Gives the rate, or
// kRateFailed when 25 rounds do not settle it, or the failure kOverflowError when a number of
// the iteration overflows. One pass over the table per round.
Result<float> InternalRate(float& guess, int32_t endDay, std::span<CashFlow> flows);

// The trapped call through which reports reach InternalRate: `rate` receives the rate, or
// kRateFailed on any failure. Returns the trapped error code, 0 when the iteration ran through.
int SafeInternalRate(float& guess, int32_t endDay, std::span<CashFlow> flows, float& rate);

// amount * e^(years * c) evaluated in extended precision and rounded to single precision;
// infinite (or not a number) when the result is beyond single range. Exposed for its tests.
float CompoundedTerm(float years, float c, double amount);

}  // namespace kestra::engine
