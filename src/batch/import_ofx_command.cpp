/*
 * Runs the OFX or QFX import. Read adds the --target pairs to what CLI bound directly.
 * RunImportOfx opens the directory through IngestRun and reads the whole file while showing
 * progress. Each staged security is planned with PlanSecurity before Finish stores or prints the
 * records, adding opening balances when asked. PlanSecurity picks the investment by --target, then
 * the one IngestRun recalls for the security, then a name made from the ticker or the id. When
 * none of these may be used, it refuses the group and says why.
 */
#include "batch/import_ofx_command.h"

#include <CLI/CLI.hpp>

#include "batch/batch_directory.h"
#include "ingest/investment_creation.h"
#include "ingest/ofx_reading.h"
#include "records/record_layouts.h"
#include "values/cp437.h"
#include "values/text.h"

namespace kestra::batch {

void OfxImportOptions::AddTo(CLI::App& command) {
  command.add_option("FILE", typed.file, "The OFX or QFX download (OFX 1.x or 2.x)")->required();
  AddRepeatedOption(command, "--target", targets,
                    "Store the records of SECURITY (its ticker or unique id, such as its CUSIP) in "
                    "the investment NAME; once for each such security (default: the investment "
                    "named as the ticker)",
                    "SECURITY=NAME");
  command.add_flag("--create", typed.create,
                   "Make an investment for a security that has none and gets a transaction: "
                   "named as --target says, else by its ticker's letters and digits (its id's "
                   "when it has none; the first 8, numbered when the name is taken), described "
                   "by its name (default: list it and skip it)");
  command.add_flag("--opening-balances", typed.openingBalances,
                   "For a security whose investment has no earlier transaction, store an "
                   "\"Opening\" purchase of the shares its position holds beyond what the "
                   "statement's transactions explain, at the position's price, the day before "
                   "the statement's first transaction");
  typed.flags.AddTo(command);
  command.footer(std::string(kIngestFooter) +
                 "\nA position of the statement's position list becomes a price update; one "
                 "whose units differ\nfrom kestra's share balance at its date is told (the "
                 "status stays 0).\n"
                 "Dates are the days the file states, in its own zone; a security's name is "
                 "read in the file's\nencoding and kept in code page 437 (what has no form "
                 "there is counted). Signs are never\nturned round: a buy, reinvestment or "
                 "transfer in of negative units, a negative unit price\nor a number that is "
                 "not finite is unusable; income taken back is a charge. A 401(k)\n"
                 "download's plan details are left out and said so. A long statement is read "
                 "in parts,\nshowing how far on a terminal.");
}

Result<OfxImportRequest, Told> OfxImportOptions::Read(std::ostream& err) const {
  OfxImportRequest request = typed;
  const auto named = ReadTargets(targets, "SECURITY=NAME", err);
  if (!named) return named.failure();
  request.targets = *named;
  return request;
}

namespace {

// The investment a security's records go to, planned in `run`; told and refused when there is
// none it may have.
void PlanSecurity(IngestRun& run, ingest::StagedGroup& group, const OfxImportRequest& request,
                  std::ostream& err) {
  // The first alias is taken as the ticker; a group with no aliases is known only by its key.
  const std::string ticker = group.aliases.empty() ? "" : group.aliases.front();
  std::optional<std::string> target;
  // A target matches the key or the ticker without regard to ASCII case, and the last match wins.
  for (const auto& [security, name] : request.targets) {
    if (values::UpperAscii(security) == values::UpperAscii(group.key) ||
        (!ticker.empty() && values::UpperAscii(security) == values::UpperAscii(ticker))) {
      target = name;
    }
  }
  // The label names the security in messages, for example "ABC (123456789)", or the key alone when
  // there is no ticker.
  const std::string label = (ticker.empty() ? group.key : ticker + " (" + group.key + ")");
  const int64_t records = static_cast<int64_t>(group.records.size());
  // The investment: --target's, else the one kestra.ids says the security went to, else the
  // one named as the ticker when the ticker is a whole name. A new one is named from the
  // ticker, or from the security's id when it has no ticker (as many plans' funds have not).
  std::string typed;
  if (target) {
    typed = *target;
  } else if (const auto known = run.InvestmentOfSecurity(group.key)) {
    run.Plan(group, *known, false, "");
    return;
  } else {
    typed = ingest::NameFromTicker(ticker);
    if (typed.empty()) typed = ingest::NameFromTicker(group.key);
    // When neither the ticker nor the key yields a name, the group is refused, and the hint shows
    // --target with the key filled in.
    if (typed.empty()) {
      Tell(err, "The security " + label + " has no ticker or id of letters or digits: its " +
                    Records(records, "skipped") + "; --target " + group.key + "=NAME stores them.");
      run.Refused();
      return;
    }
  }
  auto found = run.directory().Find(typed);
  // A found investment is used when --target named it, or when the made name equals the
  // upper-cased ticker. For ticker abc, the existing ABC is used only if the made name is exactly
  // ABC; otherwise NewName picks an unused name.
  if (found && (target || values::UpperAscii(ticker) == typed)) {
    run.Plan(group, found->name, false, "");
    return;
  }
  // A new investment: --target's name, or one made from the ticker that nothing has yet.
  if (!target) typed = run.NewName(typed);
  // found.failure() is read only when the lookup failed, because a found --target returned above.
  // A made name is legal whenever NewName returned one; a --target name is legal only when it is
  // simply not indexed.
  const bool legal =
      !typed.empty() && (!target || found.failure().problem == engine::Problem::kNotInIndex);
  const std::string nameKey = records::NameKey(typed);
  if (legal && (request.create || request.flags.dryRun)) {
    // As in import-csv, a dry run without --create still plans the creation, noting that --create
    // would be needed.
    run.Plan(group, nameKey, true, group.description, PlanNote{label, group.key, !request.create});
    return;
  }
  std::string why = legal
                        ? "there is no investment " + values::TrimRight(nameKey) + " in kestra.dat"
                        : typed + " is not a name an investment can have";
  std::string message = "The security " + label;
  // The description is kept in code page 437 and converted to UTF-8 only for this message.
  if (!group.description.empty()) message += ", " + values::Cp437ToUtf8(group.description);
  message += ", was skipped: " + why;
  message += " (" + Count(records, "record", "records");
  message += "; --target SECURITY=NAME names its investment";
  if (legal) message += ", --create makes one";
  // The message reads, for example, "The security ABC (123), Acme, was skipped: there is no
  // investment ABC in kestra.dat (3 records; …)", ending with the hints that fit.
  Tell(err, message + ").");
  run.Refused();
}

}  // namespace

int RunImportOfx(const OfxImportRequest& request, BatchEnvironment& env) {
  if (RefusedAsDataFile(request.file, env.err)) return kWrongCommandLine;
  IngestRun run(env, request.file, request.flags);
  if (!run.OpenDirectoryForImport(true)) return kWrongData;
  const Result<std::string, Told> bytes = ReadImportFile(env.files, request.file, env.err);
  if (!bytes) return bytes.error();
  ingest::OfxReadingOptions options;
  // Progress on reading is shown while the file is read, as the footer describes for long
  // statements.
  options.progress = ReadingProgress(env, request.file);
  ingest::OfxReading reading = ingest::ReadOfx(*bytes, options);
  // A refused file stops the run before any security is planned, so nothing is stored.
  if (!reading.refusal.empty()) {
    Tell(env.err,
         "Nothing was imported: " + request.file + " is refused, " + reading.refusal + ".");
    return kWrongData;
  }
  for (ingest::StagedGroup& group : reading.staging.groups) {
    PlanSecurity(run, group, request, env.err);
  }
  // Finish gets the wording for cash-only transactions and whether to add opening-balance
  // purchases.
  return run.Finish(reading.staging, "transaction of cash only", "transactions of cash only",
                    request.openingBalances);
}

}  // namespace kestra::batch
