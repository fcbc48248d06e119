// A later start of the real program handing a link to the running Corvane, from the exec to the
// exit, measured like hyperfine does (spawn, wait, wall time). The running Corvane is played by
// this process: it holds the lock, and its listener answers on a thread of its own. The later
// start gets no display, so it cannot build a GUI application: it hands over with a core
// application and the local socket alone. BM_VersionOnly is the program's floor, for comparison.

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

// Runs the program with `environment`; its exit status, or -1.
int runProgram(const QStringList& arguments, const std::vector<std::string>& environment) {
  std::vector<std::string> args{CORVANE_BINARY};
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
           int expectedStatus) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = runProgram(arguments, environment);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != expectedStatus) {
      state.SkipWithError("unexpected exit status");
      return;
    }
  }
}

void BM_SecondStartHandsOver(benchmark::State& state) {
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
  timed(state, {"corvane://plugin?id=bench"}, privateEnvironment(runtime), 0);
  thread.quit();
  thread.wait();
  state.counters["delivered"] = received.load();
}
BENCHMARK(BM_SecondStartHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The floor of any start of this program: loading it and its shared libraries, a core
// application, one line printed and the exit.
void BM_VersionOnly(benchmark::State& state) {
  QTemporaryDir runtime;
  timed(state, {"--version"}, privateEnvironment(runtime), 0);
}
BENCHMARK(BM_VersionOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
