// Each field of a run is named once, in Fields(), for both directions: a field added to the
// record needs one line there.
#include "app/trials/trials_record.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>

namespace kova_app {

namespace {

using Kova_Interaction_Core::EHandType;
using Kova_Interaction_Core::EObject_Type;

template <class Io, class Run>
void Fields(Io& io, Run& r) {
  auto& s = r.setting;
  auto& p = s.params;
  auto& f = r.figures;
  io("interaction", r.interaction);
  io("index", r.index);
  io("seed", r.seed);
  io("passed", r.passed);
  io("why", r.why);
  io("engine_hz", s.engineHz);
  io("glove_hz", s.gloveHz);
  io("approach_offset", p.approachOffset);
  io("approach_angle", p.approachAngle);
  io("yaw", p.yaw);
  io("reach_s", p.reachSeconds);
  io("descend_s", p.descendSeconds);
  io("close_s", p.closeSeconds);
  io("open_s", p.openSeconds);
  io("hold_s", p.holdSeconds);
  io("carry_s", p.carrySeconds);
  io("curl", p.curl);
  io("tremor_m", p.tremorAmplitude);
  io("tremor_hz", p.tremorHz);
  io("tremor_seed", p.tremorSeed);
  io("open_width_m", p.openWidth);
  io("reach_opening", p.reachOpening);
  io("slap_tilt", p.slapTilt);
  io("lift_tilt", p.liftTilt);
  io("grip_depth_m", p.gripDepth);
  io("squeeze_m", p.squeeze);
  io("middle_bend", p.middleBend);
  io("item", s.item);
  io("seen_offset_m", p.seenOffset);
  io("seen_scale", p.seenScale);
  io("turn_deg", p.turn);
  io("tremor_voices", p.tremorVoices);
  io("tremor_deg", p.tremorDegrees);
  io("finger_noise_deg", p.fingerNoiseDegrees);
  io("finger_noise_seed", p.fingerNoiseSeed);
  io("finger_lag_s", p.fingerLag);
  io("backswing", p.backswing);
  io("pace", p.pace);
  io("throw_speed_m_s", s.throwSpeed);
  io("throw_aim_x_m", s.throwAimX);
  io("throw_aim_z_m", s.throwAimZ);
  io("gap_at", s.gapAt);
  io("gap_s", s.gapSeconds);
  io("event_sequence", r.eventSequence);
  io("chatter", f.chatter);
  io("put_down_error_cm", f.putDownErrorCm);
  io("put_down_tilt_deg", f.putDownTiltDegrees);
  io("visible_penetration_mm", f.visiblePenetrationMm);
  io("frame_gap", f.frameGap);
  io("opening_left_s", f.opening.left);
  io("opening_right_s", f.opening.right);
  io("unintended_releases", f.unintendedReleases);
  io("first_contact_s", f.firstContact);
  io("grasp_s", f.grasp);
  io("grasp_time_s", f.graspSeconds);
  io("path_closing_s", f.pathClosingSeconds);
  if (auto* t = io.Present("release_point", f.thrown)) {
    io("release_point", t->start.position);
    io("release_velocity", t->start.releaseVelocity);
    io("landing_point", t->landed);
    io("ballistic_point", t->ballistic);
    io("throw_distance_m", t->distance);
    io("landing_error_percent", t->errorPercent);
    io("release_body_velocity", t->start.velocity);
    io("release_direction", t->start.direction);
    io("release_y_speed", t->start.ySpeed);
    io("air_friction_rate", t->start.airFrictionRate);
    io("gravity_factor", t->start.gravityFactor);
    io("gravity", t->start.gravity);
    io("use_gravity", t->start.useGravity);
    io("drag", t->start.drag);
    io("frame_s", t->start.frameSeconds);
    io("fixed_s", t->start.fixedSeconds);
    io("accumulated_s", t->start.accumulated);
    io("hand_velocity", t->handVelocity);
    io("reference_point", t->reference);
    io("reference_throw_distance_m", t->referenceDistance);
    io("reference_landing_error_percent", t->referenceErrorPercent);
    io("release_speed_ratio", t->speedRatio);
    io("leave_s", t->leaveSeconds);
  }
  io("events", r.events);
  io("trace", r.trace);
}

// ---- writing ----

template <class T>
void PutNumber(std::string& out, T v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(v)) {
      out += "null";
      return;
    }
    if (std::isinf(v)) {
      out += v > 0 ? "\"inf\"" : "\"-inf\"";
      return;
    }
  }
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);  // shortest exact form
  out.append(buf, end);
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  template <class T>
  void operator()(const char* key, const T& v) {
    out_ += first_ ? "\"" : ",\"";
    first_ = false;
    out_ += key;
    out_ += "\":";
    Put(v);
  }
  template <class T>
  const T* Present(const char*, const std::optional<T>& v) {
    return v ? &*v : nullptr;
  }

 private:
  void Put(const std::string& v) { out_ += JsonString(v); }
  void Put(bool v) { out_ += v ? "true" : "false"; }
  template <class T>
  requires std::is_arithmetic_v<T>
  void Put(T v) { PutNumber(out_, v); }
  void Put(const glm::vec3& v) {
    out_ += '[';
    PutNumber(out_, v.x);
    out_ += ',';
    PutNumber(out_, v.y);
    out_ += ',';
    PutNumber(out_, v.z);
    out_ += ']';
  }
  template <class T, size_t N>
  void Put(const std::array<T, N>& v) {
    out_ += '[';
    for (size_t i = 0; i < N; ++i) {
      if (i > 0) out_ += ',';
      PutNumber(out_, v[i]);
    }
    out_ += ']';
  }
  void Put(const std::optional<glm::vec3>& v) {
    if (v)
      Put(*v);
    else
      out_ += "null";
  }
  void Put(const std::vector<TableEvent>& events) {
    out_ += '[';
    for (size_t i = 0; i < events.size(); ++i) {
      const TableEvent& e = events[i];
      out_ += i ? ",{\"time\":" : "{\"time\":";
      PutNumber(out_, e.time);
      out_ += ",\"key\":" + JsonString(e.key()) + ",\"mObjectId\":" + std::to_string(e.objectId);
      if (!e.hand) {
        out_ += std::string(",\"mObjectType\":\"") +
                (e.objectType == EObject_Type::EButton ? "EButton" : "ECommon") + "\"";
      }
      out_ += ",\"mHandType\":" + JsonString(HandTypeName(e.handType)) +
              ",\"mEventType\":" + JsonString(e.typeName()) + "}";
    }
    out_ += ']';
  }

  std::string& out_;
  bool first_ = true;
};

// ---- reading ----

template <class T>
bool GetNumber(const JsonValue& j, T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (j.kind == JsonValue::Kind::kNull) {
      v = std::numeric_limits<T>::quiet_NaN();
      return true;
    }
    if (j.kind == JsonValue::Kind::kString && (j.text == "inf" || j.text == "-inf")) {
      v = j.text == "inf" ? std::numeric_limits<T>::infinity()
                          : -std::numeric_limits<T>::infinity();
      return true;
    }
  }
  if (j.kind != JsonValue::Kind::kNumber) return false;
  const char* end = j.text.data() + j.text.size();
  const auto [ptr, ec] = std::from_chars(j.text.data(), end, v);
  return ec == std::errc() && ptr == end;
}

class Reader {
 public:
  explicit Reader(const JsonValue& object) : object_(object) {}
  std::string error;

  template <class T>
  void operator()(const char* key, T& v) {
    if (!error.empty()) return;
    const JsonValue* j = object_.Find(key);
    if (j == nullptr) {
      error = std::string("no member \"") + key + "\"";
    } else if (!Get(*j, v)) {
      error = std::string("the member \"") + key + "\" is not " + What(v);
    }
  }
  template <class T>
  T* Present(const char* key, std::optional<T>& v) {
    if (object_.Find(key) == nullptr) return nullptr;
    return &v.emplace();
  }

 private:
  static bool Get(const JsonValue& j, std::string& v) {
    v = j.text;
    return j.kind == JsonValue::Kind::kString;
  }
  static bool Get(const JsonValue& j, bool& v) {
    v = j.boolean;
    return j.kind == JsonValue::Kind::kBool;
  }
  template <class T>
  requires std::is_arithmetic_v<T>
  static bool Get(const JsonValue& j, T& v) { return GetNumber(j, v); }
  static bool Get(const JsonValue& j, glm::vec3& v) {
    return j.kind == JsonValue::Kind::kArray && j.items.size() == 3 && GetNumber(j.items[0], v.x) &&
           GetNumber(j.items[1], v.y) && GetNumber(j.items[2], v.z);
  }
  template <class T, size_t N>
  static bool Get(const JsonValue& j, std::array<T, N>& v) {
    if (j.kind != JsonValue::Kind::kArray || j.items.size() != N) return false;
    for (size_t i = 0; i < N; ++i) {
      if (!GetNumber(j.items[i], v[i])) return false;
    }
    return true;
  }
  static bool Get(const JsonValue& j, std::optional<glm::vec3>& v) {
    if (j.kind == JsonValue::Kind::kNull) {
      v.reset();
      return true;
    }
    return Get(j, v.emplace());
  }
  static bool Get(const JsonValue& j, std::vector<TableEvent>& events) {
    if (j.kind != JsonValue::Kind::kArray) return false;
    events.clear();
    for (const JsonValue& item : j.items) {
      TableEvent e;
      if (!GetEvent(item, e)) return false;
      events.push_back(e);
    }
    return true;
  }
  static bool GetEvent(const JsonValue& j, TableEvent& e) {
    const JsonValue *time = j.Find("time"), *key = j.Find("key"), *id = j.Find("mObjectId"),
                    *hand = j.Find("mHandType"), *type = j.Find("mEventType");
    if (!time || !key || !id || !hand || !type || !GetNumber(*time, e.time) ||
        !GetNumber(*id, e.objectId))
      return false;
    e.hand = true;
    if (key->text != e.key()) {
      e.hand = false;
      if (key->text != e.key()) return false;
    }
    bool known = false;
    for (EHandType h : {EHandType::ENone, EHandType::EHandLeft, EHandType::EHandRight}) {
      if (hand->text == HandTypeName(h)) {
        e.handType = h;
        known = true;
      }
    }
    if (!known) return false;
    for (e.type = 0; e.typeName() != "?" && e.typeName() != type->text; ++e.type) {
    }
    if (e.typeName() == "?") return false;
    if (!e.hand) {
      const JsonValue* objectType = j.Find("mObjectType");
      if (!objectType) return false;
      e.objectType = objectType->text == "EButton" ? EObject_Type::EButton : EObject_Type::ECommon;
    }
    return true;
  }

  static const char* What(const std::string&) { return "a string"; }
  static const char* What(bool) { return "true or false"; }
  template <class T>
  requires std::is_arithmetic_v<T>
  static const char* What(T) {
    return std::is_integral_v<T> ? "a whole number in range" : "a number";
  }
  static const char* What(const glm::vec3&) { return "three numbers"; }
  template <class T, size_t N>
  static const char* What(const std::array<T, N>&) {
    return "a list of numbers";
  }
  static const char* What(const std::optional<glm::vec3>&) { return "three numbers or null"; }
  static const char* What(const std::vector<TableEvent>&) { return "a list of events"; }

  const JsonValue& object_;
};

}  // namespace

std::string TrialRecordJson(const TrialRun& run) {
  std::string out = "{";
  Writer writer(out);
  Fields(writer, run);
  return out + "}";
}

bool ReadTrialRecord(const JsonValue& object, TrialRun& run, std::string& error) {
  if (object.kind != JsonValue::Kind::kObject) {
    error = "a run's record is not a JSON object";
    return false;
  }
  run = TrialRun{};
  Reader reader(object);
  Fields(reader, run);
  error = reader.error;
  return error.empty();
}

}  // namespace kova_app
