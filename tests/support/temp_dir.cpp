/*
 * Implements TempDir, a per-test directory made by mkdtemp under TMPDIR (or /tmp) and deleted with
 * its contents when the object goes. Its file methods all build paths through operator/, which is
 * path_ + "/" + name. FromHex and ToHex convert between bytes and the hex text tests write.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kestra::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kestra-test-XXXXXX";
  // mkdtemp fills in the XXXXXX in place through the writable buffer from data(). On failure the
  // test is marked failed but goes on, with path_ left as the unfilled pattern.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary directory";
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  // trunc replaces any earlier content, and binary writes the bytes unchanged.
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(*this / name, std::ios::binary);
  std::ostringstream content;
  // If the file could not be opened, nothing is inserted and the result is "".
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Has(std::string_view name) const {
  return std::filesystem::exists(*this / name);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no order, so the names are sorted.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  int high = -1;
  for (char c : hex) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    // Any non-hex character is skipped, and a digit left without a partner at the end is dropped,
    // so "1f|2" gives one byte.
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // unsigned char keeps bytes of 128 and above from indexing kDigits with a negative value; the
  // two bytes 1 and 255 give "01 ff".
  for (unsigned char c : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

}  // namespace kestra::testing
