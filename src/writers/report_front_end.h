// What a report asks of the front end that runs it. The interactive front end answers with its
// screen, prompts, alerts and key waits; the batch front end from the command line and standard
// error, with no screen at all. The writers never draw anything themselves but through this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "engine/investment_reading.h"
#include "engine/listing_run.h"
#include "engine/tables.h"
#include "platform/clock.h"
#include "values/result.h"

namespace kestra::writers {

// Where a report goes (the numbers are the ones the program keeps).
enum class Destination : int16_t { kScreen = 1, kPrinter = 2, kFile = 4 };

// The colours of a report on the screen.
struct ReportColors {
  int fore = 7;
  int back = 1;
  int intense = 15;
  int column = 4;
  int prompt = 2;
};

// The lines under the title row of a page header: "Filename: NAME.DAT" and the description.
struct PageHeading {
  std::string fileNameLine;
  std::string descriptionLine;
};

class ReportFrontEnd {
 public:
  virtual ~ReportFrontEnd() = default;

  // The screen the report's screen form and questions are drawn on; nothing in batch.
  virtual console::Screen* screen() { return nullptr; }
  virtual ReportColors colors() const { return {}; }
  virtual int screenLines() const { return 25; }
  virtual platform::DateTime Now() const = 0;
  // The header lines of the investment being reported.
  virtual PageHeading Heading() const = 0;

  // On the screen: the main screen's header on a cleared screen; a full page's key wait; the
  // screen shown as it stands (before a long computation).
  virtual void DrawScreenHeader() {}
  virtual void PressAnyKey() {}
  virtual void Present() {}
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

}  // namespace kestra::writers
