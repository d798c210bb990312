#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file_system.h"

namespace kasso::testing {

/// Files in memory, by name. Records what was written and can fail at a chosen point with a
/// chosen failure number. A save's bytes reach `files` only when it is committed.
class FakeFileSystem : public FileSystem {
 public:
  /// A failure after the given number of bytes has been read or written (over the whole file).
  struct Fault {
    std::size_t afterBytes;
    int number;
  };

  std::map<std::string, std::string> files;
  /// Names that every open and create refuses with their number.
  std::map<std::string, int> refused;
  /// Names of directories: every open and create refuses them as access errors.
  std::set<std::string, std::less<>> directories;
  std::optional<Fault> readFault;
  std::optional<Fault> writeFault;
  int commitFault = 0;  ///< the failure number of every commit; 0 for none
  /// The most one read returns, to exercise short reads.
  std::size_t readChunk = 4096;

  std::vector<std::size_t> readSizes;   ///< bytes asked for by each read, over all loads
  std::size_t bytesRead = 0;            ///< bytes the reads gave, over all loads
  std::vector<std::size_t> writeSizes;  ///< bytes given to each write, over all saves
  std::vector<std::string> saved;       ///< names committed, in order
  int openFiles = 0;                    ///< files open for reading or writing now
  int opened = 0;                       ///< successful opens and creates so far

  /// Names whose lock another process holds, with that process: every lock of them is refused.
  std::map<std::string, long> lockHolders;
  /// Plays the holder of a lock in lockHolders while a lock waits for it (with its name): it
  /// may let go (leave lockHolders), and the lock is then taken.
  std::function<void(const std::string&)> whileWaiting;
  /// Names whose lock's place holds a stray file, which every lock of them finds.
  std::map<std::string, StrayLockFile> strayLocks;
  /// Plays the writer that had the lock before: runs as a lock is being taken, before it is
  /// given (with the lock's name).
  std::function<void(const std::string&)> beforeLock;
  /// "lock NAME", "read NAME", "commit NAME" and "unlock NAME", in the order they happened.
  std::vector<std::string> log;

  Opened<InputFile> openForReading(const std::string& name) override {
    if (auto refusal = refused.find(name); refusal != refused.end())
      return {nullptr, FileFailure{refusal->second}};
    if (directories.contains(name)) return {nullptr, FileFailure{75}};
    auto file = files.find(name);
    if (file == files.end()) return {nullptr, FileFailure{53}};
    log.push_back("read " + name);
    return {std::make_unique<Input>(*this, file->second), kFileOk};
  }

  Locked lock(const std::string& name, std::chrono::milliseconds wait) override {
    if (auto refusal = refused.find(name); refusal != refused.end())
      return {nullptr, FileFailure{refusal->second}, false, 0, std::nullopt};
    if (lockHolders.contains(name) && wait.count() > 0 && whileWaiting) whileWaiting(name);
    if (auto holder = lockHolders.find(name); holder != lockHolders.end())
      return {nullptr, FileFailure{70}, true, holder->second, std::nullopt};
    if (auto stray = strayLocks.find(name); stray != strayLocks.end())
      return {nullptr, FileFailure{70}, false, 0, stray->second};
    if (beforeLock) beforeLock(name);
    log.push_back("lock " + name);
    return {std::make_unique<Lock>(*this, name), kFileOk, false, 0, std::nullopt};
  }

  bool isDirectory(const std::string& name) override { return directories.contains(name); }

  Opened<OutputFile> createForWriting(const std::string& name) override {
    if (auto refusal = refused.find(name); refusal != refused.end())
      return {nullptr, FileFailure{refusal->second}};
    if (directories.contains(name)) return {nullptr, FileFailure{75}};
    return {std::make_unique<Output>(*this, name), kFileOk};
  }

 private:
  struct Counted {
    explicit Counted(FakeFileSystem& owner) : fs(owner) {
      ++fs.openFiles;
      ++fs.opened;
    }
    ~Counted() { --fs.openFiles; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    FakeFileSystem& fs;
  };

  class Lock : public FileLock {
   public:
    Lock(FakeFileSystem& owner, std::string name) : fs_(owner), name_(std::move(name)) {}
    ~Lock() override { fs_.log.push_back("unlock " + name_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    FakeFileSystem& fs_;
    std::string name_;
  };

  class Input : public InputFile, Counted {
   public:
    Input(FakeFileSystem& owner, std::string bytes) : Counted(owner), bytes_(std::move(bytes)) {}
    Result read(std::span<char> buffer) override {
      fs.readSizes.push_back(buffer.size());
      std::size_t count = std::min({buffer.size(), bytes_.size() - position_, fs.readChunk});
      if (fs.readFault) {
        if (position_ >= fs.readFault->afterBytes) return {0, FileFailure{fs.readFault->number}};
        count = std::min(count, fs.readFault->afterBytes - position_);
      }
      std::copy_n(bytes_.data() + position_, count, buffer.data());
      position_ += count;
      fs.bytesRead += count;
      return {count, kFileOk};
    }

   private:
    std::string bytes_;
    std::size_t position_ = 0;
  };

  class Output : public OutputFile, Counted {
   public:
    Output(FakeFileSystem& owner, std::string name) : Counted(owner), name_(std::move(name)) {}
    FileFailure write(std::string_view bytes) override {
      fs.writeSizes.push_back(bytes.size());
      if (fs.writeFault && pending_.size() + bytes.size() > fs.writeFault->afterBytes) {
        pending_.append(bytes.substr(0, fs.writeFault->afterBytes - pending_.size()));
        return FileFailure{fs.writeFault->number};
      }
      pending_.append(bytes);
      return kFileOk;
    }
    FileFailure commit() override {
      if (fs.commitFault != 0) return FileFailure{fs.commitFault};
      fs.files[name_] = pending_;
      fs.saved.push_back(name_);
      fs.log.push_back("commit " + name_);
      return kFileOk;
    }

   private:
    std::string name_;
    std::string pending_;
  };
};

}  // namespace kasso::testing
