/* Drives KWin's pointer and keyboard through the fake-input protocol, as devices would. Reads one
 * command per line on its standard input and answers "ok" once KWin has taken it:
 *   to X Y          moves the pointer to a position
 *   by DX DY        moves it by an offset
 *   button CODE 1|0 presses or releases an evdev button (272: the left one)
 *   key CODE 1|0    presses or releases an evdev key (29: the left Ctrl); needs version 4 of the
 *                   protocol, refused (exit status 1) where KWin offers less
 * One connection for all of them, in the order given: a press and the drag after it, or a
 * modifier and the key it holds, reach KWin as the kernel would hand them on.
 * KWin offers the protocol only to a program named by a desktop file that lists it
 * (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input). Exit status 2: not offered. */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fake = NULL;
static uint32_t bound = 0;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < 3) return;
  /* Keys came with version 4; the pointer alone needs 3. */
  bound = version < 4 ? version : 4;
  fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, bound);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener listener = {global, globalRemove};

/* Carries out one command; 0 when it is not one. */
static int perform(const char* line) {
  double x, y;
  unsigned code, state;
  if (sscanf(line, "to %lf %lf", &x, &y) == 2) {
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x), wl_fixed_from_double(y));
  } else if (sscanf(line, "by %lf %lf", &x, &y) == 2) {
    org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_double(x), wl_fixed_from_double(y));
  } else if (sscanf(line, "button %u %u", &code, &state) == 2) {
    org_kde_kwin_fake_input_button(fake, code, state ? 1 : 0);
  } else if (sscanf(line, "key %u %u", &code, &state) == 2 && bound >= 4) {
    org_kde_kwin_fake_input_keyboard_key(fake, code, state ? 1 : 0);
  } else {
    return 0;
  }
  return 1;
}

int main(void) {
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
  char line[256];
  int status = 0;
  while (fgets(line, sizeof line, stdin)) {
    if (!perform(line)) {
      fprintf(stderr, "unknown or refused command: %s", line);
      status = 1;
      break;
    }
    if (wl_display_roundtrip(display) < 0) {
      status = 1;
      break;
    }
    fputs("ok\n", stdout);
    fflush(stdout);
  }
  org_kde_kwin_fake_input_destroy(fake);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return status;
}
