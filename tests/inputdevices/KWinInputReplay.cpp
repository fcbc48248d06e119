/*
 * Feeds input events to a child process as lines of text and tracks where they leave the pointer.
 * Batches given to post() go through the queue to replay(), which turns them into commands;
 * command() writes each one to the child and waits for its "ok". warp() takes the same path from
 * the caller's thread, under the same mutex. The first failed exchange breaks the link for good.
 */
#include "KWinInputReplay.h"

#include <fcntl.h>
#include <algorithm>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {

KWinInputReplay::KWinInputReplay(const QString& program, const QStringList& environment, QSize screen)
    : screen_(screen) {
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) return;
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose close-on-exec, while the original pipe ends keep it. Were the
  // writing end of its own input inherited, the program would never see that input end.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  const QByteArray path = program.toLocal8Bit();
  std::vector<QByteArray> envBytes;
  for (const QString& entry : environment) envBytes.push_back(entry.toLocal8Bit());
  std::vector<char*> envp;
  // These pointers lead into envBytes, which must outlive the spawn.
  for (QByteArray& entry : envBytes) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(path.constData()), nullptr};
  if (posix_spawn(&child_, path.constData(), &actions, nullptr, argv, envp.data()) != 0) child_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  in_ = ::fdopen(toChild[1], "w");
  out_ = ::fdopen(fromChild[0], "r");
  if (child_ < 0 || !in_ || !out_) {
    broken_ = true;
    return;
  }
  // Started last, as replay() needs both streams open.
  queue_.start([this](const std::vector<input_event>& events) { replay(events); });
}

KWinInputReplay::~KWinInputReplay() {
  // Stopped before the streams close, since replay() uses them.
  queue_.stop();
  // Its standard input closed, the program ends.
  if (in_) std::fclose(in_);
  if (out_) std::fclose(out_);
  if (child_ > 0) ::waitpid(child_, nullptr, 0);
}

bool KWinInputReplay::isConnected() const {
  std::lock_guard lock(mutex_);
  return !broken_;
}

void KWinInputReplay::post(const std::vector<input_event>& events) {
  queue_.post(events);
}

size_t KWinInputReplay::replayed() const {
  return queue_.replayed();
}

QPoint KWinInputReplay::pointer() const {
  std::lock_guard lock(mutex_);
  return at_;
}

// Under mutex_.
bool KWinInputReplay::command(const QByteArray& line) {
  if (broken_) return false;
  char answer[64];
  // Without the flush the line could stay in the buffer while fgets waits for its answer.
  broken_ = std::fputs((line + '\n').constData(), in_) < 0 || std::fflush(in_) != 0 ||
            !std::fgets(answer, sizeof answer, out_) || std::strcmp(answer, "ok\n") != 0;
  return !broken_;
}

void KWinInputReplay::replay(const std::vector<input_event>& events) {
  std::lock_guard lock(mutex_);
  for (const input_event& e : events) {
    if (e.type == EV_REL) {
      if (e.code == REL_X) dx_ += e.value;
      if (e.code == REL_Y) dy_ += e.value;
    } else if (e.type == EV_KEY && e.value != 2) {
      // A held key's repeats are KWin's own to make, as they are from a real keyboard.
      const bool button = e.code >= BTN_LEFT && e.code <= BTN_TASK;
      // Sent at once, while motion waits for SYN_REPORT: REL_X 3, BTN_LEFT 1, SYN_REPORT gives
      // "button 272 1", then "by 3 0".
      command((button ? "button " : "key ") + QByteArray::number(e.code) + (e.value ? " 1" : " 0"));
    } else if (e.type == EV_SYN && e.code == SYN_REPORT && (dx_ || dy_)) {
      command("by " + QByteArray::number(dx_) + ' ' + QByteArray::number(dy_));
      // On a screen 1920 wide, 1915 plus 10 stops at 1919. The clamp needs a screen of at least 1
      // by 1.
      at_ = QPoint(std::clamp(at_.x() + dx_, 0, screen_.width() - 1),
                   std::clamp(at_.y() + dy_, 0, screen_.height() - 1));
      dx_ = dy_ = 0;
    }
  }
}

bool KWinInputReplay::warp(QPoint to) {
  std::lock_guard lock(mutex_);
  // The position changes only once the program has answered.
  if (!command("to " + QByteArray::number(to.x()) + ' ' + QByteArray::number(to.y()))) return false;
  at_ = to;
  return true;
}

}  // namespace corvane::test
