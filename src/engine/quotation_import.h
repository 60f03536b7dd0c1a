// The import itself, without a screen: reads a quotation download block by block and stores
// each block's records in the investment its front end names. The menu command (import_data.h)
// drives it with dialogs; a batch front end can drive it with a table of decisions.
//
// For each block the front end decides: import into a named investment, skip (read the records,
// store nothing) or cancel (stop reading; what was stored stays). A name that is not an
// investment, a file that cannot be opened or one of another version is refused and the front
// end asked again for the same block, told why. Records are stored by the transaction writer
// (transaction_writer.h), duplicates refused unless allowed. The source and the investment files
// are the import's own: nothing is left open at its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_directory.h"
#include "engine/quotation_lines.h"

namespace kestra::engine {

struct ImportOptions {
  bool skipPreamble = true;  // the source is a CIS MQdata download
  bool allowDuplicates = false;
};

// What the front end decides for a block; the numbers are the block dialog's buttons.
enum class BlockChoice { kImport = 1, kSkip = 2, kCancel = 3 };

struct BlockDecision {
  BlockChoice choice = BlockChoice::kSkip;
  std::string target;  // for kImport: the investment's name as typed
};

// Why a target was refused.
enum class TargetProblem {
  kNotAnInvestment,  // not in the index, the index's own name, blank or not a file name
  kCannotOpen,       // the file could not be opened or read
  kWrongVersion,     // a file of another version: to be converted first
  kDamaged,          // a damaged file, which nothing is written to (see damage)
};

struct TargetRefusal {
  TargetProblem problem = TargetProblem::kNotAnInvestment;
  std::string nameKey;   // the name reduced to its key
  std::string fileName;  // the investment's file (kCannotOpen, kWrongVersion)
  int code = 0;          // kCannotOpen: the error code
  std::string damage;    // kDamaged: what is wrong with the file
};

// What happened to one block.
struct BlockCounts {
  BlockHeader header;
  BlockChoice choice = BlockChoice::kSkip;
  std::string target;          // kImport: the name key the records went to
  bool targetRefused = false;  // a target was refused before the final choice
  int64_t read = 0;            // data lines read; fewer than announced when the source ended
  int64_t stored = 0;
  int64_t duplicates = 0;  // refused as duplicates of live records
  int64_t unusable = 0;    // lines whose numbers cannot be stored (see ParseDataRecord)
};

struct ImportOutcome {
  bool sourceOpened = false;
  std::vector<BlockCounts> blocks;
  bool cancelled = false;
  bool endedInsideBlock = false;  // the source ended before a block's last record
  Status ended;                   // a file could not be read or written; the import stopped
  std::string failedFile;         // that file

  // The whole source was read and every block's records handled.
  bool Complete() const { return sourceOpened && !cancelled && !endedInsideBlock && ended.ok(); }
};

class BlockDecider {
 public:
  virtual ~BlockDecider() = default;
  // Called for every block, first with no refusal, then again after each refused target.
  virtual BlockDecision Decide(const BlockHeader& header, const TargetRefusal* refusal) = 0;
  // Around the reading of a block's records (import or skip).
  virtual void RecordsStarting(const BlockHeader& /*header*/) {}
  virtual void BlockFinished(const BlockCounts& /*counts*/) {}
};

// Reduces a typed name to its name key; true when the index holds an investment of that name.
using InvestmentLookup = std::function<bool(std::string& name)>;

// The lookup of a data directory's index (which must outlive it).
InvestmentLookup LookupIn(const DataDirectory& directory);

// Imports the source file: opened for input (outcome.sourceOpened false when it cannot be), its
// preamble skipped when asked, then every block as the decider decides.
ImportOutcome ImportQuotations(platform::FileServices& files, const InvestmentLookup& lookup,
                               std::string_view sourceName, const ImportOptions& options,
                               BlockDecider& decider);

}  // namespace kestra::engine
