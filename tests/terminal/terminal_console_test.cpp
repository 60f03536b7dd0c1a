// The terminal backend on a pseudo-terminal: what it sends, what it decodes, how it leaves.
#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "console/keys.h"

namespace kestra::terminal {
namespace {

using namespace kestra::console;
using std::chrono::milliseconds;

// Owns both ends of a pseudo-terminal opened at the given size. The console under test gets the
// slave end, and the test plays the terminal on the master end, writing its input and reading what
// the console drew.
class Pty {
 public:
  // If `openpty` fails, `ok_` stays false and both ends stay -1, which callers check before
  // skipping.
  Pty(int rows, int cols) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
  }
  // Closes only the ends still open; `CloseMaster` sets `master_` to -1 so the master is not
  // closed twice.
  ~Pty() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  bool ok() const { return ok_; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  // `ASSERT_EQ` can only be used in a void function; a short write fails the running test.
  void Send(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the terminal side has written so far.
  std::string Output() {
    char buffer[65536];
    while (true) {
      struct pollfd fd {
        master_, POLLIN, 0
      };
      // Reading stops after 50 ms without new bytes, so output that arrives later shows up only in
      // a later call. Everything read is kept in `output_` until `Forget`.
      if (::poll(&fd, 1, 50) <= 0 || (fd.revents & POLLIN) == 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<size_t>(n));
    }
    return output_;
  }
  // `TIOCSWINSZ` on the master sets the size the slave end reports. The `ioctl` result is not
  // checked.
  void Resize(int rows, int cols) const {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  // Clears only what was already read; bytes still waiting on the master come back on the next
  // `Output`.
  void Forget() { output_.clear(); }
  // The terminal's far side goes away: a hang-up for the program.
  void CloseMaster() {
    ::close(master_);
    master_ = -1;
  }

 private:
  // -1 marks an end that is closed or was never opened.
  int master_ = -1;
  int slave_ = -1;
  bool ok_ = false;
  std::string output_;
};

// Answers the requests the console sends at start-up, as a terminal would, while Open waits.
class Answerer {
 public:
  // The thread reads the master until the bytes seen so far contain the device-attributes request
  // `"\033[c"`, then writes `reply` once. If nothing arrives within 5 s, or a read fails, it gives
  // up without replying. Bytes it reads are consumed, so `Pty::Output` never sees them.
  Answerer(int master, std::string reply)
      : thread_([master, reply = std::move(reply)] {
          // Kept across reads because the request may arrive split over several reads.
          std::string seen;
          while (seen.find("\033[c") == std::string::npos) {
            struct pollfd fd {
              master, POLLIN, 0
            };
            if (::poll(&fd, 1, 5000) <= 0) return;
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            seen.append(buffer, static_cast<size_t>(n));
          }
          if (::write(master, reply.data(), reply.size()) < 0) return;
        }) {}
  // Joining here means resetting the optional waits until the reply is written or the thread has
  // given up.
  ~Answerer() { thread_.join(); }

 private:
  std::thread thread_;
};

// Input and output both use the slave end. Signal handling is off by default, so in-process tests
// install no handlers; only the forked child in `RunSignalledChild` turns it on.
TerminalOptions OptionsFor(const Pty& pty, bool signals = false) {
  TerminalOptions options;
  options.inputFd = pty.slave();
  options.outputFd = pty.slave();
  options.term = "xterm-256color";
  options.handleSignals = signals;
  return options;
}

Screen Sample() {
  Screen screen(25);
  screen.SetColor(7, 1);
  screen.ClearScreen();
  // The tests below expect these code-page bytes to reach the terminal as `"┌──┐ Hello été"`,
  // drawn in white on colour 1.
  screen.PutText(3, 5, "\xDA\xC4\xC4\xBF Hello \x82t\x82", MakeAttribute(15, 1));
  return screen;
}

// Each test gets a 30 x 100 pty and an opened console, and is skipped when no pseudo-terminal can
// be made.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    auto opened = TerminalConsole::Open(OptionsFor(pty));
    ASSERT_TRUE(opened.ok()) << "error " << opened.error();
    // Moving out of the result takes ownership of the console pointer.
    console = std::move(opened).value();
  }
  Pty pty{30, 100};
  std::unique_ptr<TerminalConsole> console;
};

// Both ends of a pipe are not terminals, so `Open` must fail; the pipe is closed afterwards either
// way.
TEST(TerminalConsoleOpen, RefusesWhatIsNotATerminal) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  TerminalOptions options;
  options.inputFd = pipeFds[0];
  options.outputFd = pipeFds[1];
  options.handleSignals = false;
  EXPECT_FALSE(TerminalConsole::Open(options).ok());
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(TerminalConsoleDepth, FollowsTheTerminalsColours) {
  struct Case {
    const char* term;
    ColourDepth depth;
  };
  // A fresh pty and console for each TERM value: `"xterm-256color"` gives `k16`, `"xterm"` gives
  // `k8` and `"xterm-mono"` gives no colour. Drawing still works at every depth.
  for (const Case c : {Case{"xterm-256color", ColourDepth::k16}, Case{"xterm", ColourDepth::k8},
                       Case{"xterm-mono", ColourDepth::kNone}}) {
    Pty pty(30, 100);
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    TerminalOptions options = OptionsFor(pty);
    options.term = c.term;
    auto console = TerminalConsole::Open(options);
    ASSERT_TRUE(console.ok()) << c.term;
    EXPECT_EQ((*console)->depth(), c.depth) << c.term;
    (*console)->Present(Sample());
    EXPECT_NE(pty.Output().find("Hello"), std::string::npos) << c.term;
  }
}

TEST_F(TerminalConsoleTest, SendsUnicodeGlyphsInColourAndOnlyChangedCellsAfterwards) {
  EXPECT_EQ(console->depth(), ColourDepth::k16);
  // `ScreenSize` is columns first, so the 30 x 100 pty reads `{100, 30}`.
  EXPECT_EQ(console->Size(), (ScreenSize{100, 30}));
  Screen screen = Sample();
  console->Present(screen);
  const std::string first = pty.Output();
  EXPECT_NE(first.find("┌──┐"), std::string::npos);
  EXPECT_NE(first.find("Hello"), std::string::npos);
  EXPECT_NE(first.find("été"), std::string::npos);
  pty.Forget();
  // The text starts at column 5, so column 14 holds the `o` of "Hello". Writing `J` there leaves
  // "HellJ", and the second `Present` must send only the changed cell, not the row, in under 60
  // bytes.
  screen.PutText(3, 14, "J", MakeAttribute(15, 1));
  console->Present(screen);
  const std::string second = pty.Output();
  EXPECT_NE(second.find('J'), std::string::npos);
  EXPECT_EQ(second.find("Hello"), std::string::npos) << second;
  EXPECT_LT(second.size(), 60u) << second;
}

TEST_F(TerminalConsoleTest, DecodesKeysAndClicks) {
  struct Case {
    const char* bytes;
    Event event;
  };
  const Case cases[] = {
      {"a", Event::Key('a')},
      {"\r", Event::Key(kEnter)},
      {"\x7f", Event::Key(kBackspace)},
      {"\x03", Event::Key(3)},
      {"\x18", Event::Key(CtrlKey('x'))},
      {"\t", Event::Key(kTab)},
      {"\033[Z", Event::Key(kShiftTab)},
      {"\033OA", Event::Key(kUp)},
      {"\033[B", Event::Key(kDown)},
      {"\033[5~", Event::Key(kPageUp)},
      {"\033[6~", Event::Key(kPageDown)},
      {"\033[H", Event::Key(kHome)},
      {"\033[F", Event::Key(kEnd)},
      {"\033[3~", Event::Key(kDelete)},
      {"\033[2~", Event::Key(kInsert)},
      {"\033OP", Event::Key(FunctionKey(1))},
      {"\033[21~", Event::Key(kF10)},
      {"\xc3\xa9", Event::Key(0x82)},
      {"\033f", Event::Key(AltKey('f'))},
      {"\033", Event::Key(kEscape)},
      {"\033[<0;10;5M", Event::Click(5, 10)},
  };
  // Each sequence is sent alone and waited for, so one event per sequence. The SGR mouse report
  // `"\033[<0;10;5M"` names column 10 and row 5 and gives `Click(5, 10)`, row first. UTF-8 é comes
  // back as code-page key `0x82`.
  for (const Case& c : cases) {
    pty.Send(c.bytes);
    const auto event = console->WaitEvent(milliseconds(2000));
    // `c.bytes + (c.bytes[0] == 27)` skips a leading ESC so the failure message stays printable.
    ASSERT_TRUE(event.has_value()) << "no event for " << c.bytes + (c.bytes[0] == 27);
    EXPECT_EQ(*event, c.event) << "bytes " << c.bytes + (c.bytes[0] == 27) << " gave key "
                               << event->key << " click " << event->row << "," << event->col;
  }
  pty.Send(
      "\xe6\x97\xa5"
      "b");  // 日 is not in the code page: a key of its own, for the program to refuse
  // The unmappable character becomes one key, and the `'b'` after it still decodes as its own
  // event.
  EXPECT_EQ(console->WaitEvent(milliseconds(2000)), Event::Key(kUnmappable));
  EXPECT_EQ(console->WaitEvent(milliseconds(2000)), Event::Key('b'));
}

TEST_F(TerminalConsoleTest, AnIdleWaitSleepsUntilItsTimeout) {
  const auto start = std::chrono::steady_clock::now();
  // `std::clock` counts processor time, not wall time, so a busy loop during the 300 ms wait would
  // show up here.
  const std::clock_t cpuStart = std::clock();
  EXPECT_EQ(console->WaitEvent(milliseconds(300)), std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  EXPECT_GE(waited, milliseconds(300));
  EXPECT_LT(cpuSeconds, 0.1);  // slept, did not spin
}

TEST_F(TerminalConsoleTest, AskForTheSizeBackWhenTheTerminalShrinks) {
  console->Present(Sample());
  // 20 x 70 is smaller than the 25-line sample screen needs, so the next `Present` draws the
  // notice instead of the screen.
  pty.Resize(20, 70);
  EXPECT_EQ(console->Size(), (ScreenSize{70, 20}));
  pty.Forget();
  console->Present(Sample());
  const std::string notice = pty.Output();
  EXPECT_NE(notice.find("Please make the terminal larger"), std::string::npos) << notice;
  pty.Send("x");  // keys are dropped while the notice shows
  // The `'x'` sent while the notice shows must not come back as an event.
  EXPECT_EQ(console->WaitEvent(milliseconds(100)), std::nullopt);
  pty.Resize(30, 100);
  pty.Forget();
  console->Present(Sample());
  EXPECT_NE(pty.Output().find("Hello"), std::string::npos);
}

TEST_F(TerminalConsoleTest, AResizeBeforeAnythingIsShownIsHarmless) {
  pty.Resize(20, 70);
  ::raise(SIGWINCH);
  EXPECT_EQ(console->WaitEvent(milliseconds(100)), std::nullopt);
  pty.Resize(30, 100);
  ::raise(SIGWINCH);
  EXPECT_EQ(console->WaitEvent(milliseconds(100)), std::nullopt);
  console->Present(Sample());
  EXPECT_NE(pty.Output().find("Hello"), std::string::npos);
}

TEST_F(TerminalConsoleTest, HandsTheTerminalOverAndTakesItBack) {
  console->Present(Sample());
  pty.Forget();
  // After `Suspend`, the slave is back in canonical mode and the console has left the alternate
  // screen with `"\033[?1049l"`. The last screen is then written again after that point.
  console->Suspend();
  struct termios modes {};
  ASSERT_EQ(::tcgetattr(pty.slave(), &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);  // the interpreter gets a normal terminal
  const std::string handedOver = pty.Output();
  const size_t leave = handedOver.find("\033[?1049l");
  ASSERT_NE(leave, std::string::npos);
  // What was shown stays in view above the interpreter's own output.
  EXPECT_NE(handedOver.find("┌──┐ Hello été", leave), std::string::npos) << handedOver;
  pty.Forget();
  // `Resume` turns canonical mode off again, and the next `Present` draws normally.
  console->Resume();
  console->Present(Sample());
  ASSERT_EQ(::tcgetattr(pty.slave(), &modes), 0);
  EXPECT_EQ(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(pty.Output().find("Hello"), std::string::npos);
}

TEST_F(TerminalConsoleTest, APictureCoversTheScreenUntilItIsHidden) {
  EXPECT_TRUE(console->CanShowPictures());
  console->Present(Sample());
  // Reads and drops the first `Present`'s bytes so only the picture's output is checked.
  pty.Output();
  pty.Forget();

  Picture picture;
  picture.columns = 100;
  picture.lines = 30;
  picture.cells.assign(100 * 30, PictureCell{});
  picture.cells[0] = {U'\u2809', MakeAttribute(14, 0)};  // braille, top dots
  picture.cells[1] = {U'\u250C', MakeAttribute(15, 0)};
  for (int i = 0; i < 5; ++i) picture.cells[static_cast<size_t>(103 + i)] = {U"Chart"[i], 15};
  console->ShowPicture(picture);
  std::string shown = pty.Output();
  EXPECT_NE(shown.find("\u2809"), std::string::npos);
  EXPECT_NE(shown.find("\u250C"), std::string::npos);
  EXPECT_NE(shown.find("Chart"), std::string::npos);

  // A Present meanwhile keeps the screen for later without showing it.
  pty.Forget();
  // While the picture is up, `Present` sends nothing. `HidePicture` then draws the kept screen.
  console->Present(Sample());
  EXPECT_EQ(pty.Output().find("Hello"), std::string::npos);

  console->HidePicture();
  EXPECT_NE(pty.Output().find("Hello"), std::string::npos);
}

// Has both a braille cell and a 4 x 2 pixel image with a black and yellow palette. Which one
// reaches the terminal depends on whether it was found to show sixel.
Picture SamplePicture() {
  Picture picture;
  picture.columns = 100;
  picture.lines = 30;
  picture.cells.assign(100 * 30, PictureCell{});
  picture.cells[0] = {U'\u2809', MakeAttribute(14, 0)};
  picture.image = PixelImage{4, 2, {0, 1, 1, 0, 1, 0, 0, 1}, {0x000000, 0xFFFF00}};
  return picture;
}

TEST(TerminalConsoleGraphics, AsksTheTerminalAndWaitsOnlyForItsAnswer) {
  struct Case {
    const char* reply;  // empty: a terminal that answers nothing
    bool sixel;
  };
  for (const Case c :
       {Case{"\033[?62;4;22c", true}, Case{"\033[?64;1;2;6;9;15;22c", false}, Case{"", false}}) {
    const std::string shown = std::string(c.reply).substr(c.reply[0] == 27);
    Pty pty(30, 100);
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
    TerminalOptions options = OptionsFor(pty);
    // An answered query waits up to 5 s but must return in under 2 s. An unanswered one must use
    // the full 300 ms.
    options.graphicsQueryWait = milliseconds(*c.reply ? 5000 : 300);
    const auto start = std::chrono::steady_clock::now();
    std::optional<Answerer> answerer;
    if (*c.reply) answerer.emplace(pty.master(), c.reply);
    auto console = TerminalConsole::Open(options);
    const auto took = std::chrono::steady_clock::now() - start;
    // Joins the answering thread before the checks.
    answerer.reset();
    ASSERT_TRUE(console.ok()) << shown;
    EXPECT_EQ((*console)->showsSixel(), c.sixel) << shown;
    if (*c.reply) {
      EXPECT_LT(took, milliseconds(2000)) << shown;  // the answer ended the wait
    } else {
      EXPECT_GE(took, milliseconds(300));
      EXPECT_LT(took, milliseconds(2000));
      // With no Answerer reading the master, the two queries can still be read there, sent back to
      // back: cell size in pixels, then device attributes.
      EXPECT_NE(pty.Output().find("\033[16t\033[c"), std::string::npos);
    }
    // Whichever way, a picture is shown and the screen comes back.
    EXPECT_TRUE((*console)->CanShowPictures());
    (*console)->Present(Sample());
    (*console)->ShowPicture(SamplePicture());
    const std::string out = pty.Output();
    // With sixel, a DCS image (`"\033P"`) is sent and the braille cell is not; without sixel it is
    // the other way round.
    EXPECT_EQ(out.find("\033P") != std::string::npos, c.sixel) << shown;
    EXPECT_EQ(out.find("\u2809") != std::string::npos, !c.sixel) << shown;
    (*console)->HidePicture();
  }
}

TEST(TerminalConsoleGraphics, ShowsAPictureAsASixelImageUntilItIsHidden) {
  Pty pty(30, 100);
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
  TerminalOptions options = OptionsFor(pty);
  options.graphicsQueryWait = milliseconds(5000);
  std::optional<Answerer> answerer;
  // A key typed before the answer, then cells of 2 x 4 pixels and sixel graphics.
  answerer.emplace(pty.master(), "x\033[6;4;2t\033[?62;4c");
  auto opened = TerminalConsole::Open(options);
  answerer.reset();
  ASSERT_TRUE(opened.ok());
  TerminalConsole& console = **opened;
  ASSERT_TRUE(console.showsSixel());
  // The `'x'` that arrived before the replies is not lost among them but comes back as the first
  // key.
  EXPECT_EQ(console.WaitEvent(milliseconds(500)), Event::Key('x'));  // the key is kept

  console.Present(Sample());
  pty.Output();
  pty.Forget();
  console.ShowPicture(SamplePicture());
  const std::string shown = pty.Output();
  // Over 100 columns and 29 lines of 2 x 4 pixels, at the top left, the cursor put back.
  const size_t image = shown.find("\0337\033[H\033P0;1;0q\"1;1;200;116#0;2;0;0;0#1;2;100;100;0");
  ASSERT_NE(image, std::string::npos) << shown;
  // The string terminator ends the image and `ESC 8` restores the saved cursor.
  EXPECT_NE(shown.find("\033\\\0338", image), std::string::npos);
  EXPECT_EQ(shown.find("\u2809"), std::string::npos);  // no cells

  // The screen is kept meanwhile and nothing is drawn over the image.
  pty.Forget();
  console.Present(Sample());
  EXPECT_EQ(pty.Output(), "");

  // Hiding clears the terminal and draws the whole screen again.
  console.HidePicture();
  const std::string back = pty.Output();
  // `HidePicture` homes the cursor and clears the terminal, and the whole screen is drawn after
  // that clear.
  const size_t clear = back.find("\033[H\033[2J");
  ASSERT_NE(clear, std::string::npos) << back;
  EXPECT_NE(back.find("┌──┐", clear), std::string::npos) << back;
  EXPECT_NE(back.find("Hello", clear), std::string::npos) << back;
}

TEST_F(TerminalConsoleTest, LeavesTheLastScreenReadable) {
  console->Present(Sample());
  pty.Forget();
  // Destroying the console leaves the alternate screen and prints the last screen after it. It
  // also brings back canonical mode and echo.
  console.reset();
  const std::string out = pty.Output();
  const size_t leave = out.find("\033[?1049l");
  ASSERT_NE(leave, std::string::npos);
  const size_t shown = out.find("┌──┐ Hello été", leave);
  ASSERT_NE(shown, std::string::npos) << out;
  // The blank rows below it are left out: the shell's prompt comes right after the last line
  // with something on it and scrolls nothing away.
  EXPECT_EQ(std::count(out.begin() + static_cast<std::ptrdiff_t>(shown), out.end(), '\n'), 1)
      << ::testing::PrintToString(out.substr(shown));
  struct termios modes {};
  ASSERT_EQ(::tcgetattr(pty.slave(), &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
}

TEST(TerminalConsoleTestInput, EndsInputWhenTheTerminalHangsUp) {
  Pty pty(30, 100);
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
  auto console = TerminalConsole::Open(OptionsFor(pty));
  ASSERT_TRUE(console.ok());
  // Closing the master hangs up the slave, and `WaitEvent` must then report `Event::Closed`.
  pty.CloseMaster();
  EXPECT_EQ((*console)->WaitEvent(milliseconds(2000)), Event::Closed());
}

// A child process that opens the console with its signal handlers, shows a screen, then either
// waits to be signalled or crashes.
void RunSignalledChild(int signal, bool crash) {
  // The child signals over the `ready` pipe once its screen is drawn. The parent waits for that,
  // drains the output and forgets it, so the checks see only what the child writes as it dies.
  // Exit codes 99 and 98 mark failures in the child, and they fail `WIFSIGNALED`.
  Pty pty(30, 100);
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal here";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto console = TerminalConsole::Open(OptionsFor(pty, true));
    if (!console.ok()) ::_exit(99);
    Screen screen(25);
    screen.PutText(2, 3, "Last words", 0x07);
    (*console)->Present(screen);
    if (::write(ready[1], "r", 1) != 1) ::_exit(98);
    // The child must still die of the same signal after its handler has run, as `WTERMSIG` checks.
    if (crash) ::raise(signal);
    while (true) ::pause();
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  pty.Forget();
  (void)pty.Output();
  // When not crashing, the child sits in `pause` until this signal arrives.
  if (!crash) ::kill(child, signal);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), signal);
  const std::string out = pty.Output();
  const size_t leave = out.find("\033[?1049l");
  ASSERT_NE(leave, std::string::npos) << out;
  // The text was put at column 3, hence two spaces. The last screen is reprinted for the signals
  // sent by the parent, but not on a crash.
  EXPECT_EQ(out.find("  Last words", leave) != std::string::npos, !crash) << out;
  struct termios modes {};
  ASSERT_EQ(::tcgetattr(pty.slave(), &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(TerminalConsoleSignals, RestoreTheTerminalAndEndTheProgram) {
  // SIGTERM, SIGHUP and SIGINT each run in a fresh child and pty.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    RunSignalledChild(signal, false);
  }
}

TEST(TerminalConsoleSignals, RestoreTheTerminalOnACrash) {
  RunSignalledChild(SIGSEGV, true);
}

// The needed size comes first, then the terminal's, each as columns and lines.
TEST(TerminalSizeLine, NamesBothSizes) {
  EXPECT_EQ(TerminalSizeLine({80, 25}, {70, 20}),
            "The screen needs 80 columns and 25 lines; this terminal has 70 columns and 20 "
            "lines.");
}

// At width 80 each of the four sentences fits on one line.
TEST(RoomNotice, NamesTheSizeNeededAndThatEnlargingIsEnough) {
  EXPECT_EQ(NoticeLines(RoomNotice({80, 43}, {80, 24}), 80),
            (std::vector<std::string>{
                "Please make the terminal larger: kestra needs 80 x 43 (columns x lines).",
                "This window is 80 x 24.",
                "Enlarging the window is enough: kestra starts as soon as it is large enough.",
                "Esc leaves without starting."}));
}

TEST(NoticeLines, WrapsEachSentenceAtWordsAndCutsLongWords) {
  struct Case {
    std::vector<std::string> sentences;
    int width;
    std::vector<std::string> lines;
  };
  // `"one two"` fills width 7 exactly. `"abcdefghij"` is cut into 4-character pieces, after which
  // `"ij k"` fits. Runs of spaces shrink to one and edge spaces go. Width 0 gives no lines.
  const Case cases[] = {
      {{"one two three", "four"}, 7, {"one two", "three", "four"}},
      {{"abcdefghij k"}, 4, {"abcd", "efgh", "ij k"}},
      {{"  spaced   out  "}, 20, {"spaced out"}},
      {{"any"}, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoticeLines(c.sentences, c.width), c.lines) << c.sentences[0] << " in " << c.width;
  }
}

}  // namespace
}  // namespace kestra::terminal
