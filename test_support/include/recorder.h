/*
 * Components that append a line per engine hook to a string log shared by reference, so hooks from
 * several objects end up in one sequence in the order they ran. The tag tells the writers apart.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine_test {

// A component that writes "<tag>:<hook>" into a shared log for every lifecycle hook.
class Recorder : public engine::Component {
 public:
  // Only a reference to the log is kept, so the log must outlive the component, up to its
  // "destroy" entry.
  Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

  void OnWake() override { Note("wake"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnDrawDebug() override { Note("draw"); }
  void OnApplicationQuit() override { Note("quit"); }
  void OnDestroy() override { Note("destroy"); }

  // With tag "a", OnWake appends "a:wake". Being public, it also lets a test put its own marks
  // between the hooks.
  void Note(const std::string& what) { log_.push_back(tag_ + ":" + what); }
  const std::string& tag() const { return tag_; }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

// Records only the hooks that say an object came or went.
class LifeRecorder : public engine::Component {
 public:
  LifeRecorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  // Update, draw and quit hooks are left out, so stepping more frames adds no entries.
  void OnWake() override { log_.push_back(tag_ + ":wake"); }
  void OnEnable() override { log_.push_back(tag_ + ":enable"); }
  void OnDisable() override { log_.push_back(tag_ + ":disable"); }
  void OnStart() override { log_.push_back(tag_ + ":start"); }
  void OnDestroy() override { log_.push_back(tag_ + ":destroy"); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

}  // namespace engine_test
