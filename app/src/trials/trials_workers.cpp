#include "trials/trials_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "app/cli/glove_library_check.h"
#include "app/cli/stop_signal.h"
#include "app/output/json.h"
#include "app/scenarios/scenario_runner.h"
#include "app/trials/trials_record.h"
#include "engine/application.h"

namespace kova_app {

namespace {

// How often the pool looks at the stop flag and the progress while every worker is busy.
constexpr int kPollMilliseconds = 250;
// Workers that exit one after another before playing a single run: they cannot be run at all.
constexpr int kDeadStartsToGiveUp = 3;

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string JobLine(const TrialJob& job) {
  return std::to_string(job.index) + '\t' + std::to_string(job.seed) + '\t' + job.interaction +
         '\n';
}

// "killed by signal 11 (Segmentation fault)" or "ended with status 3".
std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "was killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  return "ended";
}

// The record of a run its worker did not return: failed, with the reason, and the setting it
// was given so that the replay command shows what it played.
TrialRun LostRun(const TrialJob& job, const TrialOptions& options, const std::string& why) {
  TrialRun r;
  r.interaction = job.interaction;
  r.index = job.index;
  r.seed = job.seed;
  r.setting = ProfileSetting(options.profile, job.seed, options.jitter);
  r.passed = false;
  r.why = why;
  return r;
}

struct Worker {
  pid_t pid = -1;
  int in = -1;          // the worker's standard input: the runs it is given
  int out = -1;         // its standard output: the records
  std::string pending;  // bytes of a record line not yet complete
  long job = -1;        // the plan position it is playing; -1 when idle
  int played = 0;

  void CloseInput() {
    if (in >= 0) ::close(in);
    in = -1;
  }
};

class WorkerPool {
 public:
  WorkerPool(const std::vector<TrialJob>& plan, const TrialOptions& options,
             const TrialArrived& arrived, std::ostream& err)
      : plan_(plan), options_(options), arrived_(arrived), err_(err) {
    char jitter[32];
    // The float exactly: 17 digits give back the double that holds it.
    std::snprintf(jitter, sizeof jitter, "%.17g", double(options.jitter));
    args_ = {"kova_app",   "trials-worker",
             "--jitter",   jitter,
             "--profile",  TrialProfileName(options.profile),
             "--grasp",    options.steadyGrasp ? "steady" : "as-written",
             "--data-dir", engine::Application::persistentDataPath()};
  }

  // Workers still running (the pool gave up waiting) are ended.
  ~WorkerPool() {
    for (Worker& w : workers_) {
      w.CloseInput();
      if (w.out >= 0) ::close(w.out);
      if (w.pid > 0) {
        ::kill(w.pid, SIGKILL);
        Reap(w);
      }
    }
  }

  bool Play(int jobs, const std::function<void()>& tick) {
    workers_.resize(static_cast<size_t>(std::min<size_t>(size_t(jobs), plan_.size())));
    for (Worker& w : workers_) {
      if (Start(w)) Give(w);
    }
    while (Alive() > 0) {
      std::vector<pollfd> fds;
      std::vector<Worker*> who;
      for (Worker& w : workers_) {
        if (w.out < 0) continue;
        fds.push_back({w.out, POLLIN, 0});
        who.push_back(&w);
      }
      const int ready = ::poll(fds.data(), fds.size(), kPollMilliseconds);
      if (ready < 0 && errno != EINTR) {
        err_ << "trials: cannot wait for the worker processes: " << std::strerror(errno) << '\n';
        return false;
      }
      if (StopRequested()) {
        for (Worker& w : workers_) {
          if (w.job < 0) w.CloseInput();
        }
      }
      for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        if (fds[i].revents != 0) Read(*who[i]);
      }
      if (tick) tick();
    }
    return !gaveUp_;
  }

 private:
  size_t Alive() const {
    return size_t(std::count_if(workers_.begin(), workers_.end(),
                                [](const Worker& w) { return w.out >= 0; }));
  }

  bool Start(Worker& w) {
    if (gaveUp_) return false;
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) return Failed("cannot make a pipe");
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
      ::close(toChild[0]);
      ::close(toChild[1]);
      return Failed("cannot make a pipe");
    }
    std::vector<char*> argv;
    for (std::string& a : args_) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
      return Failed("cannot start a worker process");
    }
    if (pid == 0) {
      // A process group of its own: a Ctrl-C on the terminal reaches the parent alone, which
      // lets the runs in flight finish.
      ::setpgid(0, 0);
      ::signal(SIGPIPE, SIG_DFL);
      ::dup2(toChild[0], STDIN_FILENO);
      ::dup2(fromChild[1], STDOUT_FILENO);
      ::execv("/proc/self/exe", argv.data());
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    KillOnSecondSignal(pid);
    w = Worker{};
    w.pid = pid;
    w.in = toChild[1];
    w.out = fromChild[0];
    return true;
  }

  bool Failed(const char* what) {
    err_ << "trials: " << what << ": " << std::strerror(errno) << '\n';
    gaveUp_ = true;
    return false;
  }

  // The next run for an idle worker, or the end of its input when there is none.
  void Give(Worker& w) {
    if (StopRequested() || gaveUp_ || next_ >= plan_.size()) {
      w.CloseInput();
      return;
    }
    if (w.in < 0 || !WriteAll(w.in, JobLine(plan_[next_]))) {
      w.CloseInput();  // the worker is gone; its end of output follows
      return;
    }
    w.job = long(next_++);
  }

  void Read(Worker& w) {
    char chunk[65536];
    const ssize_t n = ::read(w.out, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      Ended(w);
      return;
    }
    w.pending.append(chunk, size_t(n));
    for (size_t end; (end = w.pending.find('\n')) != std::string::npos;) {
      const std::string line = w.pending.substr(0, end);
      w.pending.erase(0, end + 1);
      Record(w, line);
    }
  }

  void Record(Worker& w, const std::string& line) {
    if (w.job < 0) return;  // nothing asked: not a record
    const TrialJob& job = plan_[size_t(w.job)];
    std::string error;
    TrialRun run;
    const auto json = ParseJson(line, &error);
    if (json && ReadTrialRecord(*json, run, error) &&
        (run.interaction != job.interaction || run.index != job.index)) {
      error = "it names another run";
    }
    const size_t position = size_t(w.job);
    w.job = -1;
    if (!error.empty()) {
      arrived_(position, LostRun(job, options_,
                                 "the record its worker process sent could not be read: " + error));
      ::kill(w.pid, SIGKILL);  // its output can no longer be trusted
      w.CloseInput();
      return;
    }
    ++w.played;
    deadStarts_ = 0;
    arrived_(position, std::move(run));
    Give(w);
  }

  void Reap(Worker& w) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ForgetOnSecondSignal(w.pid);
    w.pid = -1;
    lastStatus_ = status;
  }

  // The worker's output has ended: it has exited. A run it was playing is reported failed,
  // and a new worker takes its place while runs are left.
  void Ended(Worker& w) {
    ::close(w.out);
    w.out = -1;
    w.CloseInput();
    Reap(w);
    const std::string how = HowItEnded(lastStatus_);
    // A worker that exits by itself before finishing its first run could not set itself up
    // (the program not found, the data folder refused); one killed by a signal crashed in the
    // run, which says nothing of the next one.
    const bool deadStart = w.job >= 0 && w.played == 0 && WIFEXITED(lastStatus_);
    if (w.job >= 0) {
      const size_t position = size_t(w.job);
      w.job = -1;
      arrived_(position,
               LostRun(plan_[position], options_, "its worker process " + how + " during the run"));
    } else if (!(WIFEXITED(lastStatus_) && WEXITSTATUS(lastStatus_) == 0)) {
      err_ << "trials: a worker process " << how << '\n';
    }
    if (deadStart && ++deadStarts_ >= kDeadStartsToGiveUp && !gaveUp_) {
      err_ << "trials: the worker processes end before they can play a run (the last " << how
           << "); the runs not yet played are left out\n";
      gaveUp_ = true;
    }
    if (!StopRequested() && !gaveUp_ && next_ < plan_.size() && Start(w)) Give(w);
  }

  const std::vector<TrialJob>& plan_;
  const TrialOptions& options_;
  const TrialArrived& arrived_;
  std::ostream& err_;
  std::vector<std::string> args_;
  std::vector<Worker> workers_;
  size_t next_ = 0;
  int deadStarts_ = 0;
  int lastStatus_ = 0;
  bool gaveUp_ = false;
};

// Writing to a worker that has died must not end this process.
class IgnoreBrokenPipes {
 public:
  IgnoreBrokenPipes() { previous_ = ::signal(SIGPIPE, SIG_IGN); }
  ~IgnoreBrokenPipes() { ::signal(SIGPIPE, previous_); }

 private:
  sighandler_t previous_;
};

// For the tests of workers that die: KOVA_TEST_WORKER_CRASH="NAME/INDEX" makes the worker
// abort when it is given that run, "start" makes it exit (status 3) before its first run.
std::string TestCrash() {
  const char* value = std::getenv("KOVA_TEST_WORKER_CRASH");
  return value != nullptr ? value : "";
}

}  // namespace

bool PlayTrials(const std::vector<TrialJob>& plan, const TrialOptions& options, int jobs,
                const TrialArrived& arrived, const std::function<void()>& tick, std::ostream& err) {
  if (jobs <= 1 || plan.size() <= 1) {
    for (size_t i = 0; i < plan.size() && !StopRequested(); ++i) {
      arrived(i, RunTrial(plan[i].interaction, plan[i].index, plan[i].seed, options.jitter,
                          options.profile));
      if (tick) tick();
    }
    return true;
  }
  IgnoreBrokenPipes ignore;
  return WorkerPool(plan, options, arrived, err).Play(jobs, tick);
}

int RunTrialWorker(const TrialOptions& options, const std::string& dataFolder) {
  if (!GloveLibraryUsable("trials-worker", std::cerr)) return 1;
  UseScenarioDataFolder(dataFolder);  // the trials write nothing there
  // The records get the output to themselves; anything else printed goes to the error stream.
  const int records = ::dup(STDOUT_FILENO);
  if (records < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << "trials-worker: cannot set up its output: " << std::strerror(errno) << '\n';
    return 1;
  }
  const std::string crash = TestCrash();
  if (crash == "start") return 3;
  const TrialGraspRules rules(options.steadyGrasp);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    int index = 0;
    uint64_t seed = 0;
    std::string name;
    if (!(fields >> index) || fields.get() != '\t' || !(fields >> seed) || fields.get() != '\t' ||
        !std::getline(fields, name)) {
      std::cerr << "trials-worker: not a run: \"" << line << "\"\n";
      return 2;
    }
    if (crash == name + "/" + std::to_string(index)) std::abort();
    const TrialRun run = RunTrial(name, index, seed, options.jitter, options.profile);
    if (!WriteAll(records, JsonText(TrialRecordJson(run)) + '\n')) return 1;
  }
  return 0;
}

}  // namespace kova_app
