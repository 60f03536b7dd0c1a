/*
 * Opens the index file at start-up and decides whether the run can go on. The index is opened
 * read-write; an empty file gets its header record, a non-empty one must carry the current
 * version, and each failure prints one message to the sink. Only on success is the open file
 * handed over as the data directory.
 */
#include "shell/index_startup.h"

#include <string>

#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "values/number_text.h"

namespace kestra::shell {

using records::kFileVersion;

namespace {

IndexStartup CannotOpen(platform::MessageSink& sink, int code) {
  sink.WriteLine("The file 'Kestra.dat' cannot be opened or written (error" +
                 platform::ErrorNumberAndWords(code) + ").");
  return IndexStartup::kCannotOpen;
}

}  // namespace

IndexStartup OpenIndexAtStartup(platform::FileServices& files, platform::MessageSink& sink,
                                std::optional<engine::DataDirectory>& directory) {
  // Emptied first, so after a failure the caller never holds a directory from an earlier call.
  directory.reset();
  auto index = records::RecordFile::Open(files, kIndexFileName, records::FileMode::kRecords,
                                         platform::Access::kReadWrite, records::kIndexRecordLength);
  if (!index) return CannotOpen(sink, index.error());
  auto length = index->Length();
  if (!length) return CannotOpen(sink, length.error());
  if (*length > 0) {
    sink.WriteLine("Reading Kestra.dat");
    auto header = records::ReadRecordHeader(*index, 1);
    if (!header) return CannotOpen(sink, header.error());
    // The version is held in the status field of record 1.
    if (header->status != kFileVersion) {
      const std::string version = values::NumberText(kFileVersion, values::Precision::kSingle);
      sink.WriteLine("The file 'Kestra.dat' is the wrong format.  Convert your data files to");
      sink.WriteLine("version" + version + ", using KESMEND.EXE, then try again.");
      return IndexStartup::kWrongVersion;
    }
  } else {
    // A new index gets its header record: allocating from an empty file writes it.
    auto first = records::AllocateRecord(*index, kFileVersion);
    if (!first) return CannotOpen(sink, first.error());
  }
  // The open index is moved into the directory, which holds it from here on.
  directory.emplace(engine::DataDirectory::OverIndex(files, std::move(*index)));
  return IndexStartup::kReady;
}

}  // namespace kestra::shell
