/*
 * Reads and extends kestra.ids. ReadDownloadIds loads the whole file into bytes, parses each line
 * through Fields and Note into the per-investment id maps and the security map, and then counts
 * how many ids name each identity. AddToDownloadIds writes read.bytes plus new lines built by
 * StoredLine and SecurityLine to a copy and puts it in the file's place. The bytes it keeps are
 * the ones that read held.
 */
#include "ingest/download_ids.h"

#include <memory>

#include "platform/error_codes.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

constexpr const char* kSavingName = "kestra.ids.new";

// Splits on every tab and keeps empty fields: "a\t\tb" gives three fields, and a line without tabs
// gives one.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

// Notes one line; false when it is of neither form.
bool Note(std::string_view line, DownloadIds& ids) {
  const std::vector<std::string_view> f = Fields(line);
  // The investment is trimmed so it matches the key StoredLine writes; the id and identity are
  // kept as written.
  if (f.size() == 4 && f[0] == "stored" && !values::Trimmed(f[1]).empty() && KeepableId(f[2]) &&
      !f[3].empty()) {
    // An id stored again (its record had gone) keeps its newest identity.
    ids.investments[values::Trimmed(f[1])].ids.insert_or_assign(std::string(f[2]),
                                                                std::string(f[3]));
    return true;
  }
  if (f.size() == 3 && f[0] == "security" && !f[1].empty() && !values::Trimmed(f[2]).empty()) {
    ids.securities[std::string(f[1])] = values::Trimmed(f[2]);
    return true;
  }
  return false;
}

}  // namespace

bool KeepableId(std::string_view id) {
  if (id.empty()) return false;
  for (const char c : id) {
    // Bytes below 0x20 include tab, CR and LF, so a keepable id cannot split a line or its fields;
    // bytes above 0x7F pass.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string StoredLine(std::string_view investment, std::string_view id,
                       std::string_view identity) {
  // The id is written as given; ReadDownloadIds reads the line back only when KeepableId holds for
  // it.
  return "stored\t" + values::Trimmed(investment) + "\t" + std::string(id) + "\t" +
         std::string(identity);
}

std::string SecurityLine(std::string_view security, std::string_view investment) {
  return "security\t" + std::string(security) + "\t" + values::Trimmed(investment);
}

Result<DownloadIds> ReadDownloadIds(platform::FileServices& files) {
  DownloadIds ids;
  if (!files.Exists(kDownloadIdsFileName)) return ids;
  auto file =
      files.Open(kDownloadIdsFileName, platform::Access::kRead, platform::Disposition::kExisting);
  if (!file) return Failure{file.error()};
  char buffer[1 << 16];
  for (uint64_t at = 0;;) {
    const Result<size_t> n = (*file)->ReadAt(at, buffer);
    if (!n) return Failure{n.error()};
    if (*n == 0) break;
    ids.bytes.append(buffer, *n);
    at += *n;
  }
  int64_t number = 0;
  // Every line is counted, blank and comment lines too, so a number in strangeLines is the line as
  // an editor shows it; a last line without a newline is still read.
  for (size_t at = 0; at < ids.bytes.size();) {
    size_t end = ids.bytes.find('\n', at);
    if (end == std::string::npos) end = ids.bytes.size();
    std::string_view line(ids.bytes.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (!line.empty() && line.front() != '#' && !Note(line, ids)) {
      ids.strangeLines.push_back(number);
    }
    at = end + 1;
  }
  // This runs after all lines, so an id stored twice counts only toward its last identity: A→x,
  // B→x, A→y gives x one and y one.
  for (auto& [name, investment] : ids.investments) {
    for (const auto& [id, identity] : investment.ids) ++investment.claimed[identity];
  }
  return ids;
}

Status AddToDownloadIds(platform::FileServices& files, const DownloadIds& read,
                        const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  std::string bytes = read.bytes;
  // Ends an unterminated last line first, so the first new line does not join it.
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  for (const std::string& line : lines) bytes += line + "\n";
  // Deletes the partial copy, ignoring whether that works, and returns the original error.
  const auto fail = [&files](int error) {
    (void)files.Delete(kSavingName);
    return Status(Failure{error});
  };
  {
    auto copy = files.Open(kSavingName, platform::Access::kWrite, platform::Disposition::kTruncate);
    if (!copy) return fail(copy.error());
    if (Status written = (*copy)->WriteAt(0, bytes); !written) return fail(written.error());
    if (Status synced = (*copy)->Sync(); !synced) return fail(synced.error());
  }  // closed before it takes the old one's place
  // Replace is the only step that touches kestra.ids; a failure before it leaves the old file as
  // it was.
  if (Status replaced = files.Replace(kSavingName, kDownloadIdsFileName); !replaced) {
    return fail(replaced.error());
  }
  return {};
}

}  // namespace kestra::ingest
