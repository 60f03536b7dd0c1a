#include "engine/index_creation.h"

#include "engine/data_directory.h"
#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_file.h"
#include "records/record_layouts.h"

namespace kestra::engine {

Status CreateEmptyIndex(platform::FileServices& files) {
  if (files.Exists(kIndexFileName)) return Failure{platform::kFileAlreadyExists};
  Status made = [&files]() -> Status {
    auto index = records::RecordFile::Open(
        files, kIndexFileName, records::FileMode::kRecords, platform::Access::kReadWrite,
        records::kIndexRecordLength, platform::Disposition::kCreate);
    if (!index) return Failure{index.error()};
    // Allocating from an empty file writes the header record, as start-up does for a new index.
    if (auto header = records::AllocateRecord(*index, records::kFileVersion); !header) {
      return Failure{header.error()};
    }
    return {};
  }();
  if (!made) (void)files.Delete(kIndexFileName);
  return made;
}

}  // namespace kestra::engine
