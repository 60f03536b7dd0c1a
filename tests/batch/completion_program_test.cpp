// kestra completion, run as the real program and its scripts run by the real shells: the words
// each offers where a person presses Tab, the investments' names read from the kestra.dat of the
// directory the shell is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra::batch {
namespace {

namespace fs = std::filesystem;
using testing::Quoted;
using testing::ShellOutput;

class CompletionProgramTest : public ::testing::Test {
 protected:
  // A data directory of five investments (their index entries, live, out of name order), one
  // with a blank in its name, and a download and two saved listings beside them.
  CompletionProgramTest() {
    std::string index = testing::FromHex("0500 ffffffff") + std::string(56, '\0');
    for (const char* name : {"SP_500  ", "GROWTH  ", "RETIRE  ", "MY FUND ", "INCOME  "}) {
      index += std::string("\x05\x00", 2) + name + std::string(52, ' ');
    }
    data_.Write("kestra.dat", index);
    for (const char* name : {"quotes.txt", "growth.csv", "sp_500.csv"}) data_.Write(name, "");
  }

  // The script for `shell`, written where the shells read it.
  std::string Script(const std::string& shell) {
    const std::string script = ShellOutput(Quoted(KESTRA_PROGRAM) + " completion " + shell);
    scripts_.Write(shell, script);
    return scripts_ / shell;
  }

  // A shell command run in `dir` with the program first on the path, as installed.
  std::string RunIn(const std::string& dir, const std::string& command) {
    const std::string bin = fs::path(KESTRA_PROGRAM).parent_path().string();
    return ShellOutput("cd " + Quoted(dir) + " && export PATH=" + Quoted(bin) + ":\"$PATH\" && { " +
                       command + "; } 2>&1");
  }

  // What bash's completion offers for the words of `line`, the last being completed, one a
  // line in order.
  std::string Bash(const std::string& line, const std::string& dir = "") {
    std::string words;
    int count = 0;
    for (size_t start = 0; start <= line.size(); ++count) {
      const size_t blank = std::min(line.find(' ', start), line.size());
      words += " " + Quoted(line.substr(start, blank - start));
      start = blank + 1;
    }
    const std::string program = "source " + Quoted(script_) + "; COMP_WORDS=(" + words +
                                "); COMP_CWORD=" + std::to_string(count - 1) +
                                "; _kestra; printf '%s\\n' \"${COMPREPLY[@]}\"";
    return RunIn(dir.empty() ? data_.path() : dir, "bash -c " + Quoted(program));
  }

  testing::TempDir data_, scripts_;
  std::string script_ = Script("bash");
};

TEST_F(CompletionProgramTest, BashOffersCommandsOptionsValuesAndTheNamesOfKestraDatHere) {
  struct Case {
    const char* line;  // the words, blank-separated; bash splits NAME=P at its '='
    const char* offered;
  };
  const Case cases[] = {
      {"kestra ho", "holdings\n"},
      {"kestra in", "income\ninit\n"},
      {"kestra --v", "--version\n"},
      {"kestra list gr", "growth\n"},
      {"kestra list GR", "growth\n"},
      {"kestra list m", "my\\ fund\n"},
      {"kestra list growth ", "\n"},  // list takes one NAME
      {"kestra export growth in", "income\n"},
      {"kestra list growth --o", "--out\n"},
      {"kestra basis growth --method ", "lifo\nhifo\n"},
      {"kestra chart --element s", "shares\n"},
      {"kestra combined --price r", "retire=\n"},
      {"kestra combined --price retire = 12 --price s", "sp_500=\n"},
      {"kestra import quotes.txt --target XYZ = s", "sp_500\n"},
      {"kestra import-csv growth.csv --into g", "growth\n"},
      {"kestra import-csv growth.csv --into = g", "growth\n"},
      {"kestra import-csv sp", "sp_500.csv\n"},
      {"kestra list --out sp", "sp_500.csv\n"},
      {"kestra list --today ", "\n"},  // typed by the user
      {"kestra completion z", "zsh\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bash(c.line), c.offered) << c.line;
  }
}

TEST_F(CompletionProgramTest, BashCompletesWhatIsTypedWhenTabIsPressed) {
  testing::TempDir session;
  testing::TmuxSession tmux(session, "bash");
  const std::string bin = fs::path(KESTRA_PROGRAM).parent_path().string();
  ASSERT_TRUE(tmux.Start("cd " + Quoted(data_.path()) + " && PATH=" + Quoted(bin) +
                             ":\"$PATH\" PS1='$ ' bash --norc --noprofile -i",
                         80, 25));
  tmux.Send("source " + Quoted(script_) + "; echo ready", true);
  tmux.Send("Enter");
  tmux.WaitFor("\nready");
  tmux.Send("kestra ho", true);
  tmux.Send("Tab");
  std::string screen = tmux.WaitFor("$ kestra holdings");
  EXPECT_NE(screen.find("$ kestra holdings"), std::string::npos) << screen;
  // A name and its '=', with no blank after it: the price follows.
  tmux.Send("C-u");
  tmux.Send("kestra combined --price R", true);
  tmux.Send("Tab");
  tmux.Send("12", true);
  screen = tmux.WaitFor("$ kestra combined --price retire=12");
  EXPECT_NE(screen.find("$ kestra combined --price retire=12"), std::string::npos) << screen;
}

TEST_F(CompletionProgramTest, EveryCommandIsOfferedAndNoNameWhereThereIsNoKestraDat) {
  std::string commands;
  for (std::string_view word : kCommandWords) commands += std::string(word) + "\n";
  const std::string first = Bash("kestra ");
  for (std::string_view word : kCommandWords) {
    EXPECT_NE(first.find(std::string(word) + "\n"), std::string::npos) << word << "\n" << first;
  }

  EXPECT_EQ(RunIn(data_.path(),
                  "bash -c " + Quoted("source " + Quoted(script_) + "; complete -p kestra")),
            "complete -F _kestra kestra\n");

  testing::TempDir empty;
  EXPECT_EQ(Bash("kestra list ", empty.path()), "\n");
  EXPECT_EQ(RunIn(empty.path(), "kestra completion names; echo $?"), "0\n");
  EXPECT_EQ(empty.Names(), std::vector<std::string>{});

  EXPECT_EQ(RunIn(data_.path(), "kestra completion names"),
            "growth\nincome\nmy fund\nretire\nsp_500\n");
  EXPECT_EQ(RunIn(data_.path(), "kestra completion tcsh; echo $?"),
            "kestra: completion tcsh: the shells are bash, zsh and fish.\n1\n");
}

TEST_F(CompletionProgramTest, FishCompletesFromItsScript) {
  if (RunIn(data_.path(), "command -v fish").empty()) GTEST_SKIP() << "fish is not installed";
  const std::string script = Script("fish");
  const auto fish = [&](const std::string& line) {
    return RunIn(data_.path(),
                 "fish --no-config -c " + Quoted("source " + Quoted(script) + "; complete -C " +
                                                 Quoted(line) + " | string replace -r '\\t.*' ''"));
  };
  EXPECT_EQ(fish("kestra ho"), "holdings\n");
  EXPECT_EQ(fish("kestra list gr"), "growth\n");
  EXPECT_EQ(fish("kestra chart --element=sh"), "--element=shares\n");
  EXPECT_EQ(fish("kestra combined --price r"), "retire=\n");
  EXPECT_EQ(fish("kestra import quotes.txt --target XYZ=s"), "XYZ=sp_500\n");
}

TEST_F(CompletionProgramTest, ZshCompletesFromItsScript) {
  if (RunIn(data_.path(), "command -v zsh").empty()) GTEST_SKIP() << "zsh is not installed";
  const std::string script = Script("zsh");
  // zsh completes inside its line editor only: its builtins that offer words are stood in for
  // by functions that print them, each with the suffix it was given.
  const std::string standIns =
      "compdef() { :; }; "
      "compadd() { local suffix= words=(); while (($#)); do case $1 in "
      "-S) suffix=$2; shift;; -M) shift;; -a) words+=(${(P)2}); shift;; --) ;; "
      "*) words+=($1);; esac; shift; done; print -l -- ${^words}$suffix; }; "
      "compset() { [[ $PREFIX == *=* ]] || return 1; PREFIX=${PREFIX#*=}; }; "
      "_describe() { local -a items; items=(${(P)${@[-1]}}); print -l -- ${items%%:*}; }; "
      "_files() { print -l -- $PREFIX*(N); }; ";
  const auto zsh = [&](const std::string& line) {
    const size_t blank = line.rfind(' ');
    const std::string program = standIns + "source " + Quoted(script) +
                                "; words=(${=1} \"$2\"); CURRENT=$#words; " +
                                "PREFIX=$2; _kestra | grep -i \"^${PREFIX#*=}\"";
    return RunIn(data_.path(), "zsh -f -c " + Quoted(program) + " zsh " +
                                   Quoted(line.substr(0, blank)) + " " +
                                   Quoted(line.substr(blank + 1)));
  };
  EXPECT_EQ(zsh("kestra ho"), "holdings\n");
  EXPECT_EQ(zsh("kestra list GR"), "growth\n");
  EXPECT_EQ(zsh("kestra chart --element s"), "shares\n");
  EXPECT_EQ(zsh("kestra combined --price r"), "retire=\n");
  EXPECT_EQ(zsh("kestra import quotes.txt --target XYZ=s"), "sp_500\n");
  EXPECT_EQ(zsh("kestra import-csv growth.csv --into=g"), "growth\n");
  EXPECT_EQ(zsh("kestra import-csv sp"), "sp_500.csv\n");
}

}  // namespace
}  // namespace kestra::batch
