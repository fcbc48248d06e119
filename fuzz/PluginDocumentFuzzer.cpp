// Feeds arbitrary bytes to the plugin document and catalogue decoders, then
// validates and re-encodes whatever decodes. Any crash, leak or sanitizer
// report is a bug.

#include "plugins/CorvPlugin.h"
#include "plugins/CorvPluginCatalog.h"
#include "plugins/PluginValidator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

namespace {

void check(const CorvPlugin& plugin) {
  (void)PluginValidator::validate(plugin);
  // What the system writes must read back as the same value.
  auto again = CorvPlugin::decode(plugin.encoded());
  if (!again.ok() || !(*again == plugin)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  if (auto plugin = CorvPlugin::decode(bytes); plugin.ok()) check(*plugin);
  if (auto catalog = CorvPluginCatalog::decode(bytes); catalog.ok()) {
    for (const CorvPlugin& plugin : catalog->plugins) check(plugin);
  }
  return 0;
}
