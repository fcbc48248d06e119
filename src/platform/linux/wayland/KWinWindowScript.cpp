/*
 * Builds the text of the script that KWin runs, and reads the version that decides which of two
 * scripts that is. In the running script, window and workspace signals start a zero-time timer
 * whose timeout sends the whole window list, while pointer moves are sent one by one. Work comes
 * back as the reply to "Next": poll() performs each request, schedules a new report if there were
 * any, and calls "Next" again. Both scripts send the same JSON fields, so the receiving object
 * needs no knowledge of the version.
 */
#include "platform/linux/wayland/KWinWindowScript.h"

#include <QRegularExpression>

namespace corvane {

namespace {

// KWin 5's scripting interface. Reports go out through callDBus, coalesced by a zero-time timer so that one change that
// moves several windows is one report. Requests arrive as the reply to a "Next" call that
// the object holds open until it has some (or, before D-Bus times the call out, an empty
// list): the script keeps exactly one such call open while it runs.
constexpr char kKWin5Script[] = R"JS(
"use strict";
var SERVICE = "@SERVICE@", PATH = "@PATH@", IFACE = "@INTERFACE@";

function keyOf(w) { return String(w.internalId); }

function onCurrentDesktop(w) {
  if (w.onCurrentDesktop !== undefined) return !!w.onCurrentDesktop;
  return !!w.onAllDesktops || w.desktop === workspace.currentDesktop;
}

function describe(w) {
  var g = w.frameGeometry;
  return {
    key: keyOf(w), pid: w.pid, title: String(w.caption || ""),
    app: String(w.desktopFileName || w.resourceClass || ""), instance: String(w.resourceName || ""),
    x: g.x, y: g.y, w: g.width, h: g.height, order: w.stackingOrder,
    shown: !w.minimized && onCurrentDesktop(w) && !w.hidden && g.width > 0 && g.height > 0,
    desktop: !!w.desktopWindow, layer: w.dock ? 20 : (w.keepAbove ? 3 : 0),
    moving: !!(w.move || w.resize)
  };
}

// Each screen and the part of it that maximized windows take (without panels).
function screens() {
  var list = [];
  for (var i = 0; i < workspace.numScreens; ++i) {
    var s = workspace.clientArea(KWin.ScreenArea, i, workspace.currentDesktop);
    var a = workspace.clientArea(KWin.MaximizeArea, i, workspace.currentDesktop);
    list.push({x: s.x, y: s.y, w: s.width, h: s.height, ax: a.x, ay: a.y, aw: a.width, ah: a.height});
  }
  return list;
}

function sendWindows() {
  var list = workspace.clientList().map(describe);
  list.sort(function (a, b) { return b.order - a.order; });
  var active = workspace.activeClient;
  callDBus(SERVICE, PATH, IFACE, "Windows",
           JSON.stringify({windows: list, active: active ? keyOf(active) : "", screens: screens()}));
}

var timer = new QTimer();
timer.singleShot = true;
timer.interval = 0;
timer.timeout.connect(sendWindows);
function changed() { if (!timer.active) timer.start(); }

function follow(w) {
  ["frameGeometryChanged", "captionChanged", "stackingOrderChanged", "minimizedChanged",
   "desktopChanged", "windowShown", "windowHidden", "keepAboveChanged", "moveResizedChanged",
   "clientStartUserMovedResized", "clientFinishUserMovedResized"].forEach(function (name) {
    on(w, name, changed);
  });
}

function find(key) {
  var list = workspace.clientList();
  for (var i = 0; i < list.length; ++i)
    if (keyOf(list[i]) === key) return list[i];
  return null;
}

function perform(r) {
  var w = find(r.key);
  if (!w) return;
  if (r.op === "move") {
    w.frameGeometry = {x: r.x, y: r.y, width: r.w, height: r.h};
  } else if (r.op === "activate") {
    workspace.activeClient = w;
  }
}

workspace.clientList().forEach(follow);
workspace.clientAdded.connect(function (w) { follow(w); changed(); });
["clientRemoved", "clientActivated", "clientMinimized", "clientUnminimized", "currentDesktopChanged",
 "numberScreensChanged", "screenResized", "virtualScreenGeometryChanged"].forEach(function (name) {
  on(workspace, name, changed);
});
workspace.cursorPosChanged.connect(function () {
  var p = workspace.cursorPos;
  callDBus(SERVICE, PATH, IFACE, "Pointer", p.x, p.y);
});
sendWindows();
var p = workspace.cursorPos;
callDBus(SERVICE, PATH, IFACE, "Pointer", p.x, p.y);
poll();
)JS";

// KWin 6's scripting interface: the same reports and requests. Windows are windows there, not
// clients; screens are outputs; virtual desktops are objects; geometry may be fractional.
constexpr char kKWin6Script[] = R"JS(
"use strict";
var SERVICE = "@SERVICE@", PATH = "@PATH@", IFACE = "@INTERFACE@";

function keyOf(w) { return String(w.internalId); }

// windowList() also holds what KWin does not manage (override-redirect X11 windows, among them
// our own overlays, and its own internal windows) and windows that are closing.
function listed(w) { return !!w.managed && !w.deleted; }
function windows() { return workspace.windowList().filter(listed); }

function onCurrentDesktop(w) {
  if (w.onAllDesktops) return true;
  var current = workspace.currentDesktop, desktops = w.desktops || [];
  if (!desktops.length) return true;
  for (var i = 0; i < desktops.length; ++i)
    if (desktops[i] === current || (current && desktops[i].id === current.id)) return true;
  return false;
}

function describe(w) {
  var g = w.frameGeometry;
  var x = Math.round(g.x), y = Math.round(g.y);
  var width = Math.round(g.x + g.width) - x, height = Math.round(g.y + g.height) - y;
  return {
    key: keyOf(w), pid: w.pid, title: String(w.caption || ""),
    app: String(w.desktopFileName || w.resourceClass || ""), instance: String(w.resourceName || ""),
    x: x, y: y, w: width, h: height, order: w.stackingOrder,
    shown: !w.minimized && onCurrentDesktop(w) && !w.hidden && width > 0 && height > 0,
    desktop: !!w.desktopWindow, layer: w.dock ? 20 : (w.keepAbove ? 3 : 0),
    moving: !!(w.move || w.resize)
  };
}

function rounded(r) {
  var x = Math.round(r.x), y = Math.round(r.y);
  return {x: x, y: y, w: Math.round(r.x + r.width) - x, h: Math.round(r.y + r.height) - y};
}

// Each screen (an output) and the part of it that maximized windows take (without panels).
function screens() {
  var list = [], outputs = workspace.screens, desktop = workspace.currentDesktop;
  for (var i = 0; i < outputs.length; ++i) {
    var s = rounded(workspace.clientArea(KWin.ScreenArea, outputs[i], desktop));
    var a = rounded(workspace.clientArea(KWin.MaximizeArea, outputs[i], desktop));
    list.push({x: s.x, y: s.y, w: s.w, h: s.h, ax: a.x, ay: a.y, aw: a.w, ah: a.h});
  }
  return list;
}

function sendWindows() {
  var list = windows().map(describe);
  list.sort(function (a, b) { return b.order - a.order; });
  var active = workspace.activeWindow;
  callDBus(SERVICE, PATH, IFACE, "Windows",
           JSON.stringify({windows: list, active: active && listed(active) ? keyOf(active) : "",
                           screens: screens()}));
}

var timer = new QTimer();
timer.singleShot = true;
timer.interval = 0;
timer.timeout.connect(sendWindows);
function changed() { if (!timer.active) timer.start(); }

function follow(w) {
  ["frameGeometryChanged", "captionChanged", "stackingOrderChanged", "minimizedChanged",
   "desktopsChanged", "onAllDesktopsChanged", "hiddenChanged", "windowShown", "windowHidden",
   "keepAboveChanged", "moveResizedChanged", "interactiveMoveResizeStarted",
   "interactiveMoveResizeFinished"].forEach(function (name) {
    on(w, name, changed);
  });
}

function find(key) {
  var list = windows();
  for (var i = 0; i < list.length; ++i)
    if (keyOf(list[i]) === key) return list[i];
  return null;
}

function perform(r) {
  var w = find(r.key);
  if (!w) return;
  if (r.op === "move") {
    w.frameGeometry = {x: r.x, y: r.y, width: r.w, height: r.h};
  } else if (r.op === "activate") {
    workspace.activeWindow = w;
  }
}

workspace.windowList().forEach(follow);
workspace.windowAdded.connect(function (w) { follow(w); changed(); });
["windowRemoved", "windowActivated", "currentDesktopChanged", "screensChanged",
 "virtualScreenGeometryChanged", "desktopsChanged"].forEach(function (name) {
  on(workspace, name, changed);
});
workspace.cursorPosChanged.connect(function () {
  var p = workspace.cursorPos;
  callDBus(SERVICE, PATH, IFACE, "Pointer", p.x, p.y);
});
sendWindows();
var p = workspace.cursorPos;
callDBus(SERVICE, PATH, IFACE, "Pointer", p.x, p.y);
poll();
)JS";

// What both scripts share; function declarations, so where they stand in the script is free.
constexpr char kSharedFunctions[] = R"JS(
function on(object, name, handler) {
  if (object[name] && object[name].connect) object[name].connect(handler);
}

function poll() {
  callDBus(SERVICE, PATH, IFACE, "Next", function (text) {
    var requests = [];
    try { requests = JSON.parse(text); } catch (e) { print("corvane: unreadable requests: " + e); }
    for (var i = 0; i < requests.length; ++i) {
      try { perform(requests[i]); } catch (e) { print("corvane: request failed: " + e); }
    }
    if (requests.length) changed();
    poll();
  });
}
)JS";

}  // namespace

// Searches the whole text and takes the first match: "KWin version: 5.27.10" gives 5 and "KWin
// version: 6.0.1" gives 6. The 0 for text without a match is below 6, so the two functions below
// treat an unknown version like KWin 5.
int kwinMajorVersion(const QString& supportInformation) {
  // Static, so the pattern is built once, on the first call; C++ makes that initialization safe if
  // threads race for it. The dot after the digits is required: "KWin version: 6" alone does not
  // match and gives 0.
  static const QRegularExpression version(QStringLiteral("KWin version:\\s*(\\d+)\\."));
  const QRegularExpressionMatch match = version.match(supportInformation);
  // toInt() also gives 0 for digits too large for an int, the same answer as for no match.
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// For script 3 this gives "/Scripting/Script3" from KWin 6 on and "/3" before. The id goes in
// unchecked: -1 would give a path with a hyphen, which D-Bus does not allow, so callers must pass
// an id that is not negative.
QString kwinScriptObjectPath(int kwinMajor, int scriptId) {
  // The parentheses make arg() fill whichever pattern was chosen; without them it would apply to
  // the second one only.
  return (kwinMajor >= 6 ? QStringLiteral("/Scripting/Script%1") : QStringLiteral("/%1")).arg(scriptId);
}

// Works on a fresh copy, so each call can name another object. The arguments land between double
// quotes in the script's first statements, without escaping: a quote or a backslash in one would
// end or change the JavaScript string. Valid D-Bus names contain neither, and are plain ASCII, so
// toLatin1() loses nothing.
QByteArray kwinWindowScript(int kwinMajor, const QString& service, const QString& path, const QString& interface) {
  // The choice must fit the running KWin, since the scripts call different members of workspace:
  // clientList() and activeClient in the older one, windowList() and activeWindow in the newer.
  // The newer one also rounds geometry by its edges: x 10.4 with width 100.2 becomes x 10 and
  // right edge 111, so width 101.
  QByteArray script(kwinMajor >= 6 ? kKWin6Script : kKWin5Script);
  // Needed by both scripts: they call on() and poll() without defining them, and would stop with a
  // ReferenceError before their first report. In turn, poll() uses the perform() and changed() of
  // the script it is appended to, as well as its SERVICE, PATH and IFACE.
  script += kSharedFunctions;
  // Each replacement covers every occurrence in the text. The order of the three does not matter,
  // because a valid name holds no "@" and so cannot bring in a placeholder that a later line would
  // replace.
  script.replace("@SERVICE@", service.toLatin1());
  script.replace("@PATH@", path.toLatin1());
  // With the interface "com.corvane.KWinWindows" the script's line then reads IFACE =
  // "com.corvane.KWinWindows", the name under which callDBus addresses Windows, Pointer and Next.
  script.replace("@INTERFACE@", interface.toLatin1());
  return script;
}

}  // namespace corvane
