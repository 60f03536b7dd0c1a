// Golden screens: a dump (console/screen_dump.h) compared with a file under tests/data/. With
// KESTRA_UPDATE_GOLDEN=1 in the environment the file is written instead, for a person to review
// in the diff.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestra::testing {

// Compares text with tests/data/<relativePath>; the failure message shows both.
::testing::AssertionResult MatchesGolden(std::string_view relativePath, const std::string& text);

}  // namespace kestra::testing
