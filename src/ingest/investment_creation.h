// A new investment as File/Open makes one: its entry in kestra.dat (a free record reused, or one
// added at the end) and its file NAME.dat, empty. An existing file of that name is taken as it
// is. kestra.dat is checked before it is written to.
#pragma once

#include <string_view>

#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::ingest {

// `nameKey` a legal name key not yet in the index; `description` cut to 52 characters.
// Failures: the index's error (kDamagedFile for a damaged one) or the new file's.
Status CreateInvestment(platform::FileServices& files, std::string_view nameKey,
                        std::string_view description);

}  // namespace kestra::ingest
