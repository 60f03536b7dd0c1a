// A new investment as File/Open makes one, through the directory's one index writer
// (engine::DataDirectory::Create): its file NAME.dat, empty, then its entry in kestra.dat (a free
// record reused, or one added at the end). An existing file of that name is taken as it is.
// kestra.dat is checked before it is written to.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::ingest {

// `nameKey` a legal name key not yet in the index; `description` cut to 52 characters.
// Failures: the index's error (kDamagedFile for a damaged one, kFileNotFound for none), the new
// file's, or kBadFileName for a name that cannot be made.
Status CreateInvestment(platform::FileServices& files, std::string_view nameKey,
                        std::string_view description);

// A name for a new investment from a ticker (or any name a file gives): its letters and digits,
// the first 8, upper-cased ("QQQ   250117C00400000" gives QQQ25011, "BRK.B" BRKB); empty when
// it has none.
std::string NameFromTicker(std::string_view ticker);

// `name` when `taken` says it is free; else its first characters and the first number that
// makes a free name: QQQ25012, QQQ25013, ... (empty when none up to 9999999 is).
std::string UniqueName(std::string_view name, const std::function<bool(std::string_view)>& taken);

}  // namespace kestra::ingest
