/*
 * Rewrites a downloaded OFX file as UTF-8 text for libofx, and splits large statements into
 * smaller whole documents. PrepareOfx finds the header before <OFX> and picks an encoding from the
 * bytes or the header. It rewrites the header to name UTF-8 and converts the body. It then cuts
 * dates to their day and removes 401(k) elements; each of these passes copies the text around the
 * ranges it drops. OfxParts scans the prepared text once in its constructor, recording each
 * transaction list's transaction ranges and the ranges that must appear in exactly one part. Part
 * then rebuilds each part by cutting the other ranges out.
 */
#include "ingest/ofx_preparing.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "values/text.h"

namespace kestra::ingest {

namespace {

using values::TextEncoding;

constexpr size_t kNone = std::string_view::npos;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Compares ASCII letters without regard to case. It returns false, rather than reading past the
// end, when fewer than word.size() characters remain or when at lies beyond the text.
bool StartsNoCase(std::string_view text, size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (values::UpperAscii(text[at + i]) != values::UpperAscii(word[i])) return false;
  }
  return true;
}

// A plain scan from `from`. An empty word matches at `from` itself whenever `from` is within the
// text.
size_t FindNoCase(std::string_view text, std::string_view word, size_t from = 0) {
  for (size_t at = from; at + word.size() <= text.size(); ++at) {
    if (StartsNoCase(text, at, word)) return at;
  }
  return kNone;
}

// An encoding of one byte a character a header may name (nothing for UTF-8 and plain ASCII).
std::optional<TextEncoding> EightBitNamed(std::string_view name) {
  // Names EncodingNamed does not know give nothing, and so does UTF-8, so the caller falls back to
  // its own default.
  const std::optional<TextEncoding> named = values::EncodingNamed(name);
  if (!named || *named == TextEncoding::kUtf8) return std::nullopt;
  return named;
}

// Tokens are whole whitespace-separated words, so a key matches whatever value follows its colon.
bool IsKeyToken(std::string_view token) {
  return StartsNoCase(token, 0, "ENCODING:") || StartsNoCase(token, 0, "CHARSET:");
}

// The value of a 1.x header's KEY:VALUE (empty when the header has none).
std::string_view SgmlHeaderValue(std::string_view header, std::string_view key) {
  // A match counts only at the header's start or after whitespace, so a key inside a longer word
  // such as XCHARSET: is skipped. The value runs to the next whitespace and may be empty.
  for (size_t at = 0; (at = FindNoCase(header, key, at)) != kNone; at += key.size()) {
    if (at > 0 && !IsSpace(header[at - 1])) continue;
    size_t end = at + key.size();
    while (end < header.size() && !IsSpace(header[end])) ++end;
    return header.substr(at + key.size(), end - at - key.size());
  }
  return {};
}

// A 1.x header that names UTF-8, ahead of its other lines: libofx reads the first ENCODING it
// finds on a line of its own, and converts the text by it.
std::string SgmlHeaderInUtf8(std::string_view header) {
  // The added lines use CRLF when the header contains any CRLF, so they match the file's own line
  // breaks.
  const std::string eol = header.find("\r\n") != kNone ? "\r\n" : "\n";
  // The new lines go first, and every old ENCODING: or CHARSET: token is still removed below, so
  // no later line contradicts them.
  std::string out = "ENCODING:UTF-8" + eol + "CHARSET:NONE" + eol;
  for (size_t at = 0; at < header.size();) {
    const size_t end = header.find('\n', at);
    const size_t next = end == kNone ? header.size() : end + 1;
    const std::string_view line = header.substr(at, next - at);
    at = next;
    std::string kept;
    bool removed = false;
    // Splits the line into whitespace and tokens, keeping the whitespace byte for byte and
    // dropping only the key tokens.
    for (size_t i = 0; i < line.size();) {
      if (IsSpace(line[i])) {
        kept += line[i++];
        continue;
      }
      size_t j = i;
      while (j < line.size() && !IsSpace(line[j])) ++j;
      const std::string_view token = line.substr(i, j - i);
      if (IsKeyToken(token)) {
        removed = true;
      } else {
        kept += token;
      }
      i = j;
    }
    // A line that lost a key token and has nothing but whitespace left is dropped whole, with its
    // line break. A blank line that never held a key is kept.
    const bool blank = std::all_of(kept.begin(), kept.end(), IsSpace);
    if (!(removed && blank)) out += kept;
  }
  return out;
}

// Where the value of an XML declaration's encoding="..." stands in `declaration`.
std::optional<std::pair<size_t, size_t>> XmlEncodingValue(std::string_view declaration) {
  // Takes the first "encoding" anywhere in the declaration. It then requires optional spaces, '=',
  // optional spaces and a quote; the pair returned is the offsets just inside the quotes, relative
  // to `declaration`.
  size_t at = FindNoCase(declaration, "encoding");
  if (at == kNone) return std::nullopt;
  at += 8;
  while (at < declaration.size() && IsSpace(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
  ++at;
  while (at < declaration.size() && IsSpace(declaration[at])) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
    return std::nullopt;
  }
  // The value closes at the same kind of quote that opened it; an unclosed quote gives nothing.
  const size_t close = declaration.find(declaration[at], at + 1);
  if (close == kNone) return std::nullopt;
  return std::pair{at + 1, close};
}

// A 2.x header whose XML declaration names UTF-8 (one is put first when there is none: without
// it libofx takes the text for Windows-1252).
std::string XmlHeaderInUtf8(std::string_view header) {
  const size_t declaration = FindNoCase(header, "<?xml");
  const size_t close = declaration == kNone ? kNone : header.find("?>", declaration);
  // Without a complete <?xml ... ?> declaration, one naming UTF-8 is put in front of the header,
  // using the header's own kind of line break.
  if (declaration == kNone || close == kNone) {
    const std::string eol = header.find("\r\n") != kNone ? "\r\n" : "\n";
    // The three-byte prefix tested here is dropped so that the new declaration stands at the very
    // start.
    if (header.starts_with("\xEF\xBB\xBF")) header.remove_prefix(3);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol + std::string(header);
  }
  const auto value = XmlEncodingValue(header.substr(declaration, close - declaration));
  // A declaration without an encoding attribute is returned unchanged.
  if (!value) return std::string(header);
  // Splices UTF-8 between the quotes, with XmlEncodingValue's offsets shifted by the declaration's
  // start: encoding="ISO-8859-1" becomes encoding="UTF-8".
  return std::string(header.substr(0, declaration + value->first)) + "UTF-8" +
         std::string(header.substr(declaration + value->second));
}

// Every date element's value cut to its first eight digits, YYYYMMDD.
std::string DatesCutToTheirDay(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  // A date element is <DT, then capital letters, then '>'. A value of fourteen digits followed by
  // a zone in brackets keeps its first eight digits and loses the rest up to its trimmed end, so
  // the whitespace after it stays.
  for (size_t at = text.find("<DT"); at != kNone; at = text.find("<DT", at + 1)) {
    size_t name = at + 3;
    while (name < text.size() && std::isupper(static_cast<unsigned char>(text[name])) != 0) {
      ++name;
    }
    if (name >= text.size() || text[name] != '>') continue;
    const size_t value = name + 1;
    size_t end = text.find('<', value);
    if (end == kNone) end = text.size();
    size_t last = end;
    while (last > value && IsSpace(text[last - 1])) --last;
    // A value of eight characters or fewer, or one that does not start with eight digits, is left
    // untouched.
    if (last - value <= 8 ||
        !std::all_of(text.begin() + static_cast<ptrdiff_t>(value),
                     text.begin() + static_cast<ptrdiff_t>(value + 8), IsDigit)) {
      continue;
    }
    out.append(text.substr(copied, value + 8 - copied));
    copied = last;
    // The search resumes past the value, so nothing inside a value that was already cut is matched
    // again.
    at = last;
  }
  out.append(text.substr(copied));
  return out;
}

// The 401(k) aggregates and elements libofx's grammar lacks.
constexpr std::string_view kPlanAggregates[] = {"INV401K", "INV401KBAL"};
// Elements are leaves that may lack an end tag. Aggregates are removed together with everything up
// to their end tag.
constexpr std::string_view kPlanElements[] = {"INV401KSOURCE", "LOANID",  "LOANPRINCIPAL",
                                              "LOANINTEREST",  "PENALTY", "STATEWITHHOLDING"};

bool IsPlanElement(std::string_view name) {
  return std::find(std::begin(kPlanElements), std::end(kPlanElements), name) !=
         std::end(kPlanElements);
}

// The text without its 401(k) details; `count` adds the elements taken out.
std::string PlanDetailsTakenOut(std::string_view text, int64_t& count) {
  // The length of STATEWITHHOLDING, the longest name in either list; a tag's '>' is looked for
  // only within that many characters plus the '<' and '>'.
  constexpr size_t kLongestName = 16;
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  // Where the search for an aggregate's end tag found none (none lies beyond), so that each
  // is searched for once however many start tags lack one.
  size_t noEndFrom[std::size(kPlanAggregates)] = {kNone, kNone};
  for (size_t at = text.find('<'); at != kNone; at = text.find('<', at + 1)) {
    // A '<' with no '>' within eighteen characters cannot open a listed tag, so it is passed over
    // without a longer search.
    const size_t close = text.substr(at, kLongestName + 2).find('>');
    if (close == kNone) continue;
    const std::string_view name = text.substr(at + 1, close - 1);
    size_t end = kNone;
    const auto aggregate = std::find(std::begin(kPlanAggregates), std::end(kPlanAggregates), name);
    if (aggregate != std::end(kPlanAggregates)) {
      size_t& none = noEndFrom[aggregate - std::begin(kPlanAggregates)];
      const std::string endTag = "</" + std::string(name) + ">";
      // Once an end-tag search from some start has failed, every later start of the same aggregate
      // would fail too, so it is not searched again.
      const size_t found = at < none ? text.find(endTag, at) : kNone;
      if (found != kNone) end = found + endTag.size();
      if (found == kNone) none = std::min(none, at);
    } else if (IsPlanElement(name)) {
      const size_t value = at + close + 1;
      const size_t next = text.find('<', value);
      end = next == kNone ? text.size() : next;
      const std::string endTag = "</" + std::string(name) + ">";
      // When the next '<' opens this element's own end tag, the end tag is removed with the value.
      // Otherwise the value ends before its trailing whitespace.
      if (next != kNone && text.substr(next).starts_with(endTag)) {
        end = next + endTag.size();
      } else {
        while (end > value && IsSpace(text[end - 1])) --end;  // the line break stays
      }
    }
    // Unlisted tags, and aggregates without an end tag, stay in the text.
    if (end == kNone) continue;
    out.append(text.substr(copied, at - copied));
    copied = end;
    // Resuming from end - 1 lets the next find land on a '<' standing at end itself, and skips
    // everything inside the removed range.
    at = end - 1;
    ++count;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

// The header is everything before the first <OFX>, matched with case. A file without it has an
// empty header, gets no header rewrite, and is converted whole.
PreparedOfx PrepareOfx(std::string_view bytes) {
  PreparedOfx prepared;
  const size_t body = bytes.find("<OFX>");
  const std::string_view header = bytes.substr(0, body == kNone ? 0 : body);
  // A <?OFX or <?xml anywhere in the header marks a 2.x file, whose encoding comes from its XML
  // declaration. Otherwise the 1.x CHARSET value is used, not ENCODING.
  const bool xml = FindNoCase(header, "<?OFX") != kNone || FindNoCase(header, "<?xml") != kNone;
  std::optional<TextEncoding> declared;
  if (xml) {
    const size_t declaration = FindNoCase(header, "<?xml");
    if (declaration != kNone) {
      const std::string_view rest = header.substr(declaration);
      // Only the first declaration, up to its ?>, is searched for encoding=.
      const auto value = XmlEncodingValue(rest.substr(0, rest.find("?>")));
      if (value) declared = EightBitNamed(rest.substr(value->first, value->second - value->first));
    }
  } else {
    declared = EightBitNamed(SgmlHeaderValue(header, "CHARSET:"));
  }
  // The declared set is consulted only when EncodingOfBytes does not report UTF-8.
  prepared.encoding = values::EncodingOfBytes(bytes) == TextEncoding::kUtf8
                          ? TextEncoding::kUtf8
                          : declared.value_or(TextEncoding::kWindows1252);
  // Converts a piece only when the chosen encoding is not UTF-8, so UTF-8 input is copied byte for
  // byte.
  const auto inUtf8 = [&prepared](std::string_view part) {
    return prepared.encoding == TextEncoding::kUtf8 ? std::string(part)
                                                    : values::ToUtf8(part, prepared.encoding);
  };
  std::string text;
  if (body != kNone) {
    // The header is converted before it is rewritten, so the rewrite works on the same characters
    // as the body.
    const std::string headerText = inUtf8(header);
    text = xml ? XmlHeaderInUtf8(headerText) : SgmlHeaderInUtf8(headerText);
  }
  // The body starts exactly at <OFX>, because header.size() counts the original bytes and not the
  // rewritten header.
  text += inUtf8(bytes.substr(header.size()));
  // Dates are cut before the 401(k) pass; neither pass removes line breaks inside the body, apart
  // from after a removed aggregate.
  text = DatesCutToTheirDay(text);
  prepared.text = PlanDetailsTakenOut(text, prepared.planDetailsLeftOut);
  return prepared;
}

namespace {

// The transactions of the list whose start tag ends at `at`, up to its end tag; nothing when
// the list is not laid out as OFX lays it out (each transaction an aggregate with its end tag).
struct ListScan {
  // Each transaction's byte range, from its start tag to just past its end tag.
  std::vector<std::pair<size_t, size_t>> children;
  // Just past the list's own end tag, where the caller resumes its search.
  size_t end = 0;
};
// Only whitespace and child aggregates may stand between `at` and the first matching end tag, and
// each child must close before the list ends. DTSTART and DTEND may lack end tags; they are
// skipped and not counted.
std::optional<ListScan> ScanList(std::string_view text, size_t at, std::string_view name) {
  const std::string endTag = "</" + std::string(name) + ">";
  const size_t listEnd = text.find(endTag, at);
  if (listEnd == kNone) return std::nullopt;
  ListScan scan;
  for (;;) {
    while (at < listEnd && IsSpace(text[at])) ++at;
    if (at == listEnd) {
      scan.end = listEnd + endTag.size();
      return scan;
    }
    // Loose text between children rejects the list, and the whole file then stays one part.
    if (text[at] != '<') return std::nullopt;
    const size_t close = text.find('>', at);
    if (close == kNone || close > listEnd) return std::nullopt;
    const std::string_view tag = text.substr(at + 1, close - at - 1);
    if (tag.empty() || tag.front() == '/') return std::nullopt;
    const std::string childEnd = "</" + std::string(tag) + ">";
    if (tag == "DTSTART" || tag == "DTEND") {
      // A '<' is always found, because the list's end tag lies ahead.
      at = text.find('<', close);
      if (text.substr(at).starts_with(childEnd)) at += childEnd.size();
      continue;
    }
    // A child ends at the first matching end tag after its start tag.
    const size_t found = text.find(childEnd, close);
    if (found == kNone || found > listEnd) return std::nullopt;
    const size_t begin = at;
    at = found + childEnd.size();
    scan.children.emplace_back(begin, at);
  }
}

}  // namespace

// There is a single chunk when `most` is zero or less, when the transactions number no more than
// `most`, or when the layout fails. Part then returns the text unchanged. A failed layout also
// clears the transactions, so transactions() reports 0.
OfxParts::OfxParts(std::string_view text, int64_t most) : text_(text) {
  const bool laidOut = FindLists();
  const size_t count = transactions_.size();
  if (!laidOut || most <= 0 || count <= static_cast<size_t>(most)) {
    if (!laidOut) transactions_.clear();
    chunks_.push_back(Range{0, transactions_.size()});
    return;
  }
  // Chunks are consecutive index ranges across all lists: 25 transactions with most 10 give
  // [0,10), [10,20) and [20,25).
  for (size_t begin = 0; begin < count; begin += static_cast<size_t>(most)) {
    chunks_.push_back(Range{begin, std::min(count, begin + static_cast<size_t>(most))});
  }
  // Each is held by the part of the last transaction before it.
  for (auto& held : heldOnce_) {
    const size_t begin = held.first.begin;
    // transactions_ is in file order, so this counts the transactions ending at or before the held
    // range. With most 10 and 13 of them, the range goes to part (13 - 1) / 10 = 1; with none it
    // goes to part 0.
    const auto after = std::partition_point(
        transactions_.begin(), transactions_.end(),
        [begin](const Range& transaction) { return transaction.end <= begin; });
    const auto before = static_cast<size_t>(after - transactions_.begin());
    held.second = before == 0 ? 0 : (before - 1) / static_cast<size_t>(most);
  }
}

// Records every INVTRANLIST's transactions in file order. Each non-empty BANKTRANLIST's
// transaction span and each whole INVPOSLIST become ranges kept in one part only. A list that
// cannot be scanned, or a position list without an end tag, makes the layout fail.
bool OfxParts::FindLists() {
  constexpr std::string_view kList = "<INVTRANLIST>";
  for (size_t at = text_.find(kList); at != kNone; at = text_.find(kList, at)) {
    const auto scan = ScanList(text_, at + kList.size(), "INVTRANLIST");
    if (!scan) return false;
    lists_.push_back(List{transactions_.size(), scan->children.size()});
    for (const auto& [begin, end] : scan->children) transactions_.push_back(Range{begin, end});
    // The search resumes after the list's end tag, so no list is scanned twice.
    at = scan->end;
  }
  constexpr std::string_view kCashList = "<BANKTRANLIST>";
  for (size_t at = text_.find(kCashList); at != kNone; at = text_.find(kCashList, at)) {
    const auto scan = ScanList(text_, at + kCashList.size(), "BANKTRANLIST");
    if (!scan) return false;
    if (!scan->children.empty()) {
      // Only the span from the first to the last cash transaction is held. The list's tags and any
      // DTSTART or DTEND stay in every part.
      heldOnce_.emplace_back(Range{scan->children.front().first, scan->children.back().second}, 0);
    }
    at = scan->end;
  }
  constexpr std::string_view kPositions = "<INVPOSLIST>";
  constexpr std::string_view kPositionsEnd = "</INVPOSLIST>";
  for (size_t at = text_.find(kPositions); at != kNone; at = text_.find(kPositions, at)) {
    const size_t end = text_.find(kPositionsEnd, at);
    if (end == kNone) return false;
    // The position list is held whole, tags included.
    heldOnce_.emplace_back(Range{at, end + kPositionsEnd.size()}, 0);
    at = end;
  }
  return true;
}

// Each list keeps only its transactions inside the chunk. A list with none inside loses every
// transaction but keeps its own tags. Held ranges that belong to other parts are cut, and the rest
// is copied around the cuts.
std::string OfxParts::Part(size_t index) const {
  if (chunks_.size() == 1) return std::string(text_);
  const Range chunk = chunks_[index];
  std::vector<Range> cuts;
  for (const List& list : lists_) {
    if (list.count == 0) continue;
    const size_t first = list.first;
    const size_t last = list.first + list.count;  // one past
    const size_t keepFrom = std::max(first, chunk.begin);
    const size_t keepTo = std::min(last, chunk.end);
    if (keepFrom >= keepTo) {
      // Example of the general case below: for a list of transactions 10 to 19 and chunk [12,15),
      // the cuts run from the start of 10 to the start of 12, and from the end of 14 to the end of
      // 19.
      cuts.push_back(Range{transactions_[first].begin, transactions_[last - 1].end});
      continue;
    }
    if (keepFrom > first) {
      cuts.push_back(Range{transactions_[first].begin, transactions_[keepFrom].begin});
    }
    if (keepTo < last)
      cuts.push_back(Range{transactions_[keepTo - 1].end, transactions_[last - 1].end});
  }
  for (const auto& [range, part] : heldOnce_) {
    if (part != index) cuts.push_back(range);
  }
  // Cuts are sorted by start, and copied only moves forward, so overlapping cuts remove text once
  // and the text between cuts is kept.
  std::sort(cuts.begin(), cuts.end(),
            [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::string part;
  size_t copied = 0;
  for (const Range& cut : cuts) {
    if (cut.begin > copied) part.append(text_.substr(copied, cut.begin - copied));
    copied = std::max(copied, cut.end);
  }
  part.append(text_.substr(copied));
  return part;
}

int64_t OfxParts::TransactionsThrough(size_t index) const {
  // Chunks run consecutively from index 0, so a chunk's end index counts its transactions and
  // those of every part before it.
  return static_cast<int64_t>(chunks_[index].end);
}

}  // namespace kestra::ingest
