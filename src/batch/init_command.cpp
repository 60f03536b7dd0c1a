/*
 * Makes the empty index for kestra init. It is refused with kWrongData when kestra.dat already
 * exists; otherwise it is made under the directory's write lock, and a one-line hint goes to
 * standard output when it is done.
 */
#include "batch/init_command.h"

#include <CLI/CLI.hpp>

#include "batch/batch_directory.h"
#include "engine/data_directory.h"
#include "engine/index_creation.h"
#include "platform/error_codes.h"

namespace kestra::batch {

// init takes no options; its help is its row's.
void InitOptions::AddTo(CLI::App& /*command*/) {}

Result<InitRequest, Told> InitOptions::Read(std::ostream&) const {
  return InitRequest{};
}

int RunInit(const InitRequest&, BatchEnvironment& env) {
  // Refused before the lock, so that nothing at all is written beside an existing index.
  const std::string exists =
      "There is already a kestra.dat in this directory; nothing was changed.";
  if (env.files.Exists(engine::kIndexFileName)) {
    Tell(env.err, exists);
    return kWrongData;
  }
  platform::DirectoryLock lock = env.files.LockForWriting("kestra");
  // When the lock is refused, its own text says why, after the words that nothing was made.
  if (!lock.MayWrite()) {
    Tell(env.err, "Nothing was made.  " + lock.RefusalText());
    return kWrongData;
  }
  const Status made = engine::CreateEmptyIndex(env.files);
  if (!made) {
    // The index can still appear between the check above and this call; it is then told with the
    // same words as an index found at the start.
    if (made.error() == platform::kFileAlreadyExists) {
      Tell(env.err, exists);
    } else {
      Tell(env.err, "The file 'Kestra.dat' cannot be made (error" +
                        platform::ErrorNumberAndWords(made.error()) + ").");
    }
    return kWrongData;
  }
  env.out << "Made an empty kestra.dat.  kestra import-ofx FILE --create stores a broker's "
             "download in new investments; kestra on its own opens the menus, where File/Open "
             "makes one.\n";
  return kDone;
}

}  // namespace kestra::batch
