#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvane::test {

// Drives one TestWindowApp process: opens, retitles and closes its windows. Its process
// id is the owner the window backend should report.
class TestWindowClient {
 public:
  // Starts the application on the server of `env` (see XvfbServer::environment()).
  // `program` names the executable (a copy or link under another name runs as another program);
  // `arguments` go to it besides the class (see TestWindowApp).
  explicit TestWindowClient(const QProcessEnvironment& env, const QString& windowClass = {},
                            const QString& program = {}, const QStringList& arguments = {});
  ~TestWindowClient();

  bool isRunning() const;
  qint64 pid() const;
  // The X window of the new window; absent when the application did not answer.
  std::optional<uint32_t> open(const QString& id, const QString& title, const QRect& geometry);
  // The same, for a window that the window manager does not manage (override-redirect on X11).
  std::optional<uint32_t> openOverlay(const QString& id, const QString& title, const QRect& geometry);
  bool close(const QString& id);
  bool setTitle(const QString& id, const QString& title);
  // How many button presses the window has received; absent when the application did not answer.
  std::optional<int> presses(const QString& id);
  // The key chords the window has received while it had the focus, in order ("Ctrl+C"); absent
  // when the application did not answer.
  std::optional<QStringList> keys(const QString& id);
  // Whether the window system has given the window the pointer (its content, not a title bar the
  // application draws); false also when the application did not answer.
  bool hasPointer(const QString& id);
  // The window's latest pointer and focus events, oldest first: for a failure's message.
  std::string trail(const QString& id);
  // Ends the application (all of its windows go with it).
  void quit();

  // The test window program that the tests were built with.
  static QString defaultProgram();

 private:
  std::optional<uint32_t> openWith(const QByteArray& verb, const QString& id, const QString& title,
                                   const QRect& geometry);
  std::optional<QByteArray> command(const QByteArray& line, const QByteArray& expectedPrefix);

  std::unique_ptr<QProcess> process_;
  QByteArray buffer_;
};

}  // namespace corvane::test
