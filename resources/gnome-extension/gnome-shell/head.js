/* Corvane's window access for GNOME Shell 43 and 44: exports com.corvane.GnomeWindows on the
 * session bus (at /com/corvane/GnomeWindows, under the shell's own name org.gnome.Shell),
 * so that Corvane can list the windows front to back, move, resize and activate them,
 * follow the active window and the pointer, and lay windows out in each monitor's work area.
 *
 * GJS's own imports: these shells cannot load the ES module that GNOME 45 and later load. */
const { Gio, GLib, Meta } = imports.gi;
const Main = imports.ui.main;

function cursorTracker() {
  return Meta.CursorTracker.get_for_display(global.display);
}

function isMaximized(w) {
  return w.get_maximized() !== 0;
}

function unmaximize(w) {
  w.unmaximize(Meta.MaximizeFlags.BOTH);
}

