#pragma once

#include "core/character_files.h"

namespace tabrinth {

// Whether a run has counted for the character: Keep Log left the place it
// read the log up to, Clear Log its copy of the log, or the history holds a
// moment. A character never counted has no experience, kills or time yet,
// whatever its option boxes say.
bool EverCounted(const CharacterFiles& files);

} // namespace tabrinth
