// Binds every callback name of the panel file to its routine.
#pragma once

namespace varnik::app {

void RegisterRouting();

} // namespace varnik::app
