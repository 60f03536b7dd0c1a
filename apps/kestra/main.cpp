// kestra: the investment tracker. Start-up opens (or creates) the index kestra.dat in the
// current directory and checks its version.
#include <cstdio>

#include "platform/clock.h"
#include "platform/file_services.h"
#include "platform/message_sink.h"
#include "records/file_table.h"
#include "shell/index_startup.h"
#include "values/dates.h"

int main() {
  using namespace kestra;
  const platform::SystemClock clock;
  const platform::DateTime now = clock.Now();
  const int32_t today = values::StoredDate(now.year, now.month, now.day);
  (void)values::DayNumber(today);

  platform::LocalFiles files;
  platform::StandardOutputSink sink;
  records::FileTable table(files);
  const shell::IndexStartup startup = shell::OpenIndexAtStartup(table, sink);
  const bool closed = static_cast<bool>(table.CloseAll());
  if (startup != shell::IndexStartup::kReady) return 1;
  return closed ? 0 : 2;
}
