#include "glove_sdk/files/kova_read_hand_thickness.h"

#include <memory>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/text_request.h"
#include "engine/world.h"
#include "files/number_text.h"
#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA {

std::string Kova_Read_Hand_Thickness::ReaderPath() {
  if (readerPath_) return *readerPath_;
#ifdef __ANDROID__
  return "file:///storage/emulated/0/Download/Thickness.txt";
#else
  // Escaped and absolute: a folder named "100%AB" or a relative data folder still reads its own
  // file.
  return engine::FilePathToUrl(engine::Application::persistentDataPath() + "/Thickness.txt");
#endif
}

void Kova_Read_Hand_Thickness::SetReaderPath(std::string url) {
  readerPath_ = std::move(url);
}
void Kova_Read_Hand_Thickness::ResetReaderPathForTests() {
  readerPath_.reset();
}

void Kova_Read_Hand_Thickness::OnWake() {
  isRead = false;
  LoadByWWW();
}

void Kova_Read_Hand_Thickness::LoadByWWW() {
  StartRoutine(DoLoadByWWW());
}

void Kova_Read_Hand_Thickness::OnUpdate() {
  KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  // Returning before isRead is cleared keeps a value that loaded too early: it is sent in the
  // first later frame where the manager is connected and the dongle has started.
  if (manager == nullptr || !manager->IsConected() || !manager->IsStartDongle.load()) return;
  if (!isRead) return;
  manager->SetHandThickness(Thickness);
  isRead = false;
}

engine::Routine Kova_Read_Hand_Thickness::DoLoadByWWW() {
  const std::string url = ReaderPath();
  engine::Log::Info("doLoadByWWW == url ==================   " + url);
  const std::shared_ptr<engine::TextRequest> request = world().ReadText(url);
  // A named awaiter whose predicate holds a plain pointer (the request lives in this frame):
  // GCC 12 mishandles the lifetime of non-trivial captures in a temporary awaiter.
  const engine::TextRequest* pending = request.get();
  engine::WaitUntil finished{[pending] { return pending->isDone(); }};
  co_await finished;
  if (!request->succeeded()) {
    engine::Log::Info("file err");
    engine::Log::Info("Kova_Read_Hand_Thickness: " + request->error());
    co_return;
  }
  const std::string& text = request->text();
  engine::Log::Info(text);
  float value = 0;
  // White space around the number is accepted, so a file holding "0.25" and a line break gives
  // 0.25.
  if (detail::ParseFiniteFloat(text, value)) {
    Thickness = value;
    isRead = true;
    engine::Log::Info("file complete = " + detail::FloatText(value));
  } else {
    // isRead is not raised here, so this zero does not by itself cause a send.
    Thickness = 0;
    engine::Log::Info("float.TryParse  err ");
  }
}

}  // namespace KOVA
