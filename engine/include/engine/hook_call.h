#pragma once

#include <exception>
#include <utility>

#include "engine/component.h"

namespace engine {

// Logs an exception that escaped `hook` of `component` through engine::Log at exception level:
// text "<exception type>: <what>", stack text "<component type>.<hook> (object "<name>")".
void LogHookException(const Component* component, const char* hook, std::exception_ptr error);

// Calls f() (a hook call on `component`), logging and swallowing any exception that escapes, as
// the World does for its own hooks. Returns false when an exception was caught.
//   engine::CallHook(c, "OnTriggerBegin", [&] { c.OnTriggerBegin(other); });
template <class F>
bool CallHook(const Component& component, const char* hook, F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    LogHookException(&component, hook, std::current_exception());
    return false;
  }
}

}  // namespace engine
