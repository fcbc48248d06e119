// The window access that every generation of the extension shares, the middle of its
// extension.js: the build puts a generation's head.js before it (the header, the imports of
// Gio, GLib, Meta and Main, and that shell's cursorTracker(), isMaximized() and unmaximize())
// and its tail.js after it (the entry point the shell calls).

const PATH = '/com/corvane/GnomeWindows';
const INTERFACE = `<node>
  <interface name="com.corvane.GnomeWindows">
    <method name="Windows"><arg type="s" direction="out" name="state"/></method>
    <method name="Pointer"><arg type="i" direction="out" name="x"/><arg type="i" direction="out" name="y"/></method>
    <method name="MoveResize">
      <arg type="s" direction="in" name="key"/>
      <arg type="i" direction="in" name="x"/><arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="width"/><arg type="i" direction="in" name="height"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Activate"><arg type="s" direction="in" name="key"/><arg type="b" direction="out" name="found"/></method>
    <signal name="WindowsChanged"><arg type="s" name="state"/></signal>
    <signal name="PointerMoved"><arg type="i" name="x"/><arg type="i" name="y"/></signal>
  </interface>
</node>`;

function keyOf(w) {
  return String(w.get_id());
}

class WindowAccess {
  constructor() {
    this._handlers = [];
    this._windowHandlers = new Map();
    this._idle = 0;
    this._pointer = [-1, -1];
    this._dragged = null;  // the window the user moves or resizes through the shell
  }

  enable() {
    this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
    this._dbus.export(Gio.DBus.session, PATH);
    const display = global.display;
    this._connect(display, 'window-created', (d, w) => { this._follow(w); this._changed(); });
    this._connect(display, 'notify::focus-window', () => this._changed());
    this._connect(display, 'restacked', () => this._changed());
    this._connect(display, 'grab-op-begin', (d, w) => { this._dragged = w; this._changed(); });
    this._connect(display, 'grab-op-end', () => { this._dragged = null; this._changed(); });
    this._connect(global.workspace_manager, 'active-workspace-changed', () => this._changed());
    // Panels and docks changing the work area, and screens coming, going or changing.
    this._connect(display, 'workareas-changed', () => this._changed());
    this._connect(Main.layoutManager, 'monitors-changed', () => this._changed());
    this._connect(cursorTracker(), 'position-invalidated', () => this._pointerMoved());
    for (const actor of global.get_window_actors()) this._follow(actor.meta_window);
    this._changed();
  }

  disable() {
    for (const [object, id] of this._handlers) object.disconnect(id);
    this._handlers = [];
    for (const [w, ids] of this._windowHandlers) for (const id of ids) w.disconnect(id);
    this._windowHandlers.clear();
    this._dragged = null;
    if (this._idle) GLib.source_remove(this._idle);
    this._idle = 0;
    this._dbus.unexport();
    this._dbus = null;
  }

  _connect(object, signal, handler) {
    this._handlers.push([object, object.connect(signal, handler)]);
  }

  _follow(w) {
    if (!w || this._windowHandlers.has(w)) return;
    const ids = ['position-changed', 'size-changed', 'notify::title', 'notify::minimized', 'shown',
                 'workspace-changed'].map(signal => w.connect(signal, () => this._changed()));
    ids.push(w.connect('unmanaged', () => {
      if (w === this._dragged) this._dragged = null;
      for (const id of this._windowHandlers.get(w) || []) w.disconnect(id);
      this._windowHandlers.delete(w);
      this._changed();
    }));
    this._windowHandlers.set(w, ids);
  }

  // Coalesces the changes of one main-loop pass into one report.
  _changed() {
    if (this._idle) return;
    this._idle = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
      this._idle = 0;
      this._dbus.emit_signal('WindowsChanged', new GLib.Variant('(s)', [this._state()]));
      return GLib.SOURCE_REMOVE;
    });
  }

  _pointerMoved() {
    const [x, y] = global.get_pointer();
    if (x === this._pointer[0] && y === this._pointer[1]) return;
    this._pointer = [x, y];
    this._dbus.emit_signal('PointerMoved', new GLib.Variant('(ii)', [x, y]));
  }

  _state() {
    const workspace = global.workspace_manager.get_active_workspace();
    const focus = global.display.focus_window;
    // The shell's own helper windows are override-redirect. The list goes front to back in Mutter's
    // stacking order, not its window actors', which lag behind it: just after an X11 window is
    // raised they have held it at the back, and a newer window of another client behind older ones.
    const managed = global.get_window_actors().map(a => a.meta_window).filter(w => w && !w.is_override_redirect());
    const windows = global.display.sort_windows_by_stacking(managed).reverse().map(w => {
      const r = w.get_frame_rect();
      const shown = !w.minimized && !w.is_hidden() && w.located_on_workspace(workspace) && r.width > 0 &&
                    r.height > 0;
      return {
        key: keyOf(w), pid: w.get_pid(), title: w.get_title() || '',
        app: w.get_gtk_application_id() || w.get_sandboxed_app_id() || w.get_wm_class() || '',
        instance: w.get_wm_class_instance() || '',
        x: r.x, y: r.y, w: r.width, h: r.height, shown,
        desktop: w.get_window_type() === Meta.WindowType.DESKTOP,
        layer: w.get_window_type() === Meta.WindowType.DOCK ? 20 : (w.is_above() ? 3 : 0),
        moving: w === this._dragged,
      };
    });
    // Each monitor and the part of it that windows are laid out in (without the top bar).
    const screens = [];
    for (let i = 0; i < global.display.get_n_monitors(); ++i) {
      const s = global.display.get_monitor_geometry(i);
      const a = workspace.get_work_area_for_monitor(i);
      screens.push({x: s.x, y: s.y, w: s.width, h: s.height, ax: a.x, ay: a.y, aw: a.width, ah: a.height});
    }
    return JSON.stringify({windows, active: focus ? keyOf(focus) : '', screens});
  }

  _find(key) {
    for (const actor of global.get_window_actors())
      if (actor.meta_window && keyOf(actor.meta_window) === key) return actor.meta_window;
    return null;
  }

  Windows() {
    return this._state();
  }

  Pointer() {
    return global.get_pointer().slice(0, 2);
  }

  MoveResize(key, x, y, width, height) {
    const w = this._find(key);
    if (!w) return false;
    if (isMaximized(w)) unmaximize(w);
    w.move_resize_frame(true, x, y, width, height);
    // Mutter fits an X11 window's size to its resize increments (a terminal's character cell) and
    // then keeps the window where it was, dropping the position asked for: it is moved there after.
    const r = w.get_frame_rect();
    if (w.get_client_type() === Meta.WindowClientType.X11 && (r.x !== x || r.y !== y))
      w.move_frame(true, x, y);
    return true;
  }

  Activate(key) {
    const w = this._find(key);
    if (!w) return false;
    // A D-Bus call carries no event time, and a stale one loses to the user time of a window
    // mapped since: the shell would only mark the window as wanting attention.
    Main.activateWindow(w, global.display.get_current_time_roundtrip());
    return true;
  }
}
