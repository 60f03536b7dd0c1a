/*
 * Keeps the index entries with a nonzero record number whose names are not sample files, in the
 * index's order.
 */
#include "figures/investment_source.h"

#include "engine/rate_inputs.h"

namespace kestra::figures {

std::vector<engine::IndexEntry> PortfolioInvestments(std::span<const engine::IndexEntry> index) {
  std::vector<engine::IndexEntry> investments;
  for (const engine::IndexEntry& entry : index) {
    if (entry.recordNumber != 0 && !engine::IsSampleFile(entry.name)) {
      investments.push_back(entry);
    }
  }
  return investments;
}

}  // namespace kestra::figures
