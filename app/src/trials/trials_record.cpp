// Each field of a run is named once, in Fields(), for both directions: a field added to the
// record needs one line there.
#include "app/trials/trials_record.h"

#include <array>
#include <optional>
#include <type_traits>

#include "scenarios/table_interactions.h"

namespace kova_app {

namespace {

// Io is the Writer or the Reader, and Run is a const TrialRun or a plain one to match, so the same
// lines copy out or fill in. The keys are the record's format: a renamed key makes records written
// before it unreadable. When reading, every member listed outside the throw's block must be there,
// and the order here decides which error is reported first.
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
  io("approach_offset_m", p.approachOffset);
  io("approach_angle_deg", p.approachAngle);
  io("yaw_deg", p.yaw);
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
  io("slap_tilt_deg", p.slapTilt);
  io("lift_tilt_deg", p.liftTilt);
  io("grip_depth_m", p.gripDepth);
  io("squeeze_m", p.squeeze);
  io("middle_bend_deg", p.middleBend);
  io("item_id", s.item);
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
  // The release point doubles as the sign that the run had a throw. The Writer enters the block
  // when the optional is set, the Reader when the key is there, and from then on every member of
  // the block is required: a record with the release point but no "landing_point_m" is refused.
  if (auto* t = io.Present("release_point_m", f.thrown)) {
    io("release_point_m", t->start.position);
    io("release_velocity_m_s", t->start.releaseVelocity);
    io("landing_point_m", t->landed);
    io("ballistic_point_m", t->ballistic);
    io("throw_distance_m", t->distance);
    io("landing_error_percent", t->errorPercent);
    io("release_body_velocity_m_s", t->start.velocity);
    io("release_direction_m_s", t->start.direction);
    io("release_y_speed_m_s", t->start.ySpeed);
    io("air_friction_rate", t->start.airFrictionRate);
    io("gravity_factor", t->start.gravityFactor);
    io("gravity_m_s2", t->start.gravity);
    io("use_gravity", t->start.useGravity);
    io("drag_per_s", t->start.drag);
    io("frame_s", t->start.frameSeconds);
    io("fixed_s", t->start.fixedSeconds);
    io("accumulated_s", t->start.accumulated);
    io("hand_velocity_m_s", t->handVelocity);
    io("reference_point_m", t->reference);
    io("reference_throw_distance_m", t->referenceDistance);
    io("reference_landing_error_percent", t->referenceErrorPercent);
    io("release_speed_ratio", t->speedRatio);
    io("leave_s", t->leaveSeconds);
  }
  io("events", r.events);
  io("trace", r.trace);
}

// ---- writing ----

class Writer {
 public:
  explicit Writer(Json& out) : out_(out) {}

  template <class T>
  void operator()(const char* key, const T& v) {
    // The type of v picks the Put overload at compile time, so a field of a new type needs a Put
    // here and a Get and a What in the Reader.
    out_[key] = Put(v);
  }
  template <class T>
  const T* Present(const char*, const std::optional<T>& v) {
    return v ? &*v : nullptr;
  }

 private:
  static Json Put(const std::string& v) { return v; }
  static Json Put(bool v) { return v; }
  template <class T>
  requires std::is_arithmetic_v<T>
  static Json Put(T v) {
    // Only floating-point values take the detour through JsonNumber. Whole numbers stay whole, so
    // a 64-bit seed is not rounded through a double.
    if constexpr (std::is_floating_point_v<T>) {
      return JsonNumber(v);
    } else {
      return v;
    }
  }
  static Json Put(const glm::vec3& v) {
    return Json::array({JsonNumber(v.x), JsonNumber(v.y), JsonNumber(v.z)});
  }
  template <class T, size_t N>
  static Json Put(const std::array<T, N>& v) {
    Json list = Json::array();
    for (const T& x : v) list.push_back(Put(x));
    return list;
  }
  // An unset point is written as null rather than left out, because the Reader treats a missing
  // member as an error.
  static Json Put(const std::optional<glm::vec3>& v) { return v ? Put(*v) : Json(nullptr); }
  static Json Put(const std::vector<TableEvent>& events) {
    Json list = Json::array();
    for (const TableEvent& e : events) list.push_back(TableEventJson(e, e.time));
    return list;
  }

  Json& out_;
};

// ---- reading ----

class Reader {
 public:
  explicit Reader(const Json& object) : object_(object) {}
  std::string error;

  template <class T>
  void operator()(const char* key, T& v) {
    // After the first error the other fields are passed over, so the message names the first
    // member that failed and the later ones keep their defaults.
    if (!error.empty()) return;
    const auto j = object_.find(key);
    if (j == object_.end()) {
      error = std::string("no member \"") + key + "\"";
    } else if (!Get(*j, v)) {
      // A seed stored as text gives: the member "seed" is not a whole number in range.
      error = std::string("the member \"") + key + "\" is not " + What(v);
    }
  }
  template <class T>
  T* Present(const char* key, std::optional<T>& v) {
    // Without the key the optional is left untouched, which is empty since ReadTrialRecord starts
    // from a fresh run. Otherwise a default value is put in for the following fields to fill. An
    // earlier error does not matter here, as those fields then return at once and the record is
    // refused.
    if (!object_.contains(key)) return nullptr;
    return &v.emplace();
  }

 private:
  static bool Get(const Json& j, std::string& v) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  }
  // A bool is an arithmetic type too, but a plain function is preferred to the template below for
  // an exact match, so a number such as 1 is not taken for true.
  static bool Get(const Json& j, bool& v) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
  }
  template <class T>
  requires std::is_arithmetic_v<T>
  static bool Get(const Json& j, T& v) { return ReadJsonNumber(j, v); }
  // The coordinates are read one after the other, so a bad third one leaves the first two already
  // changed; the caller has to discard the value on false.
  static bool Get(const Json& j, glm::vec3& v) {
    return j.is_array() && j.size() == 3 && ReadJsonNumber(j[0], v.x) &&
           ReadJsonNumber(j[1], v.y) && ReadJsonNumber(j[2], v.z);
  }
  template <class T, size_t N>
  static bool Get(const Json& j, std::array<T, N>& v) {
    // The length must match exactly: a list that is too short is refused rather than filled up
    // with defaults, and a longer one is not cut.
    if (!j.is_array() || j.size() != N) return false;
    for (size_t i = 0; i < N; ++i) {
      if (!ReadJsonNumber(j[i], v[i])) return false;
    }
    return true;
  }
  static bool Get(const Json& j, std::optional<glm::vec3>& v) {
    // Null is a valid value meaning no point, unlike a missing member, which has failed before
    // this is reached.
    if (j.is_null()) {
      v.reset();
      return true;
    }
    return Get(j, v.emplace());
  }
  static bool Get(const Json& j, std::vector<TableEvent>& events) {
    if (!j.is_array()) return false;
    events.clear();
    for (const Json& item : j) {
      TableEvent e;
      // One unreadable event refuses the whole list, though the events before it have already been
      // added.
      if (!ReadTableEvent(item, e)) return false;
      events.push_back(e);
    }
    return true;
  }

  // The argument only selects the overload by its type; its value is not looked at, so a member
  // that failed to read can be passed.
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

  const Json& object_;
};

}  // namespace

Json TrialRecordJson(const TrialRun& run) {
  Json out = Json::object();
  Writer writer(out);
  Fields(writer, run);
  // The short name of the interaction in the file, its title in the program.
  if (const TableInteraction* i = FindTableInteraction(run.interaction)) {
    // Replaces the title that Fields wrote; ReadTrialRecord turns the name back into the title. An
    // interaction the table does not know keeps its text as it was, and reading such a record
    // fails.
    out["interaction"] = i->name;
  }
  return out;
}

bool ReadTrialRecord(const Json& object, TrialRun& run, std::string& error) {
  // Checked before the Reader is made, since its lookups by key make sense only on an object.
  if (!object.is_object()) {
    error = "a run's record is not a JSON object";
    return false;
  }
  // Starting afresh keeps a throw or other values of an earlier record in the same variable from
  // showing through. It also means that on failure the caller's run is lost and may be half
  // filled, so it should be used only when true is returned.
  run = TrialRun{};
  Reader reader(object);
  Fields(reader, run);
  error = reader.error;
  if (error.empty()) {
    // Looked up only after all fields were read, so a read error is not hidden by a complaint
    // about an interaction that is still empty.
    const TableInteraction* i = FindTableInteraction(run.interaction);
    if (i == nullptr) {
      error = "no interaction is named \"" + run.interaction + "\"";
    } else {
      run.interaction = i->title;
    }
  }
  return error.empty();
}

}  // namespace kova_app
