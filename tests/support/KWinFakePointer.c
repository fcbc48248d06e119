/* Moves KWin's pointer to an absolute position through the fake-input protocol, as a
 * device would, and exits once KWin has taken the request:
 *   corvane_test_fake_pointer X Y
 * KWin offers the protocol only to a program named by a desktop file that lists it
 * (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input). Exit status 2: not offered. */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fake = NULL;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
    fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener listener = {global, globalRemove};

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s X Y\n", argv[0]);
    return 1;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) return 1;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, NULL);
  wl_display_roundtrip(display);
  if (!fake) {
    wl_display_disconnect(display);
    return 2;
  }
  org_kde_kwin_fake_input_authenticate(fake, "Corvane tests", "moves the pointer for a test");
  org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(atof(argv[1])),
                                                  wl_fixed_from_double(atof(argv[2])));
  wl_display_roundtrip(display);
  org_kde_kwin_fake_input_destroy(fake);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
