#include "terminal/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/keys.h"
#include "platform/error_codes.h"
#include "terminal/key_decoder.h"
#include "terminal/sixel.h"
#include "terminal/terminal_query.h"
#include "values/text.h"

namespace kestra::terminal {

using namespace kestra::console;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string TerminalSizeLine(ScreenSize needed, ScreenSize has) {
  return "The screen needs " + std::to_string(needed.columns) + " columns and " +
         std::to_string(needed.lines) + " lines; this terminal has " + std::to_string(has.columns) +
         " columns and " + std::to_string(has.lines) + " lines.";
}

namespace {

std::string SizeText(ScreenSize size) {
  return std::to_string(size.columns) + " x " + std::to_string(size.lines);
}

}  // namespace

std::vector<std::string> RoomNotice(ScreenSize needed, ScreenSize has) {
  return {
      "Please make the terminal larger: kestra needs " + SizeText(needed) + " (columns x lines).",
      "This window is " + SizeText(has) + ".",
      "Enlarging the window is enough: kestra starts as soon as it is large enough.",
      "Esc leaves without starting."};
}

std::vector<std::string> NoticeLines(const std::vector<std::string>& sentences, int width) {
  std::vector<std::string> lines;
  for (const std::string& sentence : sentences) {
    std::string single;  // a notice's words are one blank apart, however they were written
    for (const char c : sentence) {
      if (c != ' ' || single.empty() || single.back() != ' ') single += c;
    }
    for (std::string& line : values::WrapWords(single, width)) lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// What the signal handlers write, prepared while nothing is going on. The screen text is kept in
// two buffers: Present fills the one not in use and then switches.
constexpr size_t kTextBufferSize = 50 * (kColumns * 3 + 1) + 16;

struct SignalBytes {
  int outputFd = 1;
  int inputFd = 0;
  struct termios saved {};
  bool haveSaved = false;
  char reset[256] = {};
  size_t resetLength = 0;
  char text[2][kTextBufferSize] = {};
  size_t textLength[2] = {0, 0};
  std::atomic<int> current{0};
};

SignalBytes* gSignalBytes = nullptr;

constexpr int kLeavingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

void RestoreFromSignal(int signal) {
  SignalBytes* s = gSignalBytes;
  if (s != nullptr) {
    WriteAll(s->outputFd, s->reset, s->resetLength);
    const bool leaving = signal == SIGTERM || signal == SIGHUP || signal == SIGINT;
    if (leaving) {
      const int i = s->current.load();
      WriteAll(s->outputFd, s->text[i], s->textLength[i]);
    }
    if (s->haveSaved) ::tcsetattr(s->inputFd, TCSANOW, &s->saved);
  }
  // SA_RESETHAND put the default action back; SA_NODEFER lets it act at once.
  ::raise(signal);
}

std::string CapabilityText(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyph where the terminal cannot show Unicode: box lines from curses' line set, other
// characters beyond ASCII as "?".
chtype AsciiGlyph(uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return byte;
  switch (byte) {
    case 0xC4:
      return ACS_HLINE;
    case 0xB3:
      return ACS_VLINE;
    case 0xDA:
      return ACS_ULCORNER;
    case 0xBF:
      return ACS_URCORNER;
    case 0xC0:
      return ACS_LLCORNER;
    case 0xD9:
      return ACS_LRCORNER;
    case 0xC3:
      return ACS_LTEE;
    case 0xB4:
      return ACS_RTEE;
    case 0x00:
    case 0xFF:
      return ' ';
    default:
      return '?';
  }
}

// A picture's glyph where the terminal cannot show Unicode: box lines from curses' line set,
// braille dots as "." or ":", other symbols as "*".
chtype AsciiPictureGlyph(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<chtype>(glyph);
  if (glyph >= 0x2800 && glyph <= 0x28FF) {
    const int dots = std::popcount(static_cast<unsigned>(glyph - 0x2800));
    return dots == 0 ? ' ' : dots <= 2 ? '.' : ':';
  }
  switch (glyph) {
    case 0x2500:
    case 0x254C:
    case 0x2508:
      return ACS_HLINE;
    case 0x2502:
      return ACS_VLINE;
    case 0x250C:
      return ACS_ULCORNER;
    case 0x2510:
      return ACS_URCORNER;
    case 0x2514:
      return ACS_LLCORNER;
    case 0x2518:
      return ACS_LRCORNER;
    case 0x252C:
      return ACS_TTEE;
    case 0x2524:
      return ACS_RTEE;
    default:
      return '*';
  }
}

}  // namespace

struct TerminalConsole::State {
  TerminalOptions options;
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  ColourDepth depth = ColourDepth::kNone;
  bool canBlink = false;
  bool utf8 = true;
  bool suspended = false;
  bool tooSmall = false;
  bool waitingForRoom = false;  // WaitForRoom runs: keys reach it, a resize ends its wait
  bool altScreen = false;       // the terminal has a separate screen for full-screen programs
  bool sixel = false;
  CellPixels cellPixels{10, 20};
  bool sixelShown = false;  // an image is on the terminal, unknown to curses
  ScreenSize sixelSize{};   // the terminal's size when it was drawn

  // The cells last sent (the visible page), and what Present was last given, for redrawing.
  std::vector<Cell> shadow;
  bool shadowValid = false;
  int lines = 25;
  std::vector<Cell> last;
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorVisible = false;
  bool havePresented = false;
  bool pictureUp = false;
  Picture picture;

  KeyDecoder decoder;
  Clock::time_point escapeDeadline{};
  std::deque<Event> events;

  SignalBytes signalBytes;
  struct sigaction previous[8]{};
  bool handlersInstalled = false;

  ScreenSize DeviceSize() const {
    struct winsize ws {};
    if (::ioctl(options.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      return {ws.ws_col, ws.ws_row};
    }
    return {COLS, LINES};
  }

  // Follows the terminal's size; true when it changed.
  bool TrackSize() {
    const ScreenSize size = DeviceSize();
    if (size.columns == COLS && size.lines == LINES) return false;
    resizeterm(size.lines, size.columns);
    return true;
  }

  void DrawCell(int row, int col, Cell cell) {
    const CellStyle style = StyleOf(cell.attribute, depth, canBlink);
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.dim) attributes |= A_DIM;
    if (style.blink) attributes |= A_BLINK;
    if (style.reverse) attributes |= A_REVERSE;
    if (utf8) {
      const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.glyph)), 0};
      cchar_t c;
      setcchar(&c, glyph, attributes, static_cast<short>(style.pair), nullptr);
      mvadd_wch(row - 1, col - 1, &c);
    } else {
      mvaddch(row - 1, col - 1, AsciiGlyph(cell.glyph) | attributes | COLOR_PAIR(style.pair));
    }
  }

  // A notice in place of the screen, which is drawn whole again once it fits.
  void ShowNotice(const std::vector<std::string>& sentences) {
    const ScreenSize size = DeviceSize();
    erase();
    attrset(A_NORMAL);
    int row = 0;
    for (const std::string& line : NoticeLines(sentences, size.columns)) {
      if (row >= size.lines) break;
      mvaddnstr(row++, 0, line.c_str(), size.columns);
    }
    curs_set(0);
    refresh();
    tooSmall = true;
    shadowValid = false;
  }

  void ShowTooSmall() {
    ShowNotice(
        {"Please make the terminal larger.", TerminalSizeLine({kColumns, lines}, DeviceSize())});
  }

  // The picture's pixels over the screen. Curses clears the terminal first (which takes an
  // earlier image away) and keeps the cursor where it believes it is; the cursor is saved and
  // restored around the image, which moves it.
  void DrawSixelPicture() {
    const ScreenSize size = DeviceSize();
    if (sixelShown && size == sixelSize) return;  // a Present meanwhile: the image stays
    clear();
    curs_set(0);
    refresh();
    std::fflush(out);
    const int rows = std::max(1, size.lines - 1);
    const PixelImage scaled =
        ScaleImage(picture.image, size.columns * cellPixels.width, rows * cellPixels.height);
    const std::string bytes = "\0337\033[H" + EncodeSixel(scaled) + "\0338";
    WriteAll(options.outputFd, bytes.data(), bytes.size());
    sixelShown = true;
    sixelSize = size;
    shadowValid = false;
  }

  void DrawPicture() {
    if (sixel && picture.image.width > 0 && picture.image.height > 0 &&
        !picture.image.pixels.empty()) {
      DrawSixelPicture();
      return;
    }
    const ScreenSize size = DeviceSize();
    erase();
    for (int row = 1; row <= std::min(picture.lines, size.lines); ++row) {
      for (int col = 1; col <= std::min(picture.columns, size.columns); ++col) {
        const PictureCell& cell = picture.At(row, col);
        const CellStyle style = StyleOf(cell.attribute, depth, canBlink);
        attr_t attributes = A_NORMAL;
        if (style.bold) attributes |= A_BOLD;
        if (style.dim) attributes |= A_DIM;
        if (style.reverse) attributes |= A_REVERSE;
        if (utf8) {
          const wchar_t glyph[2] = {static_cast<wchar_t>(cell.glyph), 0};
          cchar_t c;
          setcchar(&c, glyph, attributes, static_cast<short>(style.pair), nullptr);
          mvadd_wch(row - 1, col - 1, &c);
        } else {
          mvaddch(row - 1, col - 1,
                  AsciiPictureGlyph(cell.glyph) | attributes | COLOR_PAIR(style.pair));
        }
      }
    }
    curs_set(0);
    refresh();
    shadowValid = false;
  }

  void Draw() {
    if (TrackSize()) shadowValid = false;
    if (pictureUp) {
      DrawPicture();
      return;
    }
    if (last.size() != static_cast<size_t>(lines * kColumns)) return;  // nothing presented yet
    const ScreenSize size = DeviceSize();
    if (size.columns < kColumns || size.lines < lines) {
      ShowTooSmall();
      return;
    }
    if (tooSmall || !shadowValid || shadow.size() != last.size()) {
      tooSmall = false;
      erase();
      shadow.assign(last.size(), Cell{});
      shadowValid = false;
    }
    for (int row = 1; row <= lines; ++row) {
      for (int col = 1; col <= kColumns; ++col) {
        const size_t i = static_cast<size_t>((row - 1) * kColumns + (col - 1));
        if (!shadowValid || shadow[i] != last[i]) {
          DrawCell(row, col, last[i]);
          shadow[i] = last[i];
        }
      }
    }
    shadowValid = true;
    if (cursorVisible) {
      move(cursorRow - 1, std::min(cursorCol, kColumns) - 1);
      curs_set(1);
    } else {
      curs_set(0);
    }
    refresh();
  }

  // The shown page as text, for leaving it readable: blank ends of rows cut, and blank rows at
  // the bottom left out, so that what the terminal prints after it (the shell's prompt) does
  // not scroll a message on the top rows away.
  std::string LastScreenText() const {
    std::string text;
    size_t kept = 0;  // the text up to the last row with something on it
    for (int row = 1; row <= lines; ++row) {
      std::string bytes;
      for (int col = 1; col <= kColumns; ++col) {
        bytes += static_cast<char>(last[static_cast<size_t>((row - 1) * kColumns + col - 1)].glyph);
      }
      // Blanks, the non-breaking space and cells never written end no line.
      bytes.resize(values::TrimRightView(bytes, std::string_view(" \xFF\0", 3)).size());
      for (char& b : bytes) {
        if (b == 0) b = ' ';
      }
      text += utf8 ? Cp437ToUtf8(bytes) : bytes;
      text += "\r\n";
      if (!bytes.empty()) kept = text.size();
    }
    text.resize(kept);
    return text;
  }

  void PrepareSignalText() {
    if (!altScreen) return;
    const std::string text = LastScreenText();
    SignalBytes& s = signalBytes;
    const int next = 1 - s.current.load();
    const size_t n = std::min(text.size(), kTextBufferSize);
    std::memcpy(s.text[next], text.data(), n);
    s.textLength[next] = n;
    s.current.store(next);
  }

  void InstallHandlers() {
    gSignalBytes = &signalBytes;
    int i = 0;
    const auto install = [this, &i](int sig) {
      struct sigaction action {};
      action.sa_handler = RestoreFromSignal;
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
      sigemptyset(&action.sa_mask);
      ::sigaction(sig, &action, &previous[i++]);
    };
    for (const int sig : kLeavingSignals) install(sig);
    for (const int sig : kCrashSignals) install(sig);
    handlersInstalled = true;
  }

  void RemoveHandlers() {
    if (!handlersInstalled) return;
    int i = 0;
    for (const int sig : kLeavingSignals) ::sigaction(sig, &previous[i++], nullptr);
    for (const int sig : kCrashSignals) ::sigaction(sig, &previous[i++], nullptr);
    gSignalBytes = nullptr;
    handlersInstalled = false;
  }
};

namespace {

// Mouse reporting off, for the reset bytes; harmless where the terminal never had it on.
constexpr const char* kMouseOff = "\033[?1006l\033[?1002l\033[?1000l";

}  // namespace

Result<std::unique_ptr<TerminalConsole>> TerminalConsole::Open(const TerminalOptions& options) {
  if (!::isatty(options.inputFd) || !::isatty(options.outputFd)) {
    return Failure{platform::kDeviceIoError};
  }
  if (options.handleSignals && gSignalBytes != nullptr) return Failure{platform::kDeviceIoError};

  auto state = std::make_unique<State>();
  state->options = options;
  SignalBytes& s = state->signalBytes;
  s.outputFd = options.outputFd;
  s.inputFd = options.inputFd;
  s.haveSaved = ::tcgetattr(options.inputFd, &s.saved) == 0;

  // Asked before curses reads the terminal, so the replies never reach it as keys.
  TerminalReplies replies;
  if (options.graphicsQueryWait.count() > 0) {
    replies = QueryTerminal(options.inputFd, options.outputFd, options.graphicsQueryWait);
  }
  state->sixel = replies.sixel;
  if (replies.cell) state->cellPixels = *replies.cell;

  std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  state->utf8 = LocaleIsUtf8();

  state->out = ::fdopen(::dup(options.outputFd), "w");
  state->in = ::fdopen(::dup(options.inputFd), "r");
  if (state->out == nullptr || state->in == nullptr) {
    if (state->out) std::fclose(state->out);
    if (state->in) std::fclose(state->in);
    return Failure{platform::kDeviceIoError};
  }
  state->screen =
      newterm(options.term.empty() ? nullptr : options.term.c_str(), state->out, state->in);
  if (state->screen == nullptr) {
    std::fclose(state->out);
    std::fclose(state->in);
    return Failure{platform::kDeviceIoError};
  }
  set_term(state->screen);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);
  if (has_colors()) {
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  }
  state->depth = DepthFor(has_colors(), COLORS, COLOR_PAIRS);
  for (int pair = 1; pair < PairCount(state->depth); ++pair) {
    const PairColours colours = ColoursOfPair(pair, state->depth);
    init_pair(static_cast<short>(pair), static_cast<short>(colours.foreground),
              static_cast<short>(colours.background));
  }
  state->canBlink = (termattrs() & A_BLINK) != 0;

  const std::string leave = CapabilityText("rmcup");
  state->altScreen = !leave.empty();
  const std::string reset = CapabilityText("rmkx") + CapabilityText("sgr0") +
                            CapabilityText("cnorm") +
                            (CapabilityText("kmous").empty() ? "" : kMouseOff) + leave + "\r\n";
  s.resetLength = std::min(reset.size(), sizeof s.reset);
  std::memcpy(s.reset, reset.data(), s.resetLength);
  // Keys typed while the terminal was asked, for curses to read first (ungetch pushes in front).
  for (auto c = replies.other.rbegin(); c != replies.other.rend(); ++c) {
    ungetch(static_cast<unsigned char>(*c));
  }
  if (options.handleSignals) state->InstallHandlers();
  return std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(state)));
}

TerminalConsole::TerminalConsole(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalConsole::~TerminalConsole() {
  State& s = *state_;
  set_term(s.screen);
  if (!s.suspended) endwin();
  if (s.altScreen && s.havePresented) {
    const std::string text = s.LastScreenText();
    WriteAll(s.options.outputFd, text.data(), text.size());
  }
  s.RemoveHandlers();
  delscreen(s.screen);
  std::fclose(s.out);
  std::fclose(s.in);
}

ColourDepth TerminalConsole::depth() const {
  return state_->depth;
}

bool TerminalConsole::showsSixel() const {
  return state_->sixel;
}

void TerminalConsole::Present(const Screen& screen) {
  State& s = *state_;
  set_term(s.screen);
  const int page = screen.visiblePage();
  if (s.lines != screen.lines()) s.shadowValid = false;
  s.lines = screen.lines();
  s.last.resize(static_cast<size_t>(s.lines * kColumns));
  for (int row = 1; row <= s.lines; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      s.last[static_cast<size_t>((row - 1) * kColumns + col - 1)] = screen.At(page, row, col);
    }
  }
  s.cursorRow = screen.CursorRowOf(page);
  s.cursorCol = screen.CursorColumnOf(page);
  s.cursorVisible = screen.cursorVisible();
  s.havePresented = true;
  s.PrepareSignalText();
  if (!s.suspended) s.Draw();
}

std::optional<Event> TerminalConsole::WaitEvent(milliseconds timeout) {
  State& s = *state_;
  set_term(s.screen);
  const bool forever = timeout < milliseconds(0);
  const Clock::time_point deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
  while (true) {
    if (!s.events.empty()) {
      const Event event = s.events.front();
      s.events.pop_front();
      return event;
    }
    wint_t c = 0;
    const int status = get_wch(&c);
    if (status == KEY_CODE_YES && c == KEY_RESIZE) {
      if (s.waitingForRoom) return std::nullopt;  // WaitForRoom looks at the new size
      s.Draw();
      continue;
    }
    if (status == KEY_CODE_YES && c == KEY_MOUSE) {
      MEVENT mouse{};
      if (getmouse(&mouse) == OK && !s.tooSmall) {
        if ((mouse.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0) {
          s.events.push_back(Event::Click(mouse.y + 1, mouse.x + 1));
        }
        if ((mouse.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) != 0) {
          s.events.push_back(Event::Release(mouse.y + 1, mouse.x + 1));
        }
      }
      continue;
    }
    if (status == OK || status == KEY_CODE_YES) {
      const auto events =
          s.decoder.Feed(TerminalInput{status == KEY_CODE_YES, static_cast<int>(c)});
      if (s.decoder.pending()) s.escapeDeadline = Clock::now() + milliseconds(kAltDelayMs);
      if (!s.tooSmall || s.waitingForRoom) {
        s.events.insert(s.events.end(), events.begin(), events.end());
      }
      continue;
    }
    // Nothing to read now.
    const Clock::time_point now = Clock::now();
    if (s.decoder.pending() && now >= s.escapeDeadline) {
      const auto events = s.decoder.Timeout();
      if (!s.tooSmall || s.waitingForRoom) {
        s.events.insert(s.events.end(), events.begin(), events.end());
      }
      continue;
    }
    if (!forever && now >= deadline) return std::nullopt;
    Clock::time_point until = forever ? Clock::time_point::max() : deadline;
    if (s.decoder.pending()) until = std::min(until, s.escapeDeadline);
    int waitMs = -1;
    if (until != Clock::time_point::max()) {
      waitMs = static_cast<int>(std::chrono::ceil<milliseconds>(until - now).count());
    }
    struct pollfd fd {
      s.options.inputFd, POLLIN, 0
    };
    const int ready = ::poll(&fd, 1, waitMs);
    if (ready > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // The terminal hung up: end of input once nothing is left to read.
      int waiting = 0;
      if (::ioctl(s.options.inputFd, FIONREAD, &waiting) != 0 || waiting == 0) {
        return Event::Closed();
      }
    }
  }
}

void TerminalConsole::ShowPicture(const Picture& picture) {
  State& s = *state_;
  set_term(s.screen);
  s.picture = picture;
  s.pictureUp = true;
  s.sixelShown = false;  // a new picture replaces the one shown
  if (!s.suspended) s.Draw();
}

void TerminalConsole::HidePicture() {
  State& s = *state_;
  if (!s.pictureUp) return;
  set_term(s.screen);
  s.pictureUp = false;
  s.shadowValid = false;
  if (s.sixelShown) {
    // Curses does not know of the image: the whole terminal is cleared and drawn again.
    clearok(curscr, TRUE);
    s.sixelShown = false;
  }
  if (!s.suspended && s.havePresented) s.Draw();
}

void TerminalConsole::Beep() {
  set_term(state_->screen);
  beep();
}

ScreenSize TerminalConsole::Size() const {
  return state_->DeviceSize();
}

bool TerminalConsole::WaitForRoom(ScreenSize needed) {
  State& s = *state_;
  set_term(s.screen);
  s.waitingForRoom = true;
  bool room = true;
  for (;;) {
    s.TrackSize();
    const ScreenSize size = s.DeviceSize();
    if (HasRoom(size, needed)) break;
    s.ShowNotice(RoomNotice(needed, size));
    // A resize wakes the wait; so does half a second, in case the signal came just before it.
    const std::optional<Event> event = WaitEvent(milliseconds(500));
    if (event && (event->kind == EventKind::kClosed || event->IsKey(kEscape))) {
      room = false;
      break;
    }
  }
  s.waitingForRoom = false;
  s.events.clear();  // keys typed at the notice were not meant for the program
  return room;
}

void TerminalConsole::Suspend() {
  State& s = *state_;
  if (s.suspended) return;
  set_term(s.screen);
  def_prog_mode();
  endwin();
  s.suspended = true;
  // What the program showed last (the note on how to come back) stays in view above what the
  // other program writes.
  if (s.altScreen && s.havePresented) {
    const std::string text = s.LastScreenText();
    WriteAll(s.options.outputFd, text.data(), text.size());
  }
}

void TerminalConsole::Resume() {
  State& s = *state_;
  if (!s.suspended) return;
  set_term(s.screen);
  reset_prog_mode();
  clearok(curscr, TRUE);
  s.shadowValid = false;
  s.sixelShown = false;  // the terminal's screen was given away: an image is drawn again
  s.suspended = false;
  if (s.havePresented) s.Draw();
}

}  // namespace kestra::terminal
