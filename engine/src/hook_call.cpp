/*
 * Turns an exception that escaped a hook into a log entry: the text names the exception's type and
 * message, the stack names the component, hook and object.
 */
#include "engine/hook_call.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {
namespace {

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

}  // namespace

void LogHookException(const Component* component, const char* hook, std::exception_ptr error) {
  std::string text;
  try {
    // An exception_ptr gives no direct access to its exception, so it is rethrown and sorted by
    // the handlers below.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = Demangle(typeid(e).name()) + ": " + e.what();
  } catch (...) {
    // Works only inside a handler; it names types not derived from std::exception, such as int for
    // "throw 42".
    const std::type_info* type = abi::__cxa_current_exception_type();
    text = "unknown exception" + (type ? " of type " + Demangle(type->name()) : std::string());
  }
  std::string stack;
  if (component != nullptr) {
    stack = component->typeName() + "." + hook;
    if (component->attached()) stack += " (object \"" + component->gameObject().name() + "\")";
  } else {
    stack = hook;
  }
  Log::Exception(text, stack);
}

}  // namespace engine
