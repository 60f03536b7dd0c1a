// The forms of the returns over periods: a table to read, comma-separated rows and a JSON
// document, each a return as the program worked it out and a note where there is none. With a
// benchmark (its name given), each period also has the benchmark's figure and the time-weighted
// return less it; without one the forms are as they always were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/period_returns.h"

namespace kestra::forms {

// The row's name as shown: the investment's name, or "Portfolio".
std::string RowName(const figures::ReturnsRow& row);

// Why a period has no figure, or what qualifies one ("" when nothing needs saying).
std::string PeriodNote(const figures::PeriodFigures& f);

// A return as a percentage with two decimals, "-" when there is none ("Overflow" for a rate
// that was not found).
std::string MoneyWeightedText(const figures::PeriodFigures& f);
std::string TimeWeightedText(const figures::PeriodFigures& f);
// The benchmark's change and the time-weighted return less it, as the returns ("" when the
// period has no such figure).
std::string BenchmarkText(const figures::PeriodFigures& f);
std::string DifferenceText(const figures::PeriodFigures& f);

// `benchmark`: the benchmark's name as shown, empty when none was asked.
std::string ReturnsTable(const std::vector<figures::ReturnsRow>& rows, int32_t today,
                         std::string_view benchmark = {});
std::string ReturnsCsv(const std::vector<figures::ReturnsRow>& rows,
                       std::string_view benchmark = {});
std::string ReturnsJson(const std::vector<figures::ReturnsRow>& rows, int32_t today,
                        std::string_view benchmark = {});

}  // namespace kestra::forms
