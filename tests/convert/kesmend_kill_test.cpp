// The real kesmend program killed (SIGKILL) at random moments while it converts files large
// enough to take a while, then run again: at each kill every old file can still be had back,
// and the run after it leaves exactly what one uninterrupted run leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "directory_files.h"
#include "records/record_layouts.h"
#include "support/temp_dir.h"

namespace kestra::convert {
namespace {

using testing_files::Converted;
using testing_files::ExpectEveryOldFileRecoverable;
using testing_files::ExpectSameFiles;
using testing_files::Files;
using testing_files::PutFiles;
using testing_files::Snapshot;

constexpr int kRecords = 40'000;  // per investment file: about 1.6 MB

// A version-3.0 investment file of `records` data records; every seventh one is free.
std::string Investment30(int records, int seed) {
  std::string file(41, '\0');
  records::PutInt16(std::span<char>(file), 0, 1);
  for (int i = 0; i < records; ++i) {
    std::string record(41, '\0');
    std::span<char> bytes(record);
    records::PutInt16(bytes, 0, (i + seed) % 7 == 0 ? 0 : 1);
    const float date = static_cast<float>(900101 + (i % 28) + 100 * (i % 12));
    std::memcpy(record.data() + 2, &date, sizeof date);  // IEEE single, little-endian host
    records::PutInt16(bytes, 6, static_cast<int16_t>(i % 5));
    records::PutText(bytes, 8, 9, i % 3 == 0 ? "Dividend" : "Purchase");
    records::PutDouble(bytes, 17, (i % 3 == 0 ? 1.0 : -1.0) * (i % 1000 + seed));
    records::PutDouble(bytes, 25, i % 3 == 0 ? 0.0 : 10.5);
    records::PutDouble(bytes, 33, 2.5);
    file += record;
  }
  return file;
}

Files OldFiles() {
  std::string index(60, '\0');
  Files files;
  for (const char* name : {"ALPHA", "BETA", "GAMMA", "DELTA"}) {
    std::string record(60, ' ');
    records::PutInt16(std::span<char>(record), 0, 1);
    record.replace(2, std::string(name).size(), name);
    index += record;
    files[std::string(name) + ".DAT"] = Investment30(kRecords, static_cast<int>(files.size()));
  }
  files["KESTRA.DAT"] = index;
  return files;
}

// Starts kesmend in `dir`, answering y from a pipe.
pid_t StartKesmend(const testing::TempDir& dir) {
  int input[2];
  if (::pipe(input) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (::chdir(dir.path().c_str()) != 0 || devNull < 0) ::_exit(127);
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::close(input[0]);
    ::close(input[1]);
    ::execl(KESMEND_PROGRAM, KESMEND_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  if (::write(input[1], "y", 1) != 1) ADD_FAILURE() << "cannot answer kesmend";
  ::close(input[1]);
  return pid;
}

// The exit status, or -1 when it was killed.
int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KesmendKill, KilledAtRandomMomentsAndRunAgainItEndsAsIfNeverKilled) {
  const Files old = OldFiles();

  testing::TempDir reference;
  PutFiles(reference, old);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitFor(StartKesmend(reference)), 0);
  const auto took = std::chrono::steady_clock::now() - started;

  const Files uninterrupted = Snapshot(reference);
  ASSERT_EQ(uninterrupted.size(), 10u);
  std::vector<Converted> converted;
  for (const auto& [name, bytes] : old) {
    std::string program = name == "KESTRA.DAT" ? "kestra.dat" : name.substr(0, name.find('.'));
    if (program != "kestra.dat") program += ".dat";
    converted.push_back({program, bytes, uninterrupted.at(program)});
  }

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "random seed " << seed);
  std::mt19937 random(seed);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  std::uniform_int_distribution<int64_t> moment(0, span + span / 5);
  int halfway = 0;  // kills that left a directory neither old nor converted
  for (int trial = 0; trial < 6; ++trial) {
    testing::TempDir dir;
    PutFiles(dir, old);
    // Killed once, then killed again while it finishes, then left to run to the end.
    for (int kill = 0; kill < 2; ++kill) {
      const int64_t after = moment(random);
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ", kill " << kill << " after "
                                        << after << " us of " << span);
      const pid_t pid = StartKesmend(dir);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(after));
      ::kill(pid, SIGKILL);
      (void)WaitFor(pid);
      const Files left = Snapshot(dir);
      ExpectEveryOldFileRecoverable(left, converted);
      if (left != old && left != uninterrupted) ++halfway;
    }
    const int status = WaitFor(StartKesmend(dir));
    // 1: everything was done before the last kill ("already converted").
    EXPECT_TRUE(status == 0 || status == 1) << status;
    ExpectSameFiles(Snapshot(dir), uninterrupted);
  }
  // Kills fell while files were being converted, not only before or after.
  EXPECT_GT(halfway, 0);
}

}  // namespace
}  // namespace kestra::convert
