#include "support/XvfbServer.h"

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>

namespace corvane::test {

namespace {

constexpr int kStartMs = 15000;

// Reads a root window property of 32-bit items.
std::vector<uint32_t> rootList(xcb_connection_t* c, xcb_window_t root, xcb_atom_t property, xcb_atom_t type) {
  std::vector<uint32_t> items;
  xcb_get_property_reply_t* p =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, type, 0, 4096), nullptr);
  if (p && p->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(p));
    items.assign(data, data + xcb_get_property_value_length(p) / 4);
  }
  free(p);
  return items;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t result = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(atom);
  return result;
}

// Waits until a window manager runs on the display and manages windows: it announces
// itself, and a window mapped now shows up in its client list. A manager may announce
// itself before it takes over new windows, and one mapped in that gap stays unmanaged: a
// probe that is not taken over soon is replaced by a new one.
bool waitForWindowManager(const QString& display, QDeadlineTimer deadline) {
  const QByteArray name = display.toLocal8Bit();
  xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t root = screen->root;
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t clients = internAtom(c, "_NET_CLIENT_LIST");
  xcb_window_t probe = XCB_NONE;
  QDeadlineTimer probeDeadline;
  enum { announcing, managing, forgetting, ready } stage = announcing;
  while (!deadline.hasExpired() && !xcb_connection_has_error(c)) {
    if (stage == announcing && !rootList(c, root, check, XCB_ATOM_WINDOW).empty()) stage = managing;
    if (stage == managing && (probe == XCB_NONE || probeDeadline.hasExpired())) {
      if (probe != XCB_NONE) xcb_destroy_window(c, probe);
      probe = xcb_generate_id(c);
      xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        screen->root_visual, 0, nullptr);
      xcb_map_window(c, probe);
      probeDeadline.setRemainingTime(500);
    }
    if (stage == managing || stage == forgetting) {
      const std::vector<uint32_t> listed = rootList(c, root, clients, XCB_ATOM_WINDOW);
      const bool present = std::find(listed.begin(), listed.end(), probe) != listed.end();
      if (stage == managing && present) {
        xcb_destroy_window(c, probe);
        stage = forgetting;
      } else if (stage == forgetting && !present) {
        stage = ready;
      }
    }
    if (stage == ready) break;
    xcb_flush(c);
    // Sleeps until the next property change on the root window, or the probe's time is up.
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) free(e);
  }
  xcb_disconnect(c);
  return stage == ready;
}

}  // namespace

std::unique_ptr<QProcess> makeChildProcess() {
  auto process = std::make_unique<QProcess>();
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  return process;
}

void endProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

std::unique_ptr<XvfbServer> XvfbServer::start(const Options& options, QString* error) {
  std::unique_ptr<XvfbServer> server(new XvfbServer(options));
  if (!server->home_.isValid()) {
    if (error) *error = QStringLiteral("no scratch folder");
    return nullptr;
  }
  if (!server->launchServer({}, error)) return nullptr;
  if (!server->launchWindowManager(error)) return nullptr;
  return server;
}

XvfbServer::~XvfbServer() {
  if (manager_) endProcess(*manager_);
  if (server_) endProcess(*server_);
  releaseDisplay();
}

QProcessEnvironment XvfbServer::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display());
  env.insert(QStringLiteral("HOME"), home_.path());
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
    env.remove(QString::fromLatin1(name));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("XAUTHORITY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

bool XvfbServer::launchServer(const QStringList& displayArgs, QString* error) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) {
    if (error) *error = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
    return false;
  }
  server_ = makeChildProcess();
  server_->setProcessChannelMode(QProcess::SeparateChannels);
  const QString log = home_.filePath(QStringLiteral("Xvfb.log"));
  server_->setStandardErrorFile(log);
  const QString geometry =
      QStringLiteral("%1x%2x24").arg(options_.screen.width()).arg(options_.screen.height());
  // -displayfd picks a free display and writes its number once the server accepts clients.
  server_->start(program, displayArgs + QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                    QStringLiteral("-screen"), QStringLiteral("0"), geometry,
                                                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QDeadlineTimer deadline(kStartMs);
  QByteArray out;
  while (!out.contains('\n') && !deadline.hasExpired() && server_->state() != QProcess::NotRunning) {
    server_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    out += server_->readAllStandardOutput();
  }
  bool ok = false;
  const int number = out.trimmed().toInt(&ok);
  if (!ok) {
    QFile file(log);
    const QString said =
        file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
    if (error) *error = QStringLiteral("Xvfb did not report its display: ") + said.right(400);
    endProcess(*server_);
    return false;
  }
  number_ = number;
  return true;
}

bool XvfbServer::launchWindowManager(QString* error) {
  if (options_.windowManager.isEmpty()) return true;
  const QString program = QStandardPaths::findExecutable(options_.windowManager);
  if (program.isEmpty()) {
    if (error)
      *error =
          options_.windowManager + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
    return false;
  }
  manager_ = makeChildProcess();
  QProcessEnvironment env = environment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  manager_->setProcessEnvironment(env);
  manager_->setStandardOutputFile(QProcess::nullDevice());
  manager_->setStandardErrorFile(QProcess::nullDevice());
  manager_->start(program, {});
  if (!manager_->waitForStarted(kStartMs) || !waitForWindowManager(display(), QDeadlineTimer(kStartMs))) {
    if (error) *error = options_.windowManager + QStringLiteral(" did not start");
    return false;
  }
  return true;
}

void XvfbServer::stopServer() {
  if (manager_) endProcess(*manager_);
  if (server_) endProcess(*server_);
  holdDisplay();
}

void XvfbServer::holdDisplay() {
  if (number_ < 0 || displayHold_ >= 0) return;
  // X servers pick their display by binding its abstract socket; holding it keeps -displayfd in
  // a test running beside this one from taking the number before the restart. The ended
  // server's address can stay bound a moment longer (by a helper it started), so the hold
  // keeps trying.
  const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number_);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
  const QDeadlineTimer deadline(kStartMs);
  while (displayHold_ < 0 && !deadline.hasExpired()) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      displayHold_ = fd;
    } else {
      ::close(fd);
      ::poll(nullptr, 0, 20);
    }
  }
}

void XvfbServer::releaseDisplay() {
  if (displayHold_ >= 0) ::close(displayHold_);
  displayHold_ = -1;
}

bool XvfbServer::restartServer(QString* error) {
  stopServer();
  // A server starting beside this one tries each free-looking display in turn and holds its
  // lock for a moment while it finds the address taken: the restart then meets that lock and
  // tries again.
  for (int attempt = 0;; ++attempt) {
    releaseDisplay();
    if (launchServer({display()}, error)) break;
    if (attempt == 4) return false;
    holdDisplay();
  }
  return launchWindowManager(error);
}

}  // namespace corvane::test
