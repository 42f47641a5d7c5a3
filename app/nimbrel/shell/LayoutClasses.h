#pragma once

namespace nimbrel {

// Makes the application's own widget classes known to layout files. Idempotent.
void registerLayoutClasses();

}  // namespace nimbrel
