// The forms of the returns over periods: a table to read, comma-separated rows and a JSON
// document, each a return as the program worked it out and a note where there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

std::string ReturnsTable(const std::vector<figures::ReturnsRow>& rows, int32_t today);
std::string ReturnsCsv(const std::vector<figures::ReturnsRow>& rows);
std::string ReturnsJson(const std::vector<figures::ReturnsRow>& rows, int32_t today);

}  // namespace kestra::forms
