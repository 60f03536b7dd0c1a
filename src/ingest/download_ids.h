// kestra.ids: what the imports of broker downloads keep beside the data, so that an overlapping
// download stores each of its transactions once. A text file of tab-separated lines:
//   stored    INVESTMENT  ID  IDENTITY   a transaction of a download, by the download's own id
//                                        (an OFX FITID), stored in (or found already in) the
//                                        investment, with what it is (IdentityOf, staged.h)
//   security  SECURITY    INVESTMENT     the investment made for a security, so that the next
//                                        download finds it again
// Lines starting with "#" are comments. A line of neither form is left as it is and named; it
// only costs the import the knowledge it would have given, since every transaction is also
// recognised by what it is. The file is only ever added to: a new copy with the old bytes and
// the new lines is written beside it, made durable and put in its place, after the records are
// stored, so that it never names a transaction the investment does not hold.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::ingest {

inline constexpr const char* kDownloadIdsFileName = "kestra.ids";

// What kestra.ids says of one investment.
struct InvestmentIds {
  std::map<std::string, std::string> ids;  // each download id, with the identity it was stored as
  std::map<std::string, int64_t> claimed;  // per identity, the stored transactions ids name
};

struct DownloadIds {
  std::string bytes;                                 // the file as read; empty when there is none
  std::vector<int64_t> strangeLines;                 // lines of neither form, by number
  std::map<std::string, InvestmentIds> investments;  // by investment name (trimmed)
  std::map<std::string, std::string> securities;     // security -> investment name (trimmed)
};

// Reads kestra.ids; an empty one when there is none. A failure is the file's error.
Result<DownloadIds> ReadDownloadIds(platform::FileServices& files);

// An id as a line can keep it: not empty, no control characters.
bool KeepableId(std::string_view id);

std::string StoredLine(std::string_view investment, std::string_view id, std::string_view identity);
std::string SecurityLine(std::string_view security, std::string_view investment);

// kestra.ids as `read` held it, with `lines` added; nothing is written when there are none.
Status AddToDownloadIds(platform::FileServices& files, const DownloadIds& read,
                        const std::vector<std::string>& lines);

}  // namespace kestra::ingest
