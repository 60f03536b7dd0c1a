#include "platform/error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kestra::platform {
namespace {

// Messages keep the old numbers and add the reason: the system's words where it has them.
TEST(ErrorCodesTest, ACodeIsShownWithItsNumberAndItsReasonInWords) {
  const std::pair<int, const char*> cases[] = {
      {kPathFileAccessError, " 75: Permission denied"},
      {kFileNotFound, " 53: No such file or directory"},
      {kDiskFull, " 61: No space left on device"},
      {kFileAlreadyExists, " 58: File exists"},
      {kBadFileMode, " 54: Bad file mode"},
      {kDamagedFile, " 72: The file is damaged"},
      {999, " 999"},  // no words known: the number alone
  };
  for (const auto& [code, shown] : cases) EXPECT_EQ(ErrorNumberAndWords(code), shown) << code;
  // Each system error maps onto a code whose words say the same kind of thing.
  EXPECT_EQ(ErrorCodeFromErrno(EACCES), kPathFileAccessError);
  EXPECT_EQ(ErrorCodeFromErrno(ENOSPC), kDiskFull);
  EXPECT_EQ(ErrorCodeFromErrno(EIO), kDeviceIoError);
}

}  // namespace
}  // namespace kestra::platform
