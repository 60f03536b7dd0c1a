/*
 * Runs the CSV import. Read fills the optional --into and --rules only when they were typed.
 * RunImportCsv refuses data-file names, opens the directory through IngestRun, resolves --into and
 * reads the rules file. It then reads the CSV into staged groups and plans each group's investment
 * before Finish stores or prints them. Each group is planned in one of three ways: everything into
 * --into, into an indexed investment of the group's own name, or into one to be made when --create
 * or --dry-run allows. A group left without a plan is told and marked refused through IngestRun.
 */
#include "batch/import_csv_command.h"

#include <CLI/CLI.hpp>

#include "batch/batch_directory.h"
#include "ingest/csv_fields.h"
#include "ingest/csv_reading.h"
#include "ingest/import_rules.h"
#include "ingest/investment_creation.h"
#include "records/record_layouts.h"

namespace kestra::batch {

void CsvImportOptions::AddTo(CLI::App& command) {
  command.add_option("FILE", typed.file, "The CSV file")->required();
  command
      .add_option("--into", into,
                  "The investment the records go to; needed for a price history and a rules "
                  "file; with kestra's export, only that investment's rows are taken")
      ->type_name("NAME");
  command
      .add_option("--rules", rules,
                  "A rules file that says how to read the layout (see the manual, section 20)")
      ->type_name("RULES");
  command.add_flag("--create", typed.create,
                   "Make the investments the file names (or --into names) that there are not, "
                   "when they get a transaction (default: skip their records)");
  // typed.flags adds the options IngestFlags shares with the other ingest commands.
  typed.flags.AddTo(command);
  command.footer(std::string(kIngestFooter) +
                 "\nLayouts read without rules: a price history headed\n"
                 "Date,Open,High,Low,Close,Adj Close,Volume (each close a price update) and "
                 "kestra's export\nheaded Investment,Date,Description,Amount,Price,Shares,Kind.\n"
                 "A rules file holds one KEY = VALUE a line (# starts a comment):\n"
                 "  date, description, amount, price, shares, action = COLUMN (its number from 1 "
                 "or\n    its heading)\n"
                 "  date format = mm/dd/yyyy (yyyy or yy, mm or mmm, dd, and what stands "
                 "between)\n"
                 "  skip = N (lines before the records, default 1)   separator = , (or ; or tab)"
                 "\n  decimal = . (or ,)\n"
                 "  kind WORD = purchase|charge|reinvestment|sale|dividend|price|split|fee|skip\n"
                 "    (a * in WORD stands for any characters: kind sale = Verkoop *)\n"
                 "  skip unknown = yes (a line of an action no kind names is passed over)\n"
                 "  only COLUMN = VALUE (only lines whose COLUMN holds VALUE are read)\n"
                 "  encoding = UTF-8|ISO-8859-1|Windows-1252|CP437 (default: UTF-8 when the "
                 "bytes are,\n    else Windows-1252)\n"
                 "A time and zone after a date (2023-01-03 00:00:00+00:00) are read with it: "
                 "the date is\nthe one the file states.\n"
                 "With an action column the kind sets the signs (money or shares moving out "
                 "read as their\nsize; a negative dividend is a charge; a sign no file gives "
                 "the kind makes the line\nunusable); without one the figures are stored as "
                 "signed in the file. A number that is\nnot finite (nan, inf, 1e999) makes its "
                 "line unusable.");
}

// This cannot fail. Empty text for --into or --rules means the option was not given, so the
// request never holds an empty name for either.
Result<CsvImportRequest, Told> CsvImportOptions::Read(std::ostream&) const {
  CsvImportRequest request = typed;
  if (!into.empty()) request.into = into;
  if (!rules.empty()) request.rules = rules;
  return request;
}

namespace {

// The investment of --into: its name key, and whether the import makes it.
struct Into {
  // Left empty when --into was not given; each group then finds its own investment.
  std::optional<std::string> key;
  // Set only when --create is given and the name is missing from the index; it asks for the
  // investment to be made under key.
  bool make = false;
};

// --into found in the index (or, with --create, to be made); the refusal once told why not.
Result<Into, Told> FindInto(const CsvImportRequest& request, const engine::DataDirectory& directory,
                            std::ostream& err) {
  Into into;
  // Any failure other than a name missing from the index (or a missing name without --create) is
  // told again by FindInvestment, whose failure is returned.
  auto found = directory.Find(*request.into);
  if (found) {
    into.key = found->name;
  } else if (request.create && found.failure().problem == engine::Problem::kNotInIndex) {
    // The key of the name as typed, padded by NameKey, is the one the new investment gets.
    into.key = records::NameKey(*request.into);
    into.make = true;
  } else {
    return FindInvestment(directory, *request.into, err).failure();
  }
  return into;
}

// The rules file read; the refusal once told why it cannot be.
Result<ingest::ImportRules, Told> ReadRulesFile(BatchEnvironment& env, const std::string& name) {
  // A rules file that cannot be read ends the run as kWrongData before the CSV itself is read.
  auto text = ReadWholeFile(env.files, name);
  if (!text) {
    Tell(env.err, text.failure().message);
    return Told{kWrongData};
  }
  auto read = ingest::ReadRules(ingest::SplitLines(*text));
  if (!read) {
    const ingest::RulesError& error = read.failure();
    Tell(env.err, "Nothing was imported: the rules file " + name +
                      (error.line > 0 ? " line " + std::to_string(error.line) : "") + ": " +
                      error.reason + ".");
    return Told{kWrongData};
  }
  return std::move(*read);
}

}  // namespace

int RunImportCsv(const CsvImportRequest& request, BatchEnvironment& env) {
  // Both names are checked before the directory is opened, so a wrong command line opens nothing.
  if (RefusedAsDataFile(request.file, env.err) || RefusedAsDataFile(request.rules, env.err)) {
    return kWrongCommandLine;
  }
  IngestRun run(env, request.file, request.flags);
  if (!run.OpenDirectoryForImport(false)) return kWrongData;
  Into into;
  // --into is resolved before the CSV is read, so a bad name refuses the run without reading the
  // file.
  if (request.into) {
    auto found = FindInto(request, run.directory(), env.err);
    if (!found) return found.error();
    into = std::move(*found);
  }
  std::optional<ingest::ImportRules> rules;
  if (request.rules) {
    auto read = ReadRulesFile(env, *request.rules);
    if (!read) return read.error();
    rules = std::move(*read);
  }
  const Result<std::string, Told> bytes = ReadImportFile(env.files, request.file, env.err);
  if (!bytes) return bytes.error();
  ingest::CsvOptions options;
  options.into = request.into;
  // options holds a pointer into rules, which therefore has to live until ReadCsv returns.
  options.rules = rules ? &*rules : nullptr;
  ingest::CsvReading reading = ingest::ReadCsv(ingest::SplitLines(*bytes), options);
  // A price history or a rules layout without --into is told as a command-line fault
  // (kWrongCommandLine) rather than as bad data.
  if (reading.needsInto) {
    Tell(env.err, request.file +
                      (reading.layout == ingest::CsvLayout::kPriceHistory ? " is a price history"
                                                                          : " is read by rules") +
                      ": --into NAME says which investment it goes to.");
    return kWrongCommandLine;
  }
  // A refused file stops everything, so no group is planned and nothing is stored.
  if (!reading.refusal.empty()) {
    Tell(env.err,
         "Nothing was imported: " + request.file + " is refused, " + reading.refusal + ".");
    return kWrongData;
  }
  for (ingest::StagedGroup& group : reading.staging.groups) {
    if (into.key) {
      run.Plan(group, *into.key, into.make, into.make ? *request.into : "");
      continue;
    }
    auto found = run.directory().Find(group.key);
    if (found) {
      run.Plan(group, found->name, false, "");
      continue;
    }
    // legal means the lookup failed only because the name is not in the index, so the group's key
    // can itself name the new investment. Any other failure means the key cannot be a name, and
    // NewName builds one from it instead.
    const bool legal = found.failure().problem == engine::Problem::kNotInIndex;
    // --dry-run plans the creation too. needsCreate records that a real run would need --create.
    if (request.create || request.flags.dryRun) {
      // A name the file gives is kept (rows of one investment in other cases go together); one
      // no investment can have is made into one.
      const std::string name = legal ? group.key : run.NewName(ingest::NameFromTicker(group.key));
      // An empty name from NewName means no name could be made, and the group falls through to the
      // refusal below.
      if (!name.empty()) {
        PlanNote note;
        if (!legal) note.madeFor = group.key;
        note.needsCreate = !request.create;
        run.Plan(group, records::NameKey(name), true, group.key, note);
        continue;
      }
    }
    // The --create hint is added only for a legal name, since --create cannot help a name no
    // investment may have.
    Tell(env.err, "There is no investment " + group.key + " in kestra.dat: its " +
                      Records(static_cast<int64_t>(group.records.size()), "skipped") +
                      (legal ? "; --create makes it." : "."));
    run.Refused();
  }
  // These rows belong to investments other than --into and are counted, not refused.
  if (reading.otherInvestments != 0) {
    env.out << Count(reading.otherInvestments, "row", "rows") << " of other investments left out\n";
  }
  // Finish gets the singular and plural wording for its count of lines the rules skip.
  return run.Finish(reading.staging, "line of an action the rules skip",
                    "lines of actions the rules skip");
}

}  // namespace kestra::batch
