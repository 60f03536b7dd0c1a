// What a report asks of the front end that runs it. The interactive front end answers with its
// screen, prompts, alerts and key waits; the batch front end from the command line and standard
// error, with no screen at all. The writers never draw anything themselves: what a report does on
// a screen goes through the front end's presenter (report_presenter.h), which batch leaves out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/investment_reading.h"
#include "engine/listing_run.h"
#include "engine/tables.h"
#include "forms/report_presenter.h"
#include "platform/clock.h"
#include "values/result.h"

namespace kestra::forms {

// Where a report goes (the numbers are the ones the program keeps).
enum class Destination : int16_t { kScreen = 1, kPrinter = 2, kFile = 4 };

// The lines under the title row of a page header: "Filename: NAME.DAT" and the description.
struct PageHeading {
  std::string fileNameLine;
  std::string descriptionLine;
};

class ReportFrontEnd {
 public:
  virtual ~ReportFrontEnd() = default;

  // What the report does on the screen; nothing in batch.
  virtual ReportPresenter* presenter() { return nullptr; }
  virtual platform::DateTime Now() const = 0;
  // The header lines of the investment being reported.
  virtual PageHeading Heading() const = 0;

  // Whether the user asked the report to stop (Esc).
  virtual bool StopWanted() { return false; }
  // The report has read all it lists (the completion tune).
  virtual void Finished() {}
  // Tells the user something the report cannot go on with, as an alert would.
  virtual void Tell(std::string_view message) = 0;
  // Today's share price of the investment being listed; on the screen the question is asked
  // below the listing.
  virtual double TodaysPrice(const engine::PriceQuestion& question) = 0;
  // A portfolio report's next investment opened as the current one: nothing when it was
  // refused (and the user told why), or the failure to read it.
  virtual Result<std::optional<engine::InvestmentReading>> OpenForPortfolio(
      const engine::IndexEntry& entry) = 0;
  // The report's output has been closed.
  virtual void ReportClosed() {}
};

}  // namespace kestra::forms
