// A data directory's files as a map from name to bytes, and the checks the interruption tests
// make on it: whether every old file can still be had back, and whether a directory is exactly
// what an uninterrupted conversion leaves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kestra::convert::testing_files {

using Files = std::map<std::string, std::string>;

inline Files Snapshot(const testing::TempDir& dir) {
  Files files;
  for (const std::string& name : dir.Names()) files[name] = dir.Read(name);
  return files;
}

inline void PutFiles(const testing::TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
}

inline bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The bytes of the file that the name stands for, found ignoring case; null when none.
inline const std::string* Find(const Files& files, const std::string& name) {
  for (const auto& [n, bytes] : files) {
    if (SameIgnoringCase(n, name)) return &bytes;
  }
  return nullptr;
}

inline void ExpectSameFiles(const Files& actual, const Files& expected) {
  std::vector<std::string> actualNames, expectedNames;
  for (const auto& [name, bytes] : actual) actualNames.push_back(name);
  for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
  ASSERT_EQ(actualNames, expectedNames);
  for (const auto& [name, bytes] : expected) {
    // Hex only for a difference: it shows the bytes, and large files stay quick to compare.
    if (actual.at(name) != bytes) {
      EXPECT_EQ(testing::ToHex(actual.at(name)), testing::ToHex(bytes)) << name;
    }
  }
}

// One file a conversion handles: its old bytes and what it becomes.
struct Converted {
  std::string name;  // as the program writes it: FUND.dat
  std::string oldBytes;
  std::string newBytes;
};

// What a run stopped at any moment may leave of each file: the old bytes whole under the name
// or the backup name; under the name only the old bytes or the whole new file; under the
// scratch name only the beginning of the new file; and no other files but the lock file.
inline void ExpectEveryOldFileRecoverable(const Files& files,
                                          const std::vector<Converted>& converted) {
  size_t known = 0;
  for (const Converted& c : converted) {
    SCOPED_TRACE(c.name);
    const std::string backup = c.name.substr(0, c.name.find('.')) + ".bak";
    const std::string* atName = Find(files, c.name);
    const std::string* atBackup = Find(files, backup);
    const std::string* atScratch = Find(files, c.name + ".converting");
    EXPECT_TRUE((atName && *atName == c.oldBytes) || (atBackup && *atBackup == c.oldBytes));
    if (atName) {
      EXPECT_TRUE(*atName == c.oldBytes || *atName == c.newBytes);
    }
    if (atBackup) {
      EXPECT_EQ(*atBackup, c.oldBytes);
    }
    if (atScratch) {
      EXPECT_EQ(*atScratch, c.newBytes.substr(0, atScratch->size()));
    }
    known += (atName != nullptr) + (atBackup != nullptr) + (atScratch != nullptr);
  }
  // A killed run leaves its lock file, unlocked, for the next one to take over.
  known += Find(files, "kestra.lck") != nullptr;
  EXPECT_EQ(files.size(), known) << "a file that is none of the data files or their copies";
}

}  // namespace kestra::convert::testing_files
