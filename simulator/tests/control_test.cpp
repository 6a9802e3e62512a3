/*
 * Runs the glove library as its client would, while the kovaSim_ calls play the hardware: they
 * produce frames, move the clock, pull the dongle, force failures and read back what was recorded.
 * A test sets up a condition, calls the entry points and compares return values, queued frames,
 * events and the call log. Events arrive on another thread, so kovaSim_FlushEvents has to come
 * before CallbackRecorder::Take. Take also empties the recorder, which lets a test discard earlier
 * events before it counts new ones.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sim_fixture.h"

using ::testing::ElementsAre;

// A short tour: the connect sequence the system sends, frames, bindings, vibration, events,
// and what the control interface reads back.
TEST_F(SimTest, TourOfAConnectedSession) {
  CallbackRecorder rec;
  // Registered before the start, so that the dongle's insert event is the first one recorded.
  rec.Register();
  appendSupportFlags("WithoutTracker");
  kovaDongleStart(nullptr);
  forceWorkingHand(WorkingHand::WH_DoubleHands);
  setReducedOutputDataFreq(1);
  enableFingerAdbFixed(1);
  const float left[3] = {-0.025f, 0.063f, 0.04f};
  const float right[3] = {0.04f, -0.052f, 0.04f};
  setWristPositionInTrackerFrame(left, right);
  enableFreeVibratorSupport();
  setOptiSensorBindState(GloveMod::GM_LeftGlove, "Pico Neo3 Controller left",
                         OpticalSensorType::OST_HTC_VIVE_Tracker);

  EXPECT_EQ(isDongleAvailable(), 1);
  KOVAGloveStatus status = KOVAGloveStatus::DV_Unknown;
  readDeviceStatus(&status);
  EXPECT_EQ(status, KOVAGloveStatus::DV_BothGloveAvailable);

  // Two rounds with two connected gloves make four frames, left before right. The index counts
  // rounds, not frames, so frames[2] and frames[3] both carry 2.
  EXPECT_EQ(kovaSim_GenerateFrames(2), 4u);
  const auto frames = DrainFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].glove, GloveMod::GM_LeftGlove);
  EXPECT_EQ(frames[1].glove, GloveMod::GM_RightGlove);
  EXPECT_EQ(frames[2].frameIndex, 2);
  EXPECT_EQ(frames[3].frameIndex, 2);

  char id[KOVA_BIND_IDENTITY_BUFFER];
  OpticalSensorType type = OpticalSensorType::OST_Unknown;
  EXPECT_EQ(getOptiSensorBindState(GloveMod::GM_LeftGlove, id, sizeof id, &type), 1);
  EXPECT_STREQ(id, "Pico Neo3 Controller left");
  EXPECT_EQ(type, OpticalSensorType::OST_HTC_VIVE_Tracker);
  // The right glove was never bound, so the query reports 0.
  EXPECT_EQ(getOptiSensorBindState(GloveMod::GM_RightGlove, id, sizeof id, &type), 0);

  const VibrationParam vib{VibratorTag::VT_All, {VibratingLevel::VL_High, 500, 1}};
  queuedFreeVibratorVibration(&vib);
  char* sn = getDongleSN();
  ASSERT_NE(sn, nullptr);
  std::free(sn);  // the caller owns the serial number

  // The log keeps call order and writes arguments as text: enumerations as numbers, a null pointer
  // as "null", and for a binding query the buffer size instead of the identity. isDongleAvailable
  // and readDeviceStatus ran above but are absent, being polled calls.
  EXPECT_THAT(
      kova_sim::CallLog(),
      ElementsAre("setGloveStateChangedHandle(set)", "setDongleStateChangedHandle(set)",
                  "appendSupportFlags(WithoutTracker)", "kovaDongleStart(null)",
                  "forceWorkingHand(2)", "setReducedOutputDataFreq(1)", "enableFingerAdbFixed(1)",
                  "setWristPositionInTrackerFrame(-0.025,0.063,0.04;0.04,-0.052,0.04)",
                  "enableFreeVibratorSupport()",
                  "setOptiSensorBindState(1,Pico Neo3 Controller left,0)",
                  "getOptiSensorBindState(1,64)", "getOptiSensorBindState(2,64)",
                  "queuedFreeVibratorVibration(0,1,500,1)", "getDongleSN()"));
  // Four reads return the frames and a fifth finds the queue empty.
  EXPECT_EQ(kovaSim_CallCount("readBVHData"), 5u);  // polling: counted, not logged
  EXPECT_EQ(kovaSim_CallCount("isDongleAvailable"), 1u);

  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.running, 1);
  EXPECT_EQ(s.workingHand, WorkingHand::WH_DoubleHands);
  EXPECT_EQ(s.fingerAdbFixed, 1);
  EXPECT_EQ(s.freeVibratorSupport, 1);
  EXPECT_FLOAT_EQ(s.rightWristOffset[1], -0.052f);
  ASSERT_EQ(kovaSim_VibrationCount(), 1u);
  KovaSimVibration v{};
  ASSERT_EQ(kovaSim_GetVibration(0, &v), 1);
  EXPECT_EQ(v.kind, KOVA_SIM_VIB_FREE);
  EXPECT_EQ(v.param.vibrationEffect.duration, 500u);
  // The record keeps whether free vibration was enabled at the time; enableFreeVibratorSupport ran
  // earlier, so it is 1.
  EXPECT_EQ(v.freeSupportEnabled, 1);
  ASSERT_EQ(kovaSim_BindingCount(), 1u);
  EXPECT_EQ(kovaSim_TestSupportFlag("WithoutTracker"), 1);

  kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_Magneticed);
  // Without this wait Take could run before the handlers have been called and return too few
  // events.
  ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
  const auto events = rec.Take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].glove);  // the dongle announces itself at start
  EXPECT_EQ(events[0].event, static_cast<int32_t>(DongleEvent::DE_Insert));
  EXPECT_TRUE(events[1].glove);
  EXPECT_EQ(events[1].hand, static_cast<int32_t>(GloveMod::GM_LeftGlove));
  EXPECT_EQ(events[1].event, static_cast<int32_t>(GloveEvent::GE_Magneticed));
  // Handlers run on a thread other than the caller's, so whatever they share with it needs
  // locking.
  EXPECT_NE(events[1].thread, std::this_thread::get_id());

  kovaDongleStop();
  EXPECT_EQ(isDongleAvailable(), 0);
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.running, 0);
  EXPECT_EQ(s.stopCount, 1);
}

TEST_F(SimTest, SecondStartKeepsTheRunningDevice) {
  kovaDongleStart(nullptr);
  kovaDongleStart(nullptr);
  KovaSimSettings s{};
  kovaSim_GetSettings(&s);
  // Both starts reach the call log, but startCount rises just for the one that started the device.
  // The second stop below is left out of stopCount in the same way.
  EXPECT_EQ(s.startCount, 1);
  EXPECT_THAT(kova_sim::CallNames(), ElementsAre("kovaDongleStart", "kovaDongleStart"));
  kovaDongleStop();
  kovaDongleStop();  // a stop without a running device is harmless
  kovaSim_GetSettings(&s);
  EXPECT_EQ(s.stopCount, 1);
}

TEST_F(SimTest, DeviceStatusFollowsGlovesAndTakesAnyScriptedCode) {
  struct Case {
    bool left, right;
    KOVAGloveStatus expected;
  };
  kovaDongleStart(nullptr);
  // The four combinations of connected gloves; with no scripted code set, the status is worked out
  // from these two flags.
  for (const Case& c : {Case{true, true, KOVAGloveStatus::DV_BothGloveAvailable},
                        Case{true, false, KOVAGloveStatus::DV_LeftGloveAvailable},
                        Case{false, true, KOVAGloveStatus::DV_RightGloveAvailable},
                        Case{false, false, KOVAGloveStatus::DV_NoGlove}}) {
    kovaSim_SetGloveConnected(GloveMod::GM_LeftGlove, c.left);
    kovaSim_SetGloveConnected(GloveMod::GM_RightGlove, c.right);
    KOVAGloveStatus st = KOVAGloveStatus::DV_Unknown;
    readDeviceStatus(&st);
    EXPECT_EQ(st, c.expected) << c.left << c.right;
    // One frame for each connected glove: 2, 1, 1 and 0 over the four cases.
    EXPECT_EQ(kovaSim_GenerateFrames(1), (c.left ? 1u : 0u) + (c.right ? 1u : 0u));
    SensorModulesOfDeviceStatus m{};
    readSensorModulesOfDeviceStatus(&m);
    EXPECT_EQ(m.sensorModuleStatus[0].online, c.right ? 1 : 0);  // right glove hand sensor
    EXPECT_EQ(m.sensorModuleStatus[6].online, c.left ? 1 : 0);   // left glove hand sensor
  }
  // Removes the four frames the loop left in the queue.
  DrainFrames();

  kovaSim_SetDeviceStatus(7);  // out of range codes travel as given
  // Read through a plain integer, because 7 has to come back unchanged and is compared as a
  // number, not as an enumerator.
  int32_t raw = -1;
  readDeviceStatus(reinterpret_cast<KOVAGloveStatus*>(&raw));
  EXPECT_EQ(raw, 7);
  kovaSim_ClearDeviceStatus();
  readDeviceStatus(reinterpret_cast<KOVAGloveStatus*>(&raw));
  // Clearing the script returns to the derived status, and the last case of the loop left both
  // gloves disconnected.
  EXPECT_EQ(raw, static_cast<int32_t>(KOVAGloveStatus::DV_NoGlove));
}

TEST_F(SimTest, SensorModulesComeBackWholeAndDriftWithTime) {
  kovaDongleStart(nullptr);
  const SensorModuleStatus set{12, 77, 88, 1};
  ASSERT_EQ(kovaSim_SetSensorModule(13, &set), 1);
  // An index of 16 is refused, while 13 above is accepted and its values come back as set.
  EXPECT_EQ(kovaSim_SetSensorModule(16, &set), 0);
  SensorModulesOfDeviceStatus m{};
  EXPECT_NE(readSensorModulesOfDeviceStatus(&m), 0);
  EXPECT_EQ(m.cbSize, 260u);
  EXPECT_EQ(m.sensorModuleStatus[13].energyValue, 77u);
  // A slot that was not set still reads full charge.
  EXPECT_EQ(m.sensorModuleStatus[2].energyValue, 100u);

  CallbackRecorder rec;
  rec.Register();
  ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
  // Discards the events so far, so that the count below sees just those caused by the drift.
  rec.Take();
  // Drift has to be on before the clock moves, or the 9100 s would not wear the batteries down.
  kovaSim_SetStatusDrift(1);
  kovaSim_AdvanceTime(9100);  // two and a half hours: the batteries pass half charge
  readSensorModulesOfDeviceStatus(&m);
  // Two and a half hours are 9000 s; the extra 100 s take the charge below 50.
  EXPECT_EQ(m.sensorModuleStatus[0].energyValue, 49u);
  for (int i = 0; i < 12; ++i) {
    // Signal and magnetic values vary with the drift, so ranges are checked here and not exact
    // numbers.
    EXPECT_GE(m.sensorModuleStatus[i].signalValue, 60u);
    EXPECT_LE(m.sensorModuleStatus[i].signalValue, 100u);
    EXPECT_GE(m.sensorModuleStatus[i].magneticValue, 30u);  // 85 at least outside a disturbance
    EXPECT_LE(m.sensorModuleStatus[i].magneticValue, 100u);
  }
  int32_t leftLevel = -1, rightLevel = -1;
  EXPECT_EQ(getGlovesPowerLevel(&leftLevel, &rightLevel), 1);
  EXPECT_EQ(leftLevel, 2);  // Normal
  ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
  // Indexed by the hand number of the event, 1 for left and 2 for right; element 0 belongs to
  // neither glove.
  int normalPower[3] = {0, 0, 0};
  for (const auto& e : rec.Take()) {
    if (e.event == static_cast<int32_t>(GloveEvent::GE_NormalPower)) ++normalPower[e.hand];
  }
  // The event marks the change of level, so each glove sends it once however far the clock jumped.
  EXPECT_EQ(normalPower[1], 1);
  EXPECT_EQ(normalPower[2], 1);
}

TEST_F(SimTest, MagneticDisturbanceComesAndGoesWithItsEvents) {
  CallbackRecorder rec;
  rec.Register();
  kovaDongleStart(nullptr);
  kovaSim_SetStatusDrift(1);
  // Tracks each hand's state from events alone, to be compared with the sensor values every
  // second.
  bool disturbed[3] = {false, false, false};
  int episodes[3] = {0, 0, 0};
  // Steps of one second with a flush in each tie an event to the sensor value of the same second;
  // one long jump would show just the final state.
  for (int second = 1; second <= 600; ++second) {
    kovaSim_AdvanceTime(1.0);
    ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
    for (const auto& e : rec.Take()) {
      // The dongle's insert event from the start also arrives here and says nothing about a glove.
      if (!e.glove) continue;
      if (e.event == static_cast<int32_t>(GloveEvent::GE_Magneticed)) {
        // Begin and end must alternate: a second begin without an end between them fails here, and
        // an end without a begin fails below.
        EXPECT_FALSE(disturbed[e.hand]);
        EXPECT_GE(second, 120) << "calm at first";
        disturbed[e.hand] = true;
        ++episodes[e.hand];
      } else if (e.event == static_cast<int32_t>(GloveEvent::GE_NotMagneticed)) {
        EXPECT_TRUE(disturbed[e.hand]);
        disturbed[e.hand] = false;
      }
    }
    SensorModuleStatus left{}, right{};
    kovaSim_GetSensorModule(6, &left);
    kovaSim_GetSensorModule(0, &right);
    // Events and readings have to agree at every step: the value is below 50 exactly while the
    // hand counts as disturbed.
    EXPECT_EQ(left.magneticValue < 50, disturbed[1]) << second;
    EXPECT_EQ(right.magneticValue < 50, disturbed[2]) << second;
  }
  // Without at least one episode per hand, the checks in the loop would pass on a field that never
  // changed.
  EXPECT_GE(episodes[1], 1);
  EXPECT_GE(episodes[2], 1);
}

TEST_F(SimTest, DongleRemovalAndReturn) {
  CallbackRecorder rec;
  rec.Register();
  kovaDongleStart(nullptr);
  kovaSim_GenerateFrames(1);
  kovaSim_RemoveDongle();
  EXPECT_EQ(isDongleAvailable(), 0);
  EXPECT_TRUE(DrainFrames().empty());  // the frames in flight are lost with the dongle
  // Both gloves are still connected, yet no frame is made while the dongle is out.
  EXPECT_EQ(kovaSim_GenerateFrames(1), 0u);
  KOVAGloveStatus st = KOVAGloveStatus::DV_Unknown;
  readDeviceStatus(&st);
  // A missing dongle outranks the gloves: the status is DV_NoDongle although neither glove was
  // disconnected.
  EXPECT_EQ(st, KOVAGloveStatus::DV_NoDongle);
  SensorModulesOfDeviceStatus m{};
  EXPECT_EQ(readSensorModulesOfDeviceStatus(&m), 0);
  EXPECT_EQ(m.sensorModuleStatus[0].online, 0);
  EXPECT_EQ(getDongleSN(), nullptr);

  kovaSim_ReturnDongle();
  EXPECT_EQ(isDongleAvailable(), 1);
  // Frames resume for both gloves without another kovaDongleStart.
  EXPECT_EQ(kovaSim_GenerateFrames(1), 2u);
  ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
  const auto events = rec.Take();
  // The start, the removal and the return each send one event, in that order.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].event, static_cast<int32_t>(DongleEvent::DE_Insert));
  EXPECT_EQ(events[1].event, static_cast<int32_t>(DongleEvent::DE_Removed));
  EXPECT_EQ(events[2].event, static_cast<int32_t>(DongleEvent::DE_Insert));
}

TEST_F(SimTest, FailingEntryPointReturnsItsFailureValueUntilReleased) {
  kovaDongleStart(nullptr);
  // Bound beforehand, so the 0 from getOptiSensorBindState below is due to the forced failure and
  // not to a missing binding.
  setOptiSensorBindState(GloveMod::GM_RightGlove, "tracker", OpticalSensorType::OST_Unknown);
  // An unknown name is refused, so a misspelt one can't pass for a failure that was set.
  EXPECT_EQ(kovaSim_FailEntryPoint("noSuchEntryPoint", 1), 0);
  for (const char* name : {"isDongleAvailable", "getDongleSN", "readDeviceStatus", "readBVHData",
                           "getOptiSensorBindState", "saveCalibrationData"}) {
    ASSERT_EQ(kovaSim_FailEntryPoint(name, 1), 1) << name;
  }
  // Generation goes on while readBVHData fails. The two frames wait in the queue and are read once
  // the failure is released.
  kovaSim_GenerateFrames(1);
  EXPECT_EQ(isDongleAvailable(), 0);
  EXPECT_EQ(getDongleSN(), nullptr);
  KOVAGloveStatus st = KOVAGloveStatus::DV_Unknown;
  readDeviceStatus(&st);
  EXPECT_EQ(st, KOVAGloveStatus::DV_Unknown);  // nothing written
  GloveBVHData f{};
  readBVHData(&f);
  // The record was zeroed, so bUpdate at 0 shows that the failing read delivered no frame.
  EXPECT_EQ(f.bUpdate, 0);
  char id[64] = "";
  EXPECT_EQ(getOptiSensorBindState(GloveMod::GM_RightGlove, id, sizeof id, nullptr), 0);
  const std::string path = ::testing::TempDir() + "kova_sim_fail.cal";
  EXPECT_EQ(saveCalibrationData(path.c_str()), 0);

  kovaSim_FailEntryPoint("readBVHData", 0);
  EXPECT_EQ(DrainFrames().size(), 2u);
  kovaSim_FailEntryPoint("isDongleAvailable", 0);
  EXPECT_EQ(isDongleAvailable(), 1);
}

TEST_F(SimTest, CallLogKeepsTheNewestEntriesAndCountsPolling) {
  // Each call has a different argument, so an entry can be told by its number. The log holds
  // 100000, so the first five calls (1 to 5) drop out and the oldest left is 6.
  for (int i = 0; i < 100005; ++i) setReducedOutputDataFreq(static_cast<uint32_t>(i + 1));
  for (int i = 0; i < 1000; ++i) isDongleAvailable();
  EXPECT_EQ(kovaSim_CallLogSize(), 100000u);
  // The total includes the dropped entries, but not the 1000 polling calls.
  EXPECT_EQ(kovaSim_CallLogTotal(), 100005u);
  EXPECT_EQ(kovaSim_CallCount("isDongleAvailable"), 1000u);
  char name[64], args[64];
  ASSERT_EQ(kovaSim_CallLogEntry(0, name, sizeof name, args, sizeof args), 1);
  EXPECT_STREQ(name, "setReducedOutputDataFreq");
  EXPECT_STREQ(args, "6");
  // Entries run from 0 to 99999, so an index equal to the size is refused.
  EXPECT_EQ(kovaSim_CallLogEntry(100000, name, sizeof name, args, sizeof args), 0);
  kovaSim_ClearCallLog();
  EXPECT_EQ(kovaSim_CallLogSize(), 0u);
  // Clearing the log also resets the counts of polled calls.
  EXPECT_EQ(kovaSim_CallCount("isDongleAvailable"), 0u);
}

TEST_F(SimTest, BindingIdentityIsCutToTheCallersBuffer) {
  const std::string longId(100, 'x');
  setOptiSensorBindState(GloveMod::GM_LeftGlove, longId.c_str(),
                         OpticalSensorType::OST_HTC_VIVE_Controller);
  // A binding belongs to a single glove, so this one can't be queried later, though the call
  // itself is recorded.
  setOptiSensorBindState(GloveMod::GM_BothGloves, "ignored", OpticalSensorType::OST_Unknown);
  char buf[KOVA_BIND_IDENTITY_BUFFER];
  // Filled with a visible character, so the string can end just where the call wrote its
  // terminator.
  std::memset(buf, '#', sizeof buf);
  OpticalSensorType type = OpticalSensorType::OST_Unknown;
  ASSERT_EQ(getOptiSensorBindState(GloveMod::GM_LeftGlove, buf, sizeof buf, &type), 1);
  // The buffer has 64 bytes: 63 characters of the identity and the terminator.
  EXPECT_EQ(std::string(buf), std::string(63, 'x'));
  EXPECT_EQ(type, OpticalSensorType::OST_HTC_VIVE_Controller);
  EXPECT_EQ(getOptiSensorBindState(GloveMod::GM_BothGloves, buf, sizeof buf, &type), 0);
  EXPECT_EQ(kovaSim_BindingCount(), 2u);  // both calls are kept for read-back
}

TEST_F(SimTest, DeviceQueriesAnswerOnlyWhileTheDongleIsAvailable) {
  // The first pass asks before any start, the second after it. The variables are made anew in each
  // pass, so a refused query shows as values left at their initial state.
  for (const bool started : {false, true}) {
    if (started) kovaDongleStart(nullptr);
    DongleFirmwareVersion dongle{};
    GloveFirmwareVersion left{}, right{};
    int32_t leftLevel = -1, rightLevel = -1;
    EXPECT_EQ(getDongleFirmwareVersion(&dongle), started ? 1 : 0);
    EXPECT_EQ(getGloveFirmwareVersion(&left, &right), started ? 1 : 0);
    EXPECT_EQ(getGlovesPowerLevel(&leftLevel, &rightLevel), started ? 1 : 0);
    EXPECT_EQ(getDongleRunningMode(),
              started ? DongleRunningMode::Running_In_App : DongleRunningMode::Running_In_Unknown);
    // The version was zeroed, so a non-zero major number means the query filled it in.
    EXPECT_EQ(dongle.appVer.major != 0, started);
    EXPECT_EQ(right.gloveType, started ? GloveMod::GM_RightGlove : GloveMod{});
    EXPECT_EQ(leftLevel, started ? 0 : -1);  // Full, or untouched
  }

  CallbackRecorder rec;
  rec.Register();
  ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
  rec.Take();  // the start's dongle event
  int32_t table[KOVA_RADIO_FREQUENCY_TABLE] = {};
  ASSERT_EQ(getDongleRadioFrequencyTable(table), KOVA_RADIO_FREQUENCY_TABLE);
  // The first table entry is the frequency in use after a start.
  EXPECT_EQ(getCurrentRadioFrequency(), table[0]);
  EXPECT_EQ(setDongleRadioFrequency(table[0] + 1, 0), 0);  // not in the table
  EXPECT_EQ(setDongleRadioFrequency(table[3], 1), 1);
  EXPECT_EQ(getCurrentRadioFrequency(), table[3]);
  ASSERT_EQ(kovaSim_FlushEvents(10000), 1);
  const auto events = rec.Take();
  // Two events in all also show that the refused frequency sent none.
  ASSERT_EQ(events.size(), 2u);  // one per glove
  EXPECT_EQ(events[0].event, static_cast<int32_t>(GloveEvent::GE_RadioFrequencyChanged));
}

TEST_F(SimTest, NullArgumentsAreRefusedWithoutHarm) {
  kovaDongleStart(nullptr);
  // Made before the null calls, so the final drain can show that none of them used up a frame,
  // readBVHData(nullptr) included.
  kovaSim_GenerateFrames(1);
  setWristPositionInTrackerFrame(nullptr, nullptr);
  getWristPositionInTrackerFrame(nullptr, nullptr);
  setBvhToOpt(nullptr);
  getBvhToOpt(nullptr);
  setOptiSensorBindState(GloveMod::GM_LeftGlove, nullptr, OpticalSensorType::OST_Unknown);
  EXPECT_EQ(getOptiSensorBindState(GloveMod::GM_LeftGlove, nullptr, 64, nullptr), 0);
  EXPECT_EQ(getDongleFirmwareVersion(nullptr), 0);
  // Where there are two outputs each may be null, and the result still tells that the dongle
  // answered. The dongle version above has a single output, so null fails it.
  EXPECT_EQ(getGloveFirmwareVersion(nullptr, nullptr), 1);
  EXPECT_EQ(getGlovesPowerLevel(nullptr, nullptr), 1);
  EXPECT_EQ(getDongleRadioFrequencyTable(nullptr), 0);
  pushOpticalSensorData(nullptr, OpticalSensorType::OST_Unknown, nullptr, nullptr);
  pushOpticalSensorDataWithHandType(GloveMod::GM_LeftGlove, OpticalSensorType::OST_Unknown, nullptr,
                                    nullptr);
  readBVHData(nullptr);
  readDeviceStatus(nullptr);
  EXPECT_EQ(readSensorModulesOfDeviceStatus(nullptr), 0);
  EXPECT_EQ(loadCalibrationData(nullptr), 0);
  EXPECT_EQ(saveCalibrationData(nullptr), 0);
  appendSupportFlags(nullptr);
  removeSupportFlags(nullptr);
  EXPECT_EQ(testSupportFlags(nullptr), 0);
  queuedFreeVibratorVibration(nullptr);
  // Nothing was kept from them, and the device still runs.
  EXPECT_EQ(kovaSim_OpticalSampleCount(), 0u);
  EXPECT_EQ(kovaSim_VibrationCount(), 0u);
  // One round for two gloves, still complete.
  EXPECT_EQ(DrainFrames().size(), 2u);
}
