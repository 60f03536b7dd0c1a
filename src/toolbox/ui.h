// What every dialog works with: the display (screen and events), the open windows and the
// colours of windows and dialogs.
#pragma once

#include "console/display.h"
#include "toolbox/palette.h"
#include "toolbox/window.h"

namespace kestra::toolbox {

class Ui {
 public:
  explicit Ui(console::Display& display) : display_(display), windows_(display.screen()) {}
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  console::Display& display() { return display_; }
  console::Screen& screen() { return display_.screen(); }
  WindowStack& windows() { return windows_; }

  const Palette& palette() const { return palette_; }
  void SetPalette(const Palette& palette) { palette_ = palette; }

  // Opens a window in the current palette.
  Window& OpenWindow(const WindowSpec& spec) { return windows_.Open(spec, palette_); }

 private:
  console::Display& display_;
  WindowStack windows_;
  Palette palette_;
};

// A window closed when the object goes away (unless something closed it before).
class ScopedWindow {
 public:
  ScopedWindow(Ui& ui, const WindowSpec& spec) : ui_(ui), id_(ui.OpenWindow(spec).id()) {}
  ~ScopedWindow() { ui_.windows().Close(id_); }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;

  int id() const { return id_; }
  bool IsOpen() const { return ui_.windows().IsOpen(id_); }
  // The window; only while it is open.
  Window& operator*() const { return *ui_.windows().Find(id_); }
  Window* operator->() const { return ui_.windows().Find(id_); }

 private:
  Ui& ui_;
  int id_;
};

}  // namespace kestra::toolbox
