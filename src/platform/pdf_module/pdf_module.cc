#include "platform/pdf_module/pdf_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <string>

namespace kasso {
namespace {

constexpr const char* kModule = "kasso-pdf.so";

// The folder of the running binary, from /proc (not from anything the user sets), or "".
std::string binaryFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  const std::string binary(path.data(), static_cast<std::size_t>(length));
  return binary.substr(0, binary.rfind('/'));
}

// The module, loaded once and kept for the rest of the run; nullptr when it cannot be.
void* module() {
  static void* const loaded = [] {
    const std::string folder = binaryFolder();
    if (folder.empty()) return static_cast<void*>(nullptr);
    for (const std::string& path :
         {folder + "/" + kModule, folder + "/" KASSO_PDF_MODULE_FROM_BINARY "/" + kModule}) {
      if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return static_cast<void*>(nullptr);
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<LabelCanvas> loadPdfCanvas() {
  void* handle = module();
  if (!handle) return nullptr;
  using Make = LabelCanvas* (*)();
  const auto make = reinterpret_cast<Make>(::dlsym(handle, "kassoNewPdfCanvas"));
  return make ? std::unique_ptr<LabelCanvas>(make()) : nullptr;
}

}  // namespace kasso
