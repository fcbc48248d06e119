/*
 * Runs a private X server with its helper programs and looks at it through one xcb connection.
 * start() goes in a fixed order: the server reports its display number, the connection is opened
 * on it, then the window manager and the tray host are started, each awaited through a sign it
 * leaves on the server. That connection also serves the later work: waitFor() sleeps on its
 * socket, viewableWindows() walks the window tree with it and click() sends input over it. Helper
 * output goes to log files in the scratch folder, from which the failure messages quote.
 */
#include "support/XSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <algorithm>
#include <cstdlib>

namespace corvane::test {
namespace {

constexpr int kStartTimeoutMs = 20000;
// How often a wait looks again when no X event arrived (changes inside another client's windows
// send none to this connection).
constexpr int kRecheckMs = 50;

// xcb hands out replies that the caller must free with free(). Holding them this way covers the
// early returns, and a null reply needs no special case.
template <typename Reply>
struct ReplyDeleter {
  void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, ReplyDeleter<Reply>>;

// The 0 asks the server to create the atom if nobody has used the name yet. A wait can therefore
// look up a name before the program that will set it has started.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The raw bytes of a property of any type; empty when the window is gone or the property is not
// set, which the server reports as format 0. The length limit counts 32-bit units, so at most
// 16384 bytes are read.
QByteArray property(xcb_connection_t* connection, uint32_t window, xcb_atom_t name) {
  ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
      nullptr));
  if (!reply || reply->format == 0) return {};
  const int length = xcb_get_property_value_length(reply.get());
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

// Whether a program can be found, so that a missing one is reported by name.
bool onPath(const QString& program) {
  return !QStandardPaths::findExecutable(program).isEmpty();
}

// trayer, or stalonetray where the system has none (Debian testing); both are WM_CLASS classes of
// their windows too.
const QString& trayHostProgram() {
  // trayer is chosen when both are installed and also when neither is, so the message about a
  // missing program then names trayer. The choice is made once per process.
  static const QString program = onPath(QStringLiteral("trayer")) || !onPath(QStringLiteral("stalonetray"))
                                     ? QStringLiteral("trayer")
                                     : QStringLiteral("stalonetray");
  return program;
}

}  // namespace

// `error` must point to a string, as failures write to it unchecked. Each early return destroys
// the session, whose destructor stops the processes started so far.
std::unique_ptr<XSession> XSession::start(const Options& options, QString* error) {
  std::unique_ptr<XSession> session(new XSession);
  session->options_ = options;
  if (!session->home_.isValid()) {
    *error = QStringLiteral("no scratch folder");
    return nullptr;
  }
  // Checked whatever the options ask for, so a missing tray host fails even a session that would
  // not start one.
  for (const QString& program : {QStringLiteral("Xvfb"), QStringLiteral("openbox"), trayHostProgram()}) {
    if (!onPath(program)) {
      *error = QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(program);
      return nullptr;
    }
  }

  // The server names its display on its standard output once it accepts connections.
  QProcess& server = session->server_;
  // Keeps the server's messages apart from standard output, which is parsed for the display
  // number.
  server.setStandardErrorFile(session->home_.filePath(QStringLiteral("xvfb.log")));
  const QString screen = QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height());
  // With -noreset the server keeps its state when its last client disconnects, instead of starting
  // afresh.
  server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                        QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                        QStringLiteral("-noreset")});
  if (!server.waitForStarted(kStartTimeoutMs)) {
    *error = QStringLiteral("Xvfb did not start: ") + server.errorString();
    return nullptr;
  }
  QByteArray announced;
  const QDeadlineTimer deadline(kStartTimeoutMs);
  // The number may arrive in pieces, and only the newline shows that it is complete: a first read
  // of "1" may be the start of "12". The loop also ends when the server exits, so a failed start
  // does not use up the whole timeout.
  while (!announced.contains('\n') && !deadline.hasExpired() && server.state() == QProcess::Running) {
    server.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    announced += server.readAllStandardOutput();
  }
  bool isNumber = false;
  const int number = announced.trimmed().toInt(&isNumber);
  if (!announced.contains('\n') || !isNumber) {
    *error = QStringLiteral("Xvfb named no display");
    return nullptr;
  }
  // An announced "99" and newline gives the display ":99".
  session->display_ = QStringLiteral(":%1").arg(number);
  if (!session->connectToServer(error)) return nullptr;

  xcb_connection_t* connection = session->connection_;
  if (options.windowManager) {
    if (!session->startProcess(session->windowManager_, QStringLiteral("openbox"),
                               {QStringLiteral("--sm-disable")}, error))
      return nullptr;
    // A window manager following the EWMH convention sets this property on the root window once it
    // runs. A started process alone would not show that.
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (!session->waitFor([&] { return !property(connection, session->root_, check).isEmpty(); },
                          kStartTimeoutMs)) {
      *error = QStringLiteral("the window manager did not come up") + session->log(QStringLiteral("openbox"));
      return nullptr;
    }
  }
  if (options.trayHost && !session->startTrayHost(error)) return nullptr;
  return session;
}

// Needs the connection and screen number from connectToServer(), so it can be called from the end
// of start() onwards.
bool XSession::startTrayHost(QString* error) {
  const QString program = trayHostProgram();
  // A panel 24 pixels high at the top right that grows leftwards with its icons.
  const QStringList arguments =
      program == QLatin1String("trayer")
          ? QStringList{QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                        QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                        QStringLiteral("--transparent"), QStringLiteral("false")}
          : QStringList{QStringLiteral("--geometry"), QStringLiteral("1x1-0+0"), QStringLiteral("--grow-gravity"),
                        QStringLiteral("NE"), QStringLiteral("--icon-size"), QStringLiteral("24"),
                        QStringLiteral("--window-type"), QStringLiteral("dock"), QStringLiteral("--window-strut"),
                        QStringLiteral("top")};
  if (!startProcess(trayHost_, program, arguments, error)) return false;
  // Each screen has its own tray selection; for screen 0 the name is _NET_SYSTEM_TRAY_S0.
  const QByteArray selectionName = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber_);
  const xcb_atom_t selection = atom(connection_, selectionName.constData());
  const auto ready = [&] {
    ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
    // A failed request counts as not ready yet, and the wait goes on.
    return owner && owner->owner != XCB_WINDOW_NONE;
  };
  if (!waitFor(ready, kStartTimeoutMs)) {
    *error = QStringLiteral("the tray host did not come up") + log(program);
    return false;
  }
  return true;
}

// Finds the file by the same naming that startProcess() uses. It returns an empty string when
// there is no log, so callers can append the result to a message as it is.
QString XSession::log(const QString& program) const {
  QFile file(home_.filePath(program + QStringLiteral(".log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QStringLiteral("\n%1 says:\n").arg(program) + QString::fromLocal8Bit(file.readAll());
}

// The helpers are clients of the server, so they end before it does, and so does this connection.
// The connection is null when start() gave up before connecting. The scratch folder is removed
// last, because home_ is declared before the processes.
XSession::~XSession() {
  stop(trayHost_);
  stop(windowManager_);
  if (connection_) xcb_disconnect(connection_);
  stop(server_);
}

// Asks politely first and kills after 5 seconds, so one process can hold this up for about 10
// seconds. A process that never started is left alone.
void XSession::stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

bool XSession::startProcess(QProcess& process, const QString& program, const QStringList& arguments,
                            QString* error) {
  // Built from an empty base, so a helper gets HOME, PATH and the display settings but nothing
  // else from the environment of whoever runs the tests.
  process.setProcessEnvironment(environment(QProcessEnvironment()));
  process.setWorkingDirectory(home_.path());
  process.setStandardOutputFile(home_.filePath(program + QStringLiteral(".log")));
  // Both streams share one log; append mode keeps this second opening from emptying it.
  process.setStandardErrorFile(home_.filePath(program + QStringLiteral(".log")), QIODevice::Append);
  process.start(program, arguments);
  if (process.waitForStarted(kStartTimeoutMs)) return true;
  *error = program + QStringLiteral(" did not start: ") + process.errorString();
  return false;
}

bool XSession::connectToServer(QString* error) {
  // Also fills in the default screen number. The result is not null even on failure, so the
  // destructor releases it in that case too.
  connection_ = xcb_connect(display_.toLatin1().constData(), &screenNumber_);
  if (xcb_connection_has_error(connection_)) {
    *error = QStringLiteral("cannot connect to ") + display_;
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // The setup lists the screens in order, so stepping screenNumber_ times reaches the default one;
  // for screen 0 the loop does nothing.
  for (int i = 0; i < screenNumber_; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;
  // Windows that appear, move or go, and the properties of the root window, wake a wait.
  const uint32_t mask =
      XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  return true;
}

// HOME and PATH from `base` win when present, so a caller can supply its own home; the display and
// the Qt platform are overwritten regardless.
QProcessEnvironment XSession::environment(QProcessEnvironment base) const {
  if (!base.contains(QStringLiteral("HOME"))) base.insert(QStringLiteral("HOME"), home_.path());
  if (!base.contains(QStringLiteral("PATH"))) base.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  base.insert(QStringLiteral("DISPLAY"), display_);
  base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  for (const char* name : {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"})
    base.remove(QString::fromLatin1(name));
  return base;
}

// Walks the tree depth first with several round trips per window, so the result is no atomic
// picture: other programs can change windows meanwhile.
std::vector<XSession::Window> XSession::viewableWindows() const {
  std::vector<Window> found;
  const xcb_atom_t wmClass = XCB_ATOM_WM_CLASS;
  const xcb_atom_t netName = atom(connection_, "_NET_WM_NAME");
  const std::function<void(uint32_t, bool)> visit = [&](uint32_t parent, bool insideTrayHost) {
    ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const xcb_window_t id = children[i];
      ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
          connection_, xcb_get_window_attributes(connection_, id), nullptr));
      ReplyPtr<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr));
      // The geometry reply gives a position relative to the parent, which may be a window
      // manager's frame. Translating the window's own origin to the root gives screen coordinates:
      // a window at 1,20 inside a borderless frame at 100,50 ends up at 101,70.
      ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
          connection_, xcb_translate_coordinates(connection_, id, root_, 0, 0), nullptr));
      // A window destroyed since its parent was queried yields null replies and is left out.
      if (!attributes || !geometry || !origin) continue;
      Window window;
      window.id = id;
      window.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
      // WM_CLASS holds two strings, each ended by a zero byte, so "panel" and "Panel" split into
      // three parts, the last one empty. With fewer than two parts both names stay empty.
      const QList<QByteArray> names = property(connection_, id, wmClass).split('\0');
      if (names.size() >= 2) {
        window.instanceName = QString::fromLocal8Bit(names[0]);
        window.className = QString::fromLocal8Bit(names[1]);
      }
      QByteArray title = property(connection_, id, netName);
      // Programs that do not set the EWMH title may still set the older WM_NAME.
      if (title.isEmpty()) title = property(connection_, id, XCB_ATOM_WM_NAME);
      window.title = QString::fromUtf8(title);
      window.overrideRedirect = attributes->override_redirect;
      window.insideTrayHost = insideTrayHost;
      // Viewable means that the window and all of its ancestors are mapped, so a mapped window
      // inside a hidden one is not listed.
      if (attributes->map_state == XCB_MAP_STATE_VIEWABLE) found.push_back(window);
      // The mark is passed down the tree: the tray host's own window does not carry it, but
      // everything below it does, at any depth.
      visit(id, insideTrayHost || window.className == trayHostProgram());
    }
  };
  visit(root_, false);
  return found;
}

// Takes a fresh walk on each call. The class must match exactly, including case; the flag tells a
// program's tray icon from its ordinary windows of the same class.
std::vector<XSession::Window> XSession::windowsOfClass(const QString& className, bool insideTrayHost) const {
  std::vector<Window> windows;
  for (const Window& window : viewableWindows())
    if (window.className == className && window.insideTrayHost == insideTrayHost) windows.push_back(window);
  return windows;
}

bool XSession::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // Comes before the deadline check, so the condition is tried once even with a timeout of 0 and
    // once more after the last sleep.
    if (condition()) return true;
    if (deadline.hasExpired()) return false;
    // Requests still sitting in the output buffer must reach the server before the sleep, or the
    // change being waited for might not happen.
    xcb_flush(connection_);
    // Events that xcb read while fetching a reply are already in its queue and no longer make the
    // socket readable. The short limit on the sleep keeps such a case from stalling the wait. The
    // events only wake the loop, so they are freed unread.
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, int(std::min<qint64>(deadline.remainingTime(), kRecheckMs)));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    // On a broken connection poll() could return at once every time and the loop would spin until
    // the deadline, so the condition gets one last look instead.
    if (xcb_connection_has_error(connection_)) return condition();
  }
}

// Button events carry no position of their own and happen where the pointer is, so the motion has
// to go first. On return the server has the input, but the clicked program may not have handled it
// yet; a test still has to wait for the effect.
void XSession::click(QPoint at, int button) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(at.x()),
                      int16_t(at.y()), 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0,
                      0);
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0,
                      0, 0);
  // A round trip: the server has taken the input when it answers.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace corvane::test
