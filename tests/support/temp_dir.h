// A fresh directory for one test, removed with everything in it afterwards, and small helpers
// to put bytes into files there and read them back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Directory entries in name order.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Bytes from hex digits; blanks, line ends and "|" (a record boundary, for readability) are
// skipped.
std::string FromHex(std::string_view hex);
// Hex digits of bytes, two per byte, separated by blanks.
std::string ToHex(std::string_view bytes);

}  // namespace kestra::testing
