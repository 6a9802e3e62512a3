// The glove interface with every call recorded: each wrapper calls the library's function, then
// hands the call (arguments, results, what the library wrote) to SessionRecorder::Active();
// the callbacks the session registers are wrapped the same way. Any library behind the
// interface can be recorded so, the real one included.
#pragma once

namespace kova_rec {

// For KOVA_Device::SetEntryPointWrapper: the recording function of the entry point `name`,
// which calls `libraryFunction`; `libraryFunction` itself for a name the interface lacks.
void* RecordingEntryPoint(const char* name, void* libraryFunction);

}  // namespace kova_rec
