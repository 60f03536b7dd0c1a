// kesmend stopped at every file operation (every later one failing too, as when the program is
// killed there), then run again, perhaps stopped again while it finishes, and run once more:
// nothing old is ever lost, and the end is exactly what one uninterrupted run leaves.
#include <gtest/gtest.h>

#include "convert/kesmend.h"
#include "convert_fixtures.h"
#include "directory_files.h"
#include "platform/faulty_files.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "scripted_keys.h"
#include "support/temp_dir.h"

namespace kestra::convert {
namespace {

namespace fx = fixtures;
using testing_files::Converted;
using testing_files::ExpectEveryOldFileRecoverable;
using testing_files::ExpectSameFiles;
using testing_files::Files;
using testing_files::PutFiles;
using testing_files::Snapshot;

struct Stopped {
  int status;
  bool stopped;        // the planned stop was reached
  int64_t operations;  // mutating file operations tried
};

// Runs kesmend on `dir`, stopping it at mutating file operation `stopAt` (0: not at all).
Stopped RunStoppingAt(const testing::TempDir& dir, int64_t stopAt) {
  platform::LocalFiles local(dir.path());
  platform::FaultyFiles faulty(local);
  if (stopAt > 0) faulty.Plan({platform::FaultKind::kCrash, stopAt});
  ScriptedKeys keys('y');
  platform::CapturingSink sink;
  const int status = RunKesmend(faulty, keys, sink);
  return {status, faulty.triggered(), faulty.operations()};
}

Files RunStoppingAt(const Files& start, int64_t stopAt, Stopped& result) {
  testing::TempDir dir;
  PutFiles(dir, start);
  result = RunStoppingAt(dir, stopAt);
  return Snapshot(dir);
}

struct DataSet {
  const char* what;
  Files old;
  std::vector<Converted> converted;
  bool stopTwice;  // also stop each finishing run at every operation
};

TEST(KesmendCrash, RunAgainAfterAStopAtAnyOperationItFinishesAsIfNeverStopped) {
  const DataSet sets[] = {
      {"version 3.0",
       {{"KESTRA.DAT", fx::Index30()}, {"FUND.DAT", fx::Fund30()}, {"other.dat", fx::Other30()}},
       {{"kestra.dat", fx::Index30(), fx::Index30As5()},
        {"FUND.dat", fx::Fund30(), fx::Fund30As5()},
        {"OTHER.dat", fx::Other30(), fx::Other30As5()}},
       true},
      {"version 4.x",
       {{"kestra.dat", fx::Index4x()}, {"FUND.dat", fx::Fund4x()}, {"TWO.DAT", fx::Two4x()}},
       {{"kestra.dat", fx::Index4x(), fx::Index4xAs5()},
        {"FUND.dat", fx::Fund4x(), fx::Fund4xAs5()},
        {"TWO.dat", fx::Two4x(), fx::Two4xAs5()}},
       false},
  };
  for (const DataSet& set : sets) {
    SCOPED_TRACE(set.what);
    Stopped plain{};
    const Files uninterrupted = RunStoppingAt(set.old, 0, plain);
    ASSERT_EQ(plain.status, kExitFinished);

    int64_t stops = 0;
    for (int64_t first = 1;; ++first) {
      SCOPED_TRACE(::testing::Message() << "first stop at operation " << first);
      Stopped run{};
      const Files afterFirst = RunStoppingAt(set.old, first, run);
      if (!run.stopped) {
        EXPECT_EQ(run.status, kExitFinished);
        break;
      }
      ++stops;
      EXPECT_EQ(run.status, kExitFailed);
      ExpectEveryOldFileRecoverable(afterFirst, set.converted);

      // Run again to the end.
      const Files finished = RunStoppingAt(afterFirst, 0, run);
      EXPECT_EQ(run.status, kExitFinished);
      ExpectSameFiles(finished, uninterrupted);

      // Or stop the run that finishes the work too, then run again to the end.
      for (int64_t second = 1; set.stopTwice; ++second) {
        SCOPED_TRACE(::testing::Message() << "second stop at operation " << second);
        const Files afterSecond = RunStoppingAt(afterFirst, second, run);
        if (!run.stopped) break;
        ExpectEveryOldFileRecoverable(afterSecond, set.converted);
        const Files end = RunStoppingAt(afterSecond, 0, run);
        EXPECT_EQ(run.status, kExitFinished);
        ExpectSameFiles(end, uninterrupted);
      }
    }
    // Every operation of the uninterrupted run was a stop.
    EXPECT_EQ(stops, plain.operations);
  }
}

}  // namespace
}  // namespace kestra::convert
