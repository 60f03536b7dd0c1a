// The writers' presenter on the menus' screen: the cursor, the scrolling window, the waiting note
// and the place of today's price question, drawn with the program's colours and lines.
#pragma once

#include "forms/report_presenter.h"
#include "shell/program.h"

namespace kestra::report_commands {

class ScreenPresenter final : public forms::ReportPresenter {
 public:
  explicit ScreenPresenter(shell::Program& program) : program_(program) {}

  forms::ReportColors colors() const override;
  int screenLines() const override { return program_.settings.screenLines; }
  int cursorRow() const override;
  int cursorColumn() const override;
  void SetColor(int fore, int back) override;

  void DrawScreenHeader() override;
  void ScrollBelowCursor() override;
  void PressAnyKey() override;
  void MoveBelowWorkingMessage() override;

  void ShowWaitingNote() override;
  void RemoveWaitingNote() override;

  int PriceQuestionRow() const override;
  void ReturnToPriceQuestion(int row) override;
  void ClearPriceQuestion(int row) override;
  void ClearRestOfPriceQuestion() override;

 private:
  shell::Program& program_;
  int noteRow_ = 0;  // where the waiting note began
  int noteColumn_ = 0;
};

}  // namespace kestra::report_commands
