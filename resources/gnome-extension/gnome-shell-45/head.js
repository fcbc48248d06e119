/* Corvane's window access for GNOME Shell 45 and later: exports com.corvane.GnomeWindows on the
 * session bus (at /com/corvane/GnomeWindows, under the shell's own name org.gnome.Shell),
 * so that Corvane can list the windows front to back, move, resize and activate them,
 * follow the active window and the pointer, and lay windows out in each monitor's work area.
 *
 * An ES module, as GNOME 45 loads extensions; the older shells' import system cannot load it.
 * What differs beyond the module form: the cursor tracker is the backend's, and Mutter 49 took
 * the flags off maximizing (is_maximized(), unmaximize()). */
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';

import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

function cursorTracker() {
  return global.backend.get_cursor_tracker();
}

function isMaximized(w) {
  return typeof w.is_maximized === 'function' ? w.is_maximized() : w.get_maximized() !== 0;
}

function unmaximize(w) {
  if (typeof w.is_maximized === 'function')
    w.unmaximize();
  else
    w.unmaximize(Meta.MaximizeFlags.BOTH);
}

