// The small services every command uses: the alert box, the key wait with its idle reminder,
// "Press a key to continue", the one-line working window, and the sound.
#pragma once

#include <string>
#include <string_view>

#include "shell/program.h"
#include "toolbox/ui.h"

namespace kestra::shell {

// The alert box of the toolbox in the window colours, with a beep first when sound is on; the
// colours are `fore` on `back` afterwards. Returns the button chosen (1-3), or 0 when the box
// does not fit.
int ShowAlert(Program& program, std::string_view text, std::string_view label1 = "",
              std::string_view label2 = "", std::string_view label3 = "", int width = 0);

// Waits for a key and returns its code (letters upper-cased; an extended key its scan code
// times 256). A prompt is shown in the prompt colour and the key echoed after it; an allowed set
// ignores every key whose last character is not in it. While nothing is typed the completion
// tune plays every 299 seconds when sound is on. The end of input counts as Esc.
int WaitForKey(Program& program, std::string_view prompt, std::string_view allowed);

// "Press a key to continue" at column 29 of the cursor's row, in the prompt colour; the row is
// blanked after the key.
void PressAnyKey(Program& program);

// Whether Esc is waiting to be read, without waiting: a long report stops on it. Any other key
// waiting is read and dropped. The screen is not presented for this: on a long listing that
// would cost more than reading the records.
bool EscapeWaiting(Program& program);

// A one-line window at the middle row holding the text, open until the object goes away.
class WorkingMessage {
 public:
  WorkingMessage(Program& program, std::string_view text);
  ~WorkingMessage();
  WorkingMessage(const WorkingMessage&) = delete;
  WorkingMessage& operator=(const WorkingMessage&) = delete;

 private:
  Program& program_;
  int window_;
};

// The window colours (`menufore` on `menuback`, highlights `intense`) for dialogs and alerts.
toolbox::Palette WindowPalette(const ColorSettings& colors);

// A dialog's window, its inside from `above` rows above the screen's middle row to `below` rows
// below it and from column `left` to `right`; the window colours are made the toolbox's.
toolbox::WindowSpec DialogWindow(Program& program, int above, int below, int left, int right,
                                 std::string title, bool movable);

// Beep, and the completion tune; both silent when sound is off.
void Beep(Program& program);
void PlayCompletionTune(Program& program);

// Seconds counted from a fixed origin by the program's clock.
int64_t ClockSeconds(const platform::Clock& clock);

}  // namespace kestra::shell
