#include "shell/index_startup.h"

#include <string>

#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "values/number_text.h"

namespace kestra::shell {

using records::kFileVersion;
using records::kIndexSlot;

namespace {

IndexStartup CannotOpen(records::FileTable& table, platform::MessageSink& sink, int code) {
  (void)table.Close(kIndexSlot);
  sink.WriteLine("The file 'Kestra.dat' cannot be opened or written (error" +
                 platform::ErrorNumberAndWords(code) + ").");
  return IndexStartup::kCannotOpen;
}

}  // namespace

IndexStartup OpenIndexAtStartup(records::FileTable& table, platform::MessageSink& sink) {
  if (Status opened = table.Open(kIndexSlot, kIndexFileName, records::FileMode::kRecords,
                                 platform::Access::kReadWrite, records::kIndexRecordLength);
      !opened) {
    return CannotOpen(table, sink, opened.error());
  }

  auto length = table.Length(kIndexSlot);
  if (!length) return CannotOpen(table, sink, length.error());
  if (*length > 0) {
    sink.WriteLine("Reading Kestra.dat");
    auto header = records::ReadRecordHeader(table, kIndexSlot, 1);
    if (!header) return CannotOpen(table, sink, header.error());
    if (header->status != kFileVersion) {
      (void)table.Close(kIndexSlot);
      const std::string version = values::NumberText(kFileVersion, values::Precision::kSingle);
      sink.WriteLine("The file 'Kestra.dat' is the wrong format.  Convert your data files to");
      sink.WriteLine("version" + version + ", using KESMEND.EXE, then try again.");
      return IndexStartup::kWrongVersion;
    }
    return IndexStartup::kReady;
  }
  // A new index gets its header record: allocating from an empty file writes it.
  auto first = records::AllocateRecord(table, kIndexSlot, kFileVersion);
  if (!first) return CannotOpen(table, sink, first.error());
  return IndexStartup::kReady;
}

}  // namespace kestra::shell
