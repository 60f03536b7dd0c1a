// What a report needs from a screen, in the report's own terms: the menus implement it over
// their screen; batch has no screen and no presenter. The writers draw nothing themselves: the
// report's lines go to the stream, and only these steps (where the cursor stands, the scrolling
// window, the waiting note, the place of today's price question) are done on the screen.
//
// Every report run from the menus has the screen, whatever its destination: a report sent to
// the printer or a file still asks its price question, shows "Please Wait" and takes its colours
// there.
#pragma once

namespace kestra::forms {

// The colours of a report on the screen.
struct ReportColors {
  int fore = 7;
  int back = 1;
  int intense = 15;
  int column = 4;
  int prompt = 2;
};

class ReportPresenter {
 public:
  virtual ~ReportPresenter() = default;

  virtual ReportColors colors() const = 0;
  // The lines of the screen the report's pages are counted on.
  virtual int screenLines() const = 0;
  // Where the next character on the screen goes (row and column from 1).
  virtual int cursorRow() const = 0;
  virtual int cursorColumn() const = 0;
  // The colour of what the screen shows next.
  virtual void SetColor(int fore, int back) = 0;

  // The main screen's header on a cleared screen, where a screen report's page starts.
  virtual void DrawScreenHeader() = 0;
  // The report's lines scroll from the cursor's row to the bottom of the screen.
  virtual void ScrollBelowCursor() = 0;
  // A full page's key wait.
  virtual void PressAnyKey() = 0;
  // A report sent elsewhere: the cursor goes below the "Printing..." window, where the report's
  // closing question then comes.
  virtual void MoveBelowWorkingMessage() = 0;

  // "Please Wait" at the cursor, blinking, shown at once (a long computation follows); taken
  // away again, which leaves the cursor where the note began.
  virtual void ShowWaitingNote() = 0;
  virtual void RemoveWaitingNote() = 0;

  // The row today's price question will start on below the listing (the cursor's, but never the
  // last line), taken before the question's page check.
  virtual int PriceQuestionRow() const = 0;
  // The cursor back at the start of the question's row.
  virtual void ReturnToPriceQuestion(int row) = 0;
  // The question's two lines blanked in the current colour (the report went elsewhere and
  // leaves no trace of it), the cursor back at their start.
  virtual void ClearPriceQuestion(int row) = 0;
  // What is left of the question on the line at the cursor, blanked.
  virtual void ClearRestOfPriceQuestion() = 0;
};

}  // namespace kestra::forms
