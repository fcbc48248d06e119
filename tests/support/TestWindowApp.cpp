// A small application whose windows the X11 tests read, move and activate. It reads one
// command per line on its standard input and answers each on its standard output:
//   open <id> <x> <y> <width> <height> <title...>   ->  opened <id> <window id>
//   overlay <id> <x> <y> <width> <height> <title...>  ->  opened <id> <window id> (a window the window
//                                                     manager does not manage, as overlays are on X11)
//   close <id>                                      ->  closed <id>
//   title <id> <title...>                           ->  titled <id>
//   presses <id>                                    ->  pressed <id> <button presses it got>
//   keys <id>                                       ->  keyed <id> <chords it got, e.g. Ctrl+C>
//   pointer <id>                                    ->  pointed <id> <1 while the pointer is in it, else 0>
//   trail <id>                                      ->  trailed <id> <its latest pointer events, oldest first>
//   quit
// "--class NAME" sets the class part of its windows' WM_CLASS; with "--grab-on-press" a window
// takes the pointer for itself (an active grab) while a button is down in it, as many
// applications do.
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

bool grabOnPress = false;

class TestWindow : public QRasterWindow {
 public:
  int presses = 0;
  QByteArrayList chords;
  bool pointerInside = false;
  QByteArrayList trail;  // the latest pointer events, for a failing test's message

 protected:
  // The window system has given the window the pointer: a press that follows is the window's.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Enter) pointerInside = true;
    if (event->type() == QEvent::Leave) pointerInside = false;
    note(event);
    return QRasterWindow::event(event);
  }
  void mousePressEvent(QMouseEvent*) override {
    ++presses;
    if (grabOnPress) setMouseGrabEnabled(true);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (grabOnPress && event->buttons() == Qt::NoButton) setMouseGrabEnabled(false);
  }
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Control: case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_Super_L:
      case Qt::Key_Super_R: case Qt::Key_AltGr:
        return;  // a modifier alone is no chord
      default:
        break;
    }
    chords << QKeySequence(event->keyCombination()).toString(QKeySequence::PortableText).toUtf8();
  }
  void note(QEvent* event) {
    QByteArray word;
    switch (event->type()) {
      case QEvent::Enter: word = "enter"; break;
      case QEvent::Leave: word = "leave"; break;
      case QEvent::FocusIn: word = "focus-in"; break;
      case QEvent::FocusOut: word = "focus-out"; break;
      case QEvent::MouseButtonPress: word = "press"; break;
      case QEvent::MouseButtonRelease: word = "release"; break;
      case QEvent::MouseButtonDblClick: word = "double-click"; break;
      case QEvent::MouseMove: word = "move"; break;
      default: return;
    }
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
      word += '@' + QByteArray::number(mouse->globalPosition().x()) + ',' + QByteArray::number(mouse->globalPosition().y());
    trail << word;
    if (trail.size() > 40) trail.removeFirst();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), QColor(40, 120, 160));
  }
};

void answer(const QByteArray& line) {
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Qt's xdg-shell integration asks the compositor to activate a window (xdg-activation) each time
  // the application's focus object changes, and KWin honours a request made while the window was
  // active even after the test has activated another: the window came back on top behind the
  // test's back, and took the pointer from the window the test was about to press in. The tests
  // say which window is active; these windows never ask themselves.
  QObject::disconnect(&app, &QGuiApplication::focusObjectChanged, nullptr, nullptr);
  const QStringList args = app.arguments();
  if (const qsizetype at = args.indexOf(QStringLiteral("--class")); at >= 0 && at + 1 < args.size())
    QCoreApplication::setApplicationName(args[at + 1]);
  grabOnPress = args.contains(QStringLiteral("--grab-on-press"));

  QHash<QByteArray, std::shared_ptr<TestWindow>> windows;
  QByteArray pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      app.quit();
      return;
    }
    pending.append(buffer, n);
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QByteArray line = pending.left(end).trimmed();
      pending.remove(0, end + 1);
      const QList<QByteArray> words = line.split(' ');
      const QByteArray command = words.value(0);
      const QByteArray id = words.value(1);
      if ((command == "open" || command == "overlay") && words.size() >= 7) {
        auto window = std::make_shared<TestWindow>();
        if (command == "overlay")
          window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus);
        window->setTitle(QString::fromUtf8(words.mid(6).join(' ')));
        window->setGeometry(words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5].toInt());
        window->show();
        windows.insert(id, window);
        answer("opened " + id + ' ' + QByteArray::number(qulonglong(window->winId())));
      } else if (command == "close") {
        windows.remove(id);
        answer("closed " + id);
      } else if (command == "title" && words.size() >= 3) {
        if (auto window = windows.value(id)) window->setTitle(QString::fromUtf8(words.mid(2).join(' ')));
        answer("titled " + id);
      } else if (command == "presses") {
        const auto window = windows.value(id);
        answer("pressed " + id + ' ' + QByteArray::number(window ? window->presses : 0));
      } else if (command == "keys") {
        const auto window = windows.value(id);
        answer("keyed " + id + ' ' + (window ? window->chords.join(' ') : QByteArray()));
      } else if (command == "pointer") {
        const auto window = windows.value(id);
        answer("pointed " + id + ' ' + (window && window->pointerInside ? "1" : "0"));
      } else if (command == "trail") {
        const auto window = windows.value(id);
        answer("trailed " + id + ' ' + (window ? window->trail.join(' ') : QByteArray()));
      } else if (command == "quit") {
        app.quit();
      }
    }
  });
  return app.exec();
}
