/*
 * Drives a child window program through its standard input and output, one command line out and
 * one answer line back. The calls for windows build a command and the prefix its answer must start
 * with, then hand both to command(), which blocks until that answer comes, the time runs out or
 * the program ends. They share one read buffer, so they have to be made one after another.
 */
#include "support/TestWindowClient.h"

#include "support/XvfbServer.h"

#include <QDeadlineTimer>

namespace corvane::test {

namespace {
// Limits the start, the write and the wait for an answer separately, so one command can block for
// up to about twice this.
constexpr int kAnswerMs = 15000;
}

QString TestWindowClient::defaultProgram() {
  return QStringLiteral(CORVANE_TEST_WINDOWS_APP);
}

TestWindowClient::TestWindowClient(const QProcessEnvironment& env, const QString& windowClass,
                                   const QString& program, const QStringList& arguments)
    : process_(makeChildProcess()) {
  process_->setProcessEnvironment(env);
  process_->setStandardErrorFile(QProcess::nullDevice());
  QStringList args;
  if (!windowClass.isEmpty()) args << QStringLiteral("--class") << windowClass;
  args << arguments;
  process_->start(program.isEmpty() ? defaultProgram() : program, args);
  // A failed start is not reported here: isRunning() is then false and command() returns nullopt
  // at once.
  process_->waitForStarted(kAnswerMs);
}

TestWindowClient::~TestWindowClient() {
  quit();
}

bool TestWindowClient::isRunning() const {
  return process_->state() == QProcess::Running;
}

qint64 TestWindowClient::pid() const {
  return process_->processId();
}

// Returns what follows the prefix: "pressed a 3" with the prefix "pressed a " gives "3". Lines
// that do not match are dropped, such as a late answer to a command that had timed out.
std::optional<QByteArray> TestWindowClient::command(const QByteArray& line,
                                                    const QByteArray& expectedPrefix) {
  if (!isRunning()) return std::nullopt;
  process_->write(line + '\n');
  process_->waitForBytesWritten(kAnswerMs);
  QDeadlineTimer deadline(kAnswerMs);
  for (;;) {
    qsizetype end;
    // Takes whole lines only; a partial line stays in the buffer until the rest arrives.
    while ((end = buffer_.indexOf('\n')) >= 0) {
      const QByteArray answer = buffer_.left(end);
      buffer_.remove(0, end + 1);
      if (answer.startsWith(expectedPrefix)) return answer.mid(expectedPrefix.size());
    }
    // Tested after the buffer has been searched, so an answer read just before the program ended
    // or the time ran out still counts.
    if (deadline.hasExpired() || !isRunning()) return std::nullopt;
    // At least 1 ms, so that the wait never gets a zero or negative time; QProcess takes -1 as no
    // limit.
    process_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    buffer_ += process_->readAllStandardOutput();
  }
}

std::optional<uint32_t> TestWindowClient::open(const QString& id, const QString& title,
                                               const QRect& geometry) {
  return openWith("open", id, title, geometry);
}

std::optional<uint32_t> TestWindowClient::openOverlay(const QString& id, const QString& title,
                                                      const QRect& geometry) {
  return openWith("overlay", id, title, geometry);
}

// Sends, for example, "open a 10 20 300 200 My title". The title goes last because it may hold
// spaces; the id may not, since the program splits the line at them.
std::optional<uint32_t> TestWindowClient::openWith(const QByteArray& verb, const QString& id,
                                                   const QString& title, const QRect& geometry) {
  const QByteArray line = verb + ' ' + id.toUtf8() + ' ' + QByteArray::number(geometry.x()) + ' ' +
                          QByteArray::number(geometry.y()) + ' ' + QByteArray::number(geometry.width()) +
                          ' ' + QByteArray::number(geometry.height()) + ' ' + title.toUtf8();
  const std::optional<QByteArray> answer = command(line, "opened " + id.toUtf8() + ' ');
  if (!answer) return std::nullopt;
  bool ok = false;
  const uint32_t window = uint32_t(answer->trimmed().toULongLong(&ok));
  if (!ok) return std::nullopt;
  return window;
}

bool TestWindowClient::close(const QString& id) {
  // True means that the program answered: TestWindowApp.cpp also answers for an id it does not
  // know.
  return command("close " + id.toUtf8(), "closed " + id.toUtf8()).has_value();
}

bool TestWindowClient::setTitle(const QString& id, const QString& title) {
  return command("title " + id.toUtf8() + ' ' + title.toUtf8(), "titled " + id.toUtf8()).has_value();
}

std::optional<int> TestWindowClient::presses(const QString& id) {
  // The space after the id keeps an answer for "12" from matching "1". TestWindowApp.cpp reports 0
  // for an unknown id.
  const std::optional<QByteArray> answer = command("presses " + id.toUtf8(), "pressed " + id.toUtf8() + ' ');
  if (!answer) return std::nullopt;
  bool ok = false;
  const int count = answer->trimmed().toInt(&ok);
  return ok ? std::optional<int>(count) : std::nullopt;
}

std::optional<QStringList> TestWindowClient::keys(const QString& id) {
  const std::optional<QByteArray> answer = command("keys " + id.toUtf8(), "keyed " + id.toUtf8() + ' ');
  if (!answer) return std::nullopt;
  // No chords leaves an empty text and so an empty list, unlike nullopt, which means no answer.
  return QString::fromUtf8(answer->trimmed()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool TestWindowClient::hasPointer(const QString& id) {
  const std::optional<QByteArray> answer = command("pointer " + id.toUtf8(), "pointed " + id.toUtf8() + ' ');
  // False also when no answer came, so it does not prove that the pointer is elsewhere.
  return answer && answer->trimmed() == "1";
}

std::string TestWindowClient::trail(const QString& id) {
  const std::optional<QByteArray> answer = command("trail " + id.toUtf8(), "trailed " + id.toUtf8() + ' ');
  return answer ? answer->trimmed().toStdString() : std::string("(no answer)");
}

// Asks the program to end, and ends it by force of endProcess() if it still runs after five
// seconds. The early return lets the destructor call this again after an explicit quit.
void TestWindowClient::quit() {
  if (!isRunning()) return;
  process_->write("quit\n");
  process_->waitForBytesWritten(1000);
  if (!process_->waitForFinished(5000)) endProcess(*process_);
}

}  // namespace corvane::test
