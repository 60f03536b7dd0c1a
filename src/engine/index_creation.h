// A new data directory's index: kestra.dat made empty (its header record only), byte for byte
// what the program writes when it starts in a directory without one.
#pragma once

#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::engine {

// Makes an empty kestra.dat. Fails with kFileAlreadyExists when the directory has one (in any
// case of its name); a file it could not finish is removed, so a failure leaves nothing behind.
// The caller holds the directory's lock.
Status CreateEmptyIndex(platform::FileServices& files);

}  // namespace kestra::engine
