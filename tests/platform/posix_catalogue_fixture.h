// The catalogue channel over the real file system, in a scratch directory of its own.
#pragma once

#include "platform/files/posix_file_system.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_save.h"
#include "support/fakes.h"
#include "support/files.h"

namespace kasso {

using namespace std::string_literals;
namespace stdfs = std::filesystem;
using State = CatalogueChannel::State;

constexpr uid_t kNobody = 65534;

// A file name and the failure that a load or save of it raises.
struct NameCase {
  std::string name;
  int number;
};

// Members are initialised in the order declared: dir copies the path of scratch and channel is
// built on files, so each must stand below what it uses.
struct PosixCatalogueTest : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-test"};
  const std::string dir = scratch.path;
  PosixFileSystem files;
  CatalogueChannel channel{files};
  FilmTable table;
  ProgramState state;
  std::vector<std::string> restricted;

  void SetUp() override {
    chmod(dir.c_str(), 0755);  // nobody must reach the files of the unprivileged tests
  }
  // googletest calls this after a failed ASSERT too. The owner gets access back, so that a
  // directory closed by a test can be listed and emptied again.
  void TearDown() override {
    for (const std::string& name : restricted) chmod(name.c_str(), 0755);
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return testing::fileBytes(path(name)); }
  void restrict(const std::string& name, mode_t mode) {
    restricted.push_back(path(name));
    chmod(path(name).c_str(), mode);
  }
  // Full paths of everything below dir, to be compared with path(). The iterator does not descend
  // into symbolic links, so a linked directory counts as one entry.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : stdfs::recursive_directory_iterator(dir))
      names.insert(entry.path().string());
    return names;
  }
  // lstat describes a link itself rather than its target, which the S_ISLNK checks rely on. A
  // missing name leaves the mode 0, which matches no file type.
  mode_t modeOf(const std::string& name) const {
    struct stat status {};
    lstat(path(name).c_str(), &status);
    return status.st_mode;
  }

  int load(const std::string& name) {
    return testing::failureNumber([&] { loadCatalogue(channel, name, table, state); });
  }
  int save(const std::string& name) {
    return testing::failureNumber([&] { saveCatalogue(channel, name, table); });
  }
  // The whole table is ended first, so no film of an earlier load is saved along with the new
  // ones. fillTable(1) saves as the record Neu 0,100,1:40,0.
  void fillTable(int films) {
    table.markAllEnded();
    for (int row = 0; row < films; ++row)
      table[row] = FilmRow{"Neu " + std::to_string(row), "100", "1:40", std::to_string(row)};
  }
};

}  // namespace kasso
