/*
 * Checks that colour settings saved by WriteConfiguration come back through ReadConfiguration, in
 * a temporary directory where the file's name may be in any case. A save writes nine labelled
 * lines, each ending in CRLF. A read fills each setting from a line that parses and leaves the
 * rest at their defaults. A monochrome read ignores the file, and a failed save must leave the
 * previous file whole.
 */
#include "shell/configuration.h"

#include <gtest/gtest.h>

#include "platform/faulty_files.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"

namespace kestra::shell {
namespace {

class ConfigurationTest : public ::testing::Test {
 protected:
  // Each read adds its messages to the shared sink_, so a test sees every read's output together.
  ColorSettings Read(bool monochrome = false) {
    return ReadConfiguration(files_, sink_, monochrome);
  }
  testing::TempDir dir_;
  platform::LocalFiles files_{dir_.path()};
  platform::CapturingSink sink_;
};

// The bytes a save of ColourDefaults gives: for each setting a quoted label, a comma, the value
// and CRLF.
const char kDefaultsFile[] =
    "\"fore: \",7\r\n\"back: \",1\r\n\"border: \",5\r\n\"intense: \",15\r\n"
    "\"disabled: \",8\r\n\"column: \",4\r\n\"prompt: \",2\r\n\"menuback: \",7\r\n"
    "\"menufore: \",0\r\n";

TEST_F(ConfigurationTest, SavingWritesTheNineLabelledLines) {
  ASSERT_TRUE(WriteConfiguration(files_, ColourDefaults()).ok());
  EXPECT_EQ(dir_.Read("kestra.cfg"), kDefaultsFile);
}

TEST_F(ConfigurationTest, AFailedSaveLeavesTheOldFileWhole) {
  dir_.Write("KESTRA.CFG", kDefaultsFile);
  platform::FaultyFiles faulty(files_);
  ColorSettings changed;
  changed.fore = 14;
  // A full disk or a crash at the second file operation fails the save but leaves the old file
  // intact; an empty plan lets later calls run normally.
  for (auto kind : {platform::FaultKind::kFullDisk, platform::FaultKind::kCrash}) {
    faulty.Plan({kind, 2});  // the write of the lines
    EXPECT_FALSE(WriteConfiguration(faulty, changed).ok());
    faulty.Plan({});
    EXPECT_EQ(dir_.Read("KESTRA.CFG"), kDefaultsFile);
  }
  ASSERT_TRUE(WriteConfiguration(faulty, changed).ok());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"KESTRA.CFG"});
  // The first 13 characters are the whole first line: eight for the quoted label, a comma, two
  // digits and CRLF, so fore was saved as 14.
  EXPECT_EQ(dir_.Read("KESTRA.CFG").substr(0, 13), "\"fore: \",14\r\n");
}

TEST_F(ConfigurationTest, WhatIsSavedIsReadBack) {
  ColorSettings c;
  c.fore = 14, c.back = 0, c.border = 3, c.intense = 31, c.disabled = 9, c.column = 12,
  c.prompt = 18, c.menuback = 6, c.menufore = 15;
  ASSERT_TRUE(WriteConfiguration(files_, c).ok());
  const ColorSettings back = Read();
  EXPECT_EQ(sink_.text(), "Reading Kestra.cfg\n");
  for (const ColorSetting& s : kConfigurationOrder)
    EXPECT_EQ(back.*s.member, c.*s.member) << s.label;
}

TEST_F(ConfigurationTest, AShortFileSetsOnlyItsLinesAndValuesAreNotRangeChecked) {
  // fore takes 40 as written, and the five settings that have no line keep their defaults.
  dir_.Write("KESTRA.CFG", "\"fore: \",40\n\"back: \",0\n\"border: \",2\n\"intense: \",14");
  const ColorSettings c = Read();
  EXPECT_EQ(c.fore, 40);
  EXPECT_EQ(c.back, 0);
  EXPECT_EQ(c.border, 2);
  EXPECT_EQ(c.intense, 14);
  EXPECT_EQ(c.disabled, 8);
  EXPECT_EQ(c.column, 4);
  EXPECT_EQ(c.prompt, 2);
  EXPECT_EQ(c.menuback, 7);
  EXPECT_EQ(c.menufore, 0);
}

TEST_F(ConfigurationTest, ValuesThatAreNotSixteenBitNumbersKeepTheirDefaults) {
  // The first three values do not parse as 16-bit numbers, so fore, back and border keep 7, 1 and
  // 5, while -3 fits and is stored.
  dir_.Write("kestra.cfg",
             "\"fore: \",abc\r\n\"back: \",70000\r\n\"border: \"\r\n"
             "\"intense: \",7.5\r\n\"disabled: \",-3\r\n");
  const ColorSettings c = Read();
  EXPECT_EQ(c.fore, 7);
  EXPECT_EQ(c.back, 1);
  EXPECT_EQ(c.border, 5);
  EXPECT_EQ(c.intense, 8);  // a whole number by rounding halves to even
  EXPECT_EQ(c.disabled, -3);
}

TEST_F(ConfigurationTest, MissingFileOrMonochromeDisplayGivesTheDefaultsSilently) {
  const ColorSettings colour = Read();
  EXPECT_EQ(colour.back, 1);
  dir_.Write("kestra.cfg", "\"fore: \",3\r\n");
  // A monochrome read returns fixed values rather than the file's fore of 3, and prints no Reading
  // line.
  const ColorSettings mono = Read(true);
  EXPECT_EQ(sink_.text(), "");
  EXPECT_EQ(mono.fore, 7);
  EXPECT_EQ(mono.back, 0);
  EXPECT_EQ(mono.border, 0);
  EXPECT_EQ(mono.column, 7);
  EXPECT_EQ(mono.prompt, 7);
}

}  // namespace
}  // namespace kestra::shell
