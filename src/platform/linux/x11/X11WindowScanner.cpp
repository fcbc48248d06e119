/*
 * Turns the X server's replies into a front-to-back list of windows, and its events into hints
 * about what to read again. attach() selects the root's events, classify() then marks remembered
 * entries as stale, and scan() reads those again together with everything that changes often. The
 * methods share known_ without a lock, so they must stay on one thread. Requests go out in batches
 * before the first reply is awaited, so a batch costs about one round trip instead of one per
 * window.
 */
#include "platform/linux/x11/X11WindowScanner.h"

#include "platform/linux/x11/X11Connection.h"

#include <xcb/res.h>
#include <xcb/xinput.h>

#include <algorithm>

namespace corvane {

namespace {

// Needed on the client itself: once a manager has put it inside a frame, it is no longer a child
// of the root, and the root's substructure events don't report its changes.
constexpr uint32_t kClientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Property data carries no terminating null, so the length must be passed along. Text of any type
// other than UTF8_STRING is read as Latin-1.
QString latin1OrUtf8(const char* data, int length, bool utf8) {
  return utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
}

// The event's code without the bit that marks events sent by other clients.
uint8_t kindOf(const xcb_generic_event_t* event) {
  return event->response_type & 0x7f;
}

}  // namespace

X11WindowScanner::X11WindowScanner(X11Connection& connection) : c_(connection) {}

void X11WindowScanner::attach() {
  xcb_connection_t* c = c_.raw();
  const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  // This sets the connection's whole event mask on the root. A later call with another mask would
  // replace it, so further root events have to be added to this one.
  xcb_change_window_attributes(c, c_.root(), XCB_CW_EVENT_MASK, &rootEvents);
  if (c_.xinputOpcode()) {
    // Raw motion reaches the root window whichever window the pointer is over.
    struct {
      // The request reads the mask words right behind the header, so the two fields must stay
      // adjacent and in this order. The 1 in the initializer is the number of 32-bit mask words.
      xcb_input_event_mask_t head;
      uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    xcb_input_xi_select_events(c, c_.root(), 1, &mask.head);
  }
}

// Sends no request: it only sets flags and drops what the event has made stale in known_. An event
// that bypasses it can leave scan() working with an old frame, owner or class.
X11WindowScanner::Effect X11WindowScanner::classify(const xcb_generic_event_t* event) {
  Effect effect;
  xcb_ewmh_connection_t* e = c_.ewmh();
  switch (kindOf(event)) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      const xcb_atom_t a = p->atom;
      if (p->window == c_.root()) {
        // A change of _NET_SUPPORTING_WM_CHECK sets both flags, as a new manager may bring another
        // window list as well as other abilities. _NET_SUPPORTED alone sets only the second.
        effect.windows = a == e->_NET_CLIENT_LIST || a == e->_NET_CLIENT_LIST_STACKING ||
                         a == e->_NET_ACTIVE_WINDOW || a == e->_NET_SUPPORTING_WM_CHECK;
        effect.abilities = a == e->_NET_SUPPORTING_WM_CHECK || a == e->_NET_SUPPORTED;
        break;
      }
      // These three are remembered by readStatic(), so the entry has to be marked for reading
      // again. The properties in the other branch are read in every scan and need only the flag.
      if (a == e->_NET_WM_PID || a == c_.wmClassAtom() || a == e->_NET_WM_WINDOW_TYPE) {
        if (auto it = known_.find(p->window); it != known_.end()) it->staticRead = false;
        effect.windows = true;
      } else {
        effect.windows = a == e->_NET_WM_NAME || a == c_.wmNameAtom() || a == e->_NET_FRAME_EXTENTS ||
                         a == e->_NET_WM_STATE || a == c_.opacityAtom();
      }
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      // Zero means unknown and makes findFrames() walk up again. With the old frame kept, the
      // window would take its stacking place and visibility from a window it has left.
      if (auto it = known_.find(r->window); it != known_.end()) it->frame = 0;
      effect.windows = true;
      break;
    }
    case XCB_DESTROY_NOTIFY:
      // The server may see the same id used for a new window later. With the entry gone, scan()
      // treats that window as new, selects its events and reads its owner and class.
      known_.remove(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
      effect.windows = true;
      break;
    // Geometry, mapping and order are read afresh in every scan, so nothing remembered has to be
    // dropped here.
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
      effect.windows = true;
      break;
    case XCB_GE_GENERIC: {
      const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      // All extensions share this one event code, so both the extension's opcode and the event
      // type must match. An opcode of zero means XInput is not in use.
      effect.pointer =
          c_.xinputOpcode() && ge->extension == c_.xinputOpcode() && ge->event_type == XCB_INPUT_RAW_MOTION;
      break;
    }
    default:
      break;
  }
  return effect;
}

// Fills in owner, class and type. The first loop only sends and the second only collects, so each
// request added to one needs its reply taken in the other, under the same condition.
void X11WindowScanner::readStatic(const std::vector<xcb_window_t>& clients) {
  xcb_connection_t* c = c_.raw();
  xcb_ewmh_connection_t* e = c_.ewmh();
  struct Pending {
    xcb_window_t client;
    xcb_get_property_cookie_t pid, wmClass, type;
    xcb_res_query_client_ids_cookie_t owner;
  };
  std::vector<Pending> pending;
  pending.reserve(clients.size());
  for (xcb_window_t client : clients) {
    // The length limit of a property request counts 32-bit units: 256 allows 1024 bytes of class
    // text.
    Pending p{client,
              xcb_ewmh_get_wm_pid(e, client),
              xcb_get_property(c, 0, client, c_.wmClassAtom(), XCB_ATOM_STRING, 0, 256),
              xcb_ewmh_get_wm_window_type(e, client),
              {}};
    if (c_.hasResourceExtension()) {
      xcb_res_client_id_spec_t pidQuery{client, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
      p.owner = xcb_res_query_client_ids(c, 1, &pidQuery);
    }
    pending.push_back(p);
  }
  for (const Pending& p : pending) {
    Known& k = known_[p.client];
    // Cleared first, so that a second reading can't keep an old owner. It stays 0 when neither
    // source gives a process.
    k.pid = 0;
    // The server knows which process opened the connection; a window's own claim may
    // come from another process namespace.
    if (c_.hasResourceExtension()) {
      XcbReply<xcb_res_query_client_ids_reply_t> r{xcb_res_query_client_ids_reply(c, p.owner, nullptr)};
      if (r) {
        for (auto it = xcb_res_query_client_ids_ids_iterator(r.reply); it.rem;
             xcb_res_client_id_value_next(&it)) {
          if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
          if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
          k.pid = int32_t(*xcb_res_client_id_value_value(it.data));
        }
      }
    }
    uint32_t claimed = 0;
    // The reply is fetched before k.pid is tested, so it is taken from the connection even when it
    // isn't needed. If the server said 4120 and the window claims 7, 4120 stays; if the server
    // said nothing, 7 is used.
    if (xcb_ewmh_get_wm_pid_reply(e, p.pid, &claimed, nullptr) && k.pid <= 0) k.pid = int32_t(claimed);
    k.windowClass.clear();
    k.instance.clear();
    if (XcbReply<xcb_get_property_reply_t> r{xcb_get_property_reply(c, p.wmClass, nullptr)}) {
      const char* data = static_cast<const char*>(xcb_get_property_value(r.reply));
      const int length = xcb_get_property_value_length(r.reply);
      // WM_CLASS holds two null-terminated strings, instance then class. For "xterm\0XTerm\0" the
      // length is 12 and split is 5; the rest starts at 6 and gives "XTerm". Without any null,
      // split equals the length and the class stays empty.
      const int split = int(std::find(data, data + length, '\0') - data);
      k.instance = QString::fromLocal8Bit(data, split);
      if (split + 1 < length) {
        const char* rest = data + split + 1;
        const int restLength = length - split - 1;
        k.windowClass = QString::fromLocal8Bit(rest, int(std::find(rest, rest + restLength, '\0') - rest));
      }
    }
    k.desktop = k.dock = false;
    xcb_ewmh_get_atoms_reply_t types;
    if (xcb_ewmh_get_wm_window_type_reply(e, p.type, &types, nullptr)) {
      // The first type the window names is the one it prefers.
      if (types.atoms_len > 0) {
        k.desktop = types.atoms[0] == e->_NET_WM_WINDOW_TYPE_DESKTOP;
        k.dock = types.atoms[0] == e->_NET_WM_WINDOW_TYPE_DOCK;
      }
      // The atoms point into the reply that this frees, so they must be compared before it.
      xcb_ewmh_get_atoms_reply_wipe(&types);
    }
    // Set even if replies failed, so a window that doesn't answer isn't asked again in every scan,
    // only after classify() clears the flag or the entry is forgotten.
    k.staticRead = true;
  }
}

// Finds each client's ancestor directly below the root. Say 30 lies in 20, 20 in 10, and 10 is a
// child of the root: the rounds ask about 30, 20 and 10, and the third finds the root as parent
// and stores 10. Frames already known cost no request.
void X11WindowScanner::findFrames(const std::vector<xcb_window_t>& clients,
                                  const QHash<xcb_window_t, int>& stackIndex) {
  xcb_connection_t* c = c_.raw();
  // Walks up one level per round for every client whose frame is unknown.
  std::vector<std::pair<xcb_window_t, xcb_window_t>> walking;  // client, current ancestor
  for (xcb_window_t client : clients) {
    Known& k = known_[client];
    if (k.frame) continue;
    if (stackIndex.contains(client)) {
      k.frame = client;
    } else {
      walking.push_back({client, client});
    }
  }
  // The bound limits the round trips. A client nested deeper keeps frame 0, is treated by scan()
  // as its own frame, and is tried again in the next scan.
  for (int depth = 0; depth < 8 && !walking.empty(); ++depth) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(walking.size());
    for (const auto& w : walking) cookies.push_back(xcb_query_tree(c, w.second));
    std::vector<std::pair<xcb_window_t, xcb_window_t>> next;
    for (size_t i = 0; i < walking.size(); ++i) {
      XcbReply<xcb_query_tree_reply_t> r{xcb_query_tree_reply(c, cookies[i], nullptr)};
      if (!r) continue;  // gone
      // The second test accepts an ancestor that was a root child when scan() read the tree, even
      // if it has been moved since.
      if (r->parent == c_.root() || stackIndex.contains(walking[i].second)) {
        known_[walking[i].first].frame = walking[i].second;
      } else if (r->parent) {
        next.push_back({walking[i].first, r->parent});
      }
    }
    walking = std::move(next);
  }
}

// The steps build on each other: the client list prunes known_, new entries get their static
// values and frames, and only then can visibility be asked of the right window. If the client list
// can't be read, the snapshot has no windows and known_ ends up empty.
X11Snapshot X11WindowScanner::scan() {
  xcb_connection_t* c = c_.raw();
  xcb_ewmh_connection_t* e = c_.ewmh();
  X11Snapshot snapshot;
  snapshot.connected = true;

  const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c, c_.root());
  const xcb_get_property_cookie_t listCookie = xcb_ewmh_get_client_list(e, 0);
  const xcb_get_property_cookie_t activeCookie = xcb_ewmh_get_active_window(e, 0);

  // Root children run bottom to top: the true stacking order on every manager.
  QHash<xcb_window_t, int> stackIndex;
  if (XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, treeCookie, nullptr)}) {
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    const int count = xcb_query_tree_children_length(tree.reply);
    stackIndex.reserve(count);
    for (int i = 0; i < count; ++i) stackIndex.insert(children[i], i);
  }
  std::vector<xcb_window_t> clients;
  xcb_ewmh_get_windows_reply_t list;
  if (xcb_ewmh_get_client_list_reply(e, listCookie, &list, nullptr)) {
    clients.assign(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);
  }
  xcb_window_t active = 0;
  if (xcb_ewmh_get_active_window_reply(e, activeCookie, &active, nullptr)) snapshot.active = active;

  // Forget windows the manager no longer lists; follow the new ones.
  QSet<xcb_window_t> listed(clients.begin(), clients.end());
  for (auto it = known_.begin(); it != known_.end();)
    it = listed.contains(it.key()) ? std::next(it) : known_.erase(it);
  std::vector<xcb_window_t> unread;
  for (xcb_window_t client : clients) {
    auto it = known_.find(client);
    if (it == known_.end()) {
      // Events are selected before the first read, so a change that happens in between is reported
      // rather than lost.
      xcb_change_window_attributes(c, client, XCB_CW_EVENT_MASK, &kClientEvents);
      it = known_.insert(client, Known{});
    }
    if (!it->staticRead) unread.push_back(client);
  }
  if (!unread.empty()) readStatic(unread);
  findFrames(clients, stackIndex);

  struct Pending {
    xcb_window_t client;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t extents, name, legacyName, state, opacity;
    xcb_get_window_attributes_cookie_t attributes;
  };
  std::vector<Pending> pending;
  pending.reserve(clients.size());
  for (xcb_window_t client : clients) {
    const Known& k = known_[client];
    // The geometry's own x and y are relative to the parent, hence the translation to root
    // coordinates. The map state is asked of the frame, so a client unmapped inside a visible
    // frame still counts as shown. The title's limit of 1024 units is 4096 bytes.
    pending.push_back({client, xcb_get_geometry(c, client),
                       xcb_translate_coordinates(c, client, c_.root(), 0, 0),
                       xcb_ewmh_get_frame_extents(e, client), xcb_ewmh_get_wm_name(e, client),
                       xcb_get_property(c, 0, client, c_.wmNameAtom(), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                       xcb_ewmh_get_wm_state(e, client),
                       xcb_get_property(c, 0, client, c_.opacityAtom(), XCB_ATOM_CARDINAL, 0, 1),
                       xcb_get_window_attributes(c, k.frame ? k.frame : client)});
  }

  std::vector<std::pair<int, X11Window>> ordered;
  ordered.reserve(pending.size());
  for (const Pending& p : pending) {
    // Every reply is taken before the window may be left out; one left behind would stay stored in
    // the connection.
    XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, p.geometry, nullptr)};
    XcbReply<xcb_translate_coordinates_reply_t> position{
        xcb_translate_coordinates_reply(c, p.position, nullptr)};
    xcb_ewmh_get_extents_reply_t extents{};
    const bool hasExtents = xcb_ewmh_get_frame_extents_reply(e, p.extents, &extents, nullptr);
    xcb_ewmh_get_utf8_strings_reply_t name{};
    const bool hasName = xcb_ewmh_get_wm_name_reply(e, p.name, &name, nullptr);
    XcbReply<xcb_get_property_reply_t> legacyName{xcb_get_property_reply(c, p.legacyName, nullptr)};
    xcb_ewmh_get_atoms_reply_t state{};
    const bool hasState = xcb_ewmh_get_wm_state_reply(e, p.state, &state, nullptr);
    XcbReply<xcb_get_property_reply_t> opacity{xcb_get_property_reply(c, p.opacity, nullptr)};
    XcbReply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c, p.attributes, nullptr)};

    if (geometry && position) {
      const Known& k = known_[p.client];
      X11Window w;
      w.client = p.client;
      w.frame = k.frame ? k.frame : p.client;
      w.pid = k.pid;
      w.windowClass = k.windowClass;
      w.instance = k.instance;
      w.desktop = k.desktop;
      w.layer = k.dock ? 20 : 0;
      if (hasName && name.strings_len > 0) {
        w.title = QString::fromUtf8(name.strings, int(name.strings_len));
      } else if (legacyName && xcb_get_property_value_length(legacyName.reply) > 0) {
        w.title =
            latin1OrUtf8(static_cast<const char*>(xcb_get_property_value(legacyName.reply)),
                         xcb_get_property_value_length(legacyName.reply), legacyName->type == e->UTF8_STRING);
      }
      const int border = geometry->border_width;
      if (hasExtents)
        w.extents = QMargins(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom));
      w.extents += QMargins(border, border, border, border);
      // The translated point is the client's corner inside its border, so extents and border are
      // both added outside it. A client of 800x600 at (105, 130) with extents 5, 30, 5, 5 (left,
      // top, right, bottom) and no border gives a frame at (100, 100) of 810x635.
      w.frameRect = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height) + w.extents;
      bool hidden = false;
      if (hasState) {
        for (uint32_t i = 0; i < state.atoms_len; ++i) {
          if (state.atoms[i] == e->_NET_WM_STATE_HIDDEN) hidden = true;
          // A dock keeps layer 20 even when it also asks to be above.
          if (state.atoms[i] == e->_NET_WM_STATE_ABOVE && w.layer == 0) w.layer = 3;
        }
      }
      // The value may be read as one 32-bit word only if the format says so and four bytes came.
      // The largest value gives 1.0; without the property, alpha keeps its default.
      if (opacity && opacity->format == 32 && xcb_get_property_value_length(opacity.reply) >= 4)
        w.alpha = double(*static_cast<const uint32_t*>(xcb_get_property_value(opacity.reply))) / 4294967295.0;
      w.onScreen =
          attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !hidden && !w.frameRect.isEmpty();
      const int index = stackIndex.value(w.frame, -1);
      // Windows not on screen are shifted down by 2^30, behind all visible ones but still in their
      // own order: index 9 becomes -1073741815, below a visible window at 2 and even one with no
      // known place at -1.
      ordered.push_back({w.onScreen ? index : index - (1 << 30), std::move(w)});
    }
    // Outside the block above, so that windows left out free their replies too.
    if (hasName) xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    if (hasState) xcb_ewmh_get_atoms_reply_wipe(&state);
  }
  // The highest index is the topmost window, hence descending. Being stable, the sort keeps
  // clients that share a frame in the manager's order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  snapshot.windows.reserve(ordered.size());
  for (auto& entry : ordered) snapshot.windows.push_back(std::move(entry.second));
  return snapshot;
}

}  // namespace corvane
