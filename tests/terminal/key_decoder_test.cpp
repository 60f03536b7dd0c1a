/*
 * Tests KeyDecoder, which turns curses input (characters and key codes) into console key, click
 * and release events. Feed takes one input and returns the events it completes, holding a partial
 * escape sequence as pending state. Timeout flushes what is pending once the delay has passed,
 * which is how a lone Escape is told apart from the start of a sequence.
 */
#include "terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace kestra::terminal {
namespace {

using namespace kestra::console;

// A character as curses delivers it, by value; Code marks a curses key code such as KEY_UP.
TerminalInput Ch(int c) {
  return {false, c};
}
TerminalInput Code(int k) {
  return {true, k};
}

std::vector<TerminalInput> Chars(std::string_view text) {
  std::vector<TerminalInput> inputs;
  // Going through unsigned char keeps bytes of 128 and above positive.
  for (const char c : text) inputs.push_back(Ch(static_cast<unsigned char>(c)));
  return inputs;
}

std::vector<Event> Keys(std::initializer_list<int> codes) {
  std::vector<Event> events;
  for (int code : codes) events.push_back(Event::Key(code));
  return events;
}

TEST(KeyDecoder, SingleInputs) {
  struct Case {
    TerminalInput input;
    int key;
  };
  // Characters with a place in the console's character set become that byte, and all others give
  // kUnmappable. Control characters pass through by value, and both 127 and 8 are Backspace. Key
  // codes the decoder has no key for, such as KEY_B2, give no event, written as key 0 here.
  const Case cases[] = {
      {Ch('a'), 'a'},
      {Ch('Z'), 'Z'},
      {Ch(' '), kSpace},
      {Ch('\r'), kEnter},
      {Ch('\n'), kEnter},
      {Ch('\t'), kTab},
      {Ch(127), kBackspace},
      {Ch(8), kBackspace},
      {Ch(3), 3},
      {Ch(24), CtrlKey('x')},
      {Ch(U'é'), 0x82},
      {Ch(U'½'), 0xAB},
      {Ch(U'─'), 0xC4},
      {Ch(U'€'), kUnmappable},
      {Ch(U'日'), kUnmappable},
      {Ch(0x1F600), kUnmappable},
      {Ch(0x0301), kUnmappable},
      {Code(KEY_UP), kUp},
      {Code(KEY_DOWN), kDown},
      {Code(KEY_LEFT), kLeft},
      {Code(KEY_RIGHT), kRight},
      {Code(KEY_HOME), kHome},
      {Code(KEY_END), kEnd},
      {Code(KEY_FIND), kHome},
      {Code(KEY_SELECT), kEnd},
      {Code(KEY_PPAGE), 0x4900},
      {Code(KEY_NPAGE), 0x5100},
      {Code(KEY_A3), kPageUp},
      {Code(KEY_C3), kPageDown},
      {Code(KEY_IC), kInsert},
      {Code(KEY_DC), kDelete},
      {Code(KEY_BTAB), 0x0F00},
      {Code(KEY_ENTER), kEnter},
      {Code(KEY_BACKSPACE), kBackspace},
      {Code(KEY_F(1)), 0x3B00},
      {Code(KEY_F(10)), 0x4400},
      {Code(KEY_F(11)), 0x8500},
      {Code(KEY_F(12)), 0x8600},
      {Code(KEY_F(13)), 0x5400},
      {Code(KEY_F(22)), 0x5D00},
      {Code(KEY_B2), 0},
      {Code(KEY_F(40)), 0},
  };
  for (const Case& c : cases) {
    // A fresh decoder for each case, so no pending state carries over.
    KeyDecoder decoder;
    const std::vector<Event> events = decoder.Feed(c.input);
    const std::vector<Event> expected = c.key ? Keys({c.key}) : std::vector<Event>{};
    EXPECT_EQ(events, expected) << (c.input.isKeyCode ? "key code " : "character ")
                                << c.input.value;
  }
}

TEST(KeyDecoder, EscapeThenALetterIsAltAndSequencesAreKeys) {
  struct Case {
    const char* name;
    std::vector<TerminalInput> inputs;
    bool timeout;
    std::vector<Event> events;
  };
  // ESC followed by a letter or digit is Alt with the letter upper-cased; followed by anything
  // else, it gives Escape and then that key. ESC O may start an SS3 sequence, so it waits, and
  // only the timeout makes it Alt+O. In the old mouse form each byte is its value minus 32, so "
  // +%" is button 0 at column 11, row 5; "#" is a release and "!" another button. SGR gives
  // button;column;row, with M for a press and m for a release.
  const Case cases[] = {
      {"Esc alone after the delay", {Ch(27)}, true, Keys({kEscape})},
      {"Esc waits for the delay", {Ch(27)}, false, {}},
      {"Alt+f", Chars("\033f"), false, Keys({AltKey('F')})},
      {"Alt+X upper case", Chars("\033X"), false, Keys({AltKey('X')})},
      {"Alt+1", Chars("\0331"), false, Keys({AltKey('1')})},
      {"Alt+O after the delay", Chars("\033O"), true, Keys({AltKey('O')})},
      {"Esc Esc", {Ch(27), Ch(27)}, true, Keys({kEscape, kEscape})},
      {"Esc then a blank", Chars("\033 "), false, Keys({kEscape, kSpace})},
      {"Esc then Enter", Chars("\033\r"), false, Keys({kEscape, kEnter})},
      {"Esc then an arrow", {Ch(27), Code(KEY_UP)}, false, Keys({kEscape, kUp})},
      {"Esc then a refused character", {Ch(27), Ch(U'€')}, false, Keys({kEscape, kUnmappable})},
      {"letters without Esc", Chars("fx"), false, Keys({'f', 'x'})},
      {"each refused character is its own key",
       {Ch('a'), Ch(U'日'), Ch(U'本'), Ch('b')},
       false,
       Keys({'a', kUnmappable, kUnmappable, 'b'})},
      {"nothing pending times out to nothing", Chars("q"), true, Keys({'q'})},
      {"CSI arrows", Chars("\033[A\033[B\033[C\033[D"), false, Keys({kUp, kDown, kRight, kLeft})},
      {"SS3 arrows and keys", Chars("\033OA\033OH\033OF\033OP\033OS"), false,
       Keys({kUp, kHome, kEnd, FunctionKey(1), FunctionKey(4)})},
      {"CSI with modifiers", Chars("\033[1;5C\033[5;2~"), false, Keys({kRight, kPageUp})},
      {"tilde keys", Chars("\033[1~\033[2~\033[3~\033[4~\033[5~\033[6~\033[7~\033[8~"), false,
       Keys({kHome, kInsert, kDelete, kEnd, kPageUp, kPageDown, kHome, kEnd})},
      {"function keys", Chars("\033[11~\033[15~\033[17~\033[21~\033[23~\033[24~"), false,
       Keys({FunctionKey(1), FunctionKey(5), FunctionKey(6), kF10, kF11, kF12})},
      {"back tab", Chars("\033[Z"), false, Keys({kShiftTab})},
      {"unknown sequences vanish", Chars("\033[99~\033[?1;2cq"), false, Keys({'q'})},
      {"SGR mouse press", Chars("\033[<0;10;5M"), false, {Event::Click(5, 10)}},
      {"SGR mouse release", Chars("\033[<0;12;7m"), false, {Event::Release(7, 12)}},
      {"SGR other buttons and motion", Chars("\033[<2;1;1M\033[<32;3;3M\033[<1;4;4m"), false, {}},
      {"old mouse press", Chars("\033[M +%"), false, {Event::Click(5, 11)}},
      {"old mouse release", Chars("\033[M#+%"), false, {Event::Release(5, 11)}},
      {"old mouse other button", Chars("\033[M!+%"), false, {}},
      {"a broken sequence lets what follows count", Chars("\033[1\ra"), false, Keys({kEnter, 'a'})},
  };
  // A sequence cut short by a character that cannot continue it is dropped, and that character is
  // decoded on its own: \033[1 then \r gives Enter. Unknown complete sequences such as \033[99~ or
  // \033[?1;2c vanish whole.
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::vector<Event> events;
    for (const TerminalInput& in : c.inputs) {
      // Events from every Feed are gathered in order; a sequence split over several inputs yields
      // its key at the input that completes it.
      for (const Event& e : decoder.Feed(in)) events.push_back(e);
    }
    if (c.timeout) {
      // Timeout is called only for the cases marked so; "nothing pending times out to nothing"
      // shows it adds no event when nothing is waiting.
      for (const Event& e : decoder.Timeout()) events.push_back(e);
    }
    ASSERT_EQ(events.size(), c.events.size()) << c.name;
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i], c.events[i]) << c.name << " event " << i << " key " << events[i].key;
    }
    // Only the lone Escape without a timeout leaves input pending; every other case, including the
    // unknown and broken sequences, ends with nothing held.
    EXPECT_EQ(decoder.pending(), !c.timeout && c.name == std::string("Esc waits for the delay"))
        << c.name;
  }
}

}  // namespace
}  // namespace kestra::terminal
