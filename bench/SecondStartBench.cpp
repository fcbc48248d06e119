// A later start of the real program handing its request to the running Corvane, from the exec to
// the exit, measured like hyperfine does (spawn, wait, wall time). The running Corvane is played by
// this process: it holds the lock, and its listener answers on a thread of its own. The later
// start gets no display, so it cannot start instead. A plain link, or nothing, is handed over by
// the program itself before it loads anything; a request it declines (here a link with a space)
// goes through the application library, as --version does. /bin/true is the machine's floor for
// starting any program.

#include "app/SingleInstance.h"
#include "launcher/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

extern char** environ;

namespace corvane {
namespace {

// Runs `program` with `environment`; its exit status, or -1.
int runProgram(const char* program, const QStringList& arguments, const std::vector<std::string>& environment) {
  std::vector<std::string> args{program};
  for (const QString& argument : arguments) args.push_back(argument.toStdString());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Its output would mix with the report.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<std::string> privateEnvironment(const QTemporaryDir& runtime) {
  const std::string folder = runtime.path().toStdString();
  return {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
          "PATH=/usr/bin:/bin"};
}

void timed(benchmark::State& state, const QStringList& arguments, const std::vector<std::string>& environment,
           int expectedStatus, const char* program = CORVANE_BINARY) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = runProgram(program, arguments, environment);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != expectedStatus) {
      state.SkipWithError("unexpected exit status");
      return;
    }
  }
}

// Hands `arguments` over to a running Corvane played by this process, once per iteration.
void handOver(benchmark::State& state, const QStringList& arguments) {
  QTemporaryDir runtime;
  SingleInstanceLock lock(runtime.filePath("corvane.lock"));
  if (lock.tryAcquire() != SingleInstanceLock::State::acquired) return state.SkipWithError("no lock");
  QThread thread;
  auto* running = new SingleInstance(runtime.filePath("corvane.socket"));
  running->moveToThread(&thread);
  std::atomic<int> received{0};
  QObject::connect(running, &SingleInstance::requestReceived, running, [&] { ++received; }, Qt::DirectConnection);
  QObject::connect(&thread, &QThread::finished, running, &QObject::deleteLater);
  thread.start();
  bool listening = false;
  QMetaObject::invokeMethod(running, [&] { listening = running->listen(); }, Qt::BlockingQueuedConnection);
  if (!listening) {
    thread.quit();
    thread.wait();
    return state.SkipWithError("cannot listen");
  }
  timed(state, arguments, privateEnvironment(runtime), 0);
  thread.quit();
  thread.wait();
  state.counters["delivered"] = received.load();
}

void BM_SecondStartHandsOver(benchmark::State& state) {
  handOver(state, {"corvane://plugin?id=bench"});
}
BENCHMARK(BM_SecondStartHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The desktop's launcher clicked again: nothing to open, the running one is shown.
void BM_SecondStartShowsTheRunningOne(benchmark::State& state) {
  handOver(state, {});
}
BENCHMARK(BM_SecondStartShowsTheRunningOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SecondStartThroughTheApplicationLibrary(benchmark::State& state) {
  handOver(state, {"corvane://plugin?id=a bench"});
}
BENCHMARK(BM_SecondStartThroughTheApplicationLibrary)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The floor of any start that loads the application library: the program, the library and its
// shared libraries, a core application, one line printed and the exit.
void BM_VersionOnly(benchmark::State& state) {
  QTemporaryDir runtime;
  timed(state, {"--version"}, privateEnvironment(runtime), 0);
}
BENCHMARK(BM_VersionOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The floor of starting any program on this machine.
void BM_TrueOnly(benchmark::State& state) {
  QTemporaryDir runtime;
  timed(state, {}, privateEnvironment(runtime), 0, "/bin/true");
}
BENCHMARK(BM_TrueOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
