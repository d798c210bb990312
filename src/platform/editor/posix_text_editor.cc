#include "platform/editor/posix_text_editor.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/message.h"
#include "catalogue/charset.h"
#include "platform/process/command_path.h"
#include "platform/signals/installed_handlers.h"

extern char** environ;

namespace kasso {
namespace {

// A temporary file of the user's alone, removed when this goes.
class PrivateFile {
 public:
  explicit PrivateFile(const std::string& suffix) {
    const char* dir = std::getenv("TMPDIR");
    name_ = std::string(dir && *dir ? dir : "/tmp") + "/kasso-edit-XXXXXX" + suffix;
    const int fd = ::mkstemps(name_.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
      error_ = errno;
      name_.clear();
      return;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
  }
  ~PrivateFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  const std::string& name() const { return name_; }
  int error() const { return error_; }

 private:
  std::string name_;
  int error_ = 0;
};

volatile std::sig_atomic_t signalled = 0;

void noteSignal(int signal) {
  signalled = signal;
}

// Runs the editor on the file and waits for it; its wait status, or -1 with errno.
int runEditor(const std::string& command, const std::string& file) {
  // Ctrl+C and Ctrl+\ are the editor's keys, as system() leaves them; a hangup or a request to
  // end is passed on to the editor, and ends kasso once the file is gone.
  InstalledHandlers handlers;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : {SIGINT, SIGQUIT}) handlers.install(signal, ignore);
  struct sigaction passOn {};
  passOn.sa_handler = noteSignal;
  sigemptyset(&passOn.sa_mask);
  for (int signal : {SIGHUP, SIGTERM}) handlers.install(signal, passOn);
  signalled = 0;
  // The shell becomes the editor, so that what is passed on reaches the editor itself.
  const std::string script = "exec " + command + " \"$1\"";
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    handlers.restore();
    ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    if (signalled != 0) ::kill(pid, signalled);
  }
  return status;
}

// The terminal's character set when it is not UTF-8, as the editor shows and writes text.
std::optional<std::string> terminalCharset() {
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return std::nullopt;
  return codeset;
}

// The text as the editor is to get it: in the terminal's character set when that holds every
// character of it, else in UTF-8 as it is. Sets `charset` to the set it is in.
std::string forTheTerminal(const std::string& text, std::optional<std::string>& charset) {
  charset = terminalCharset();
  if (!charset) return text;
  Converted converted = fromUtf8(text, *charset);
  if (!converted.failedAt) return std::move(converted.text);
  charset.reset();
  return text;
}

// The editor's text back in UTF-8; bytes that are no text of its set stay as they are, for
// the reading to name.
std::string fromTheTerminal(std::string text, const std::optional<std::string>& charset) {
  if (!charset) return text;
  Converted converted = toUtf8(text, *charset);
  return converted.failedAt ? text : std::move(converted.text);
}

std::optional<std::string> readBack(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string chosenEditor(
    const std::function<std::optional<std::string>(const char*)>& environment) {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    if (const std::optional<std::string> value = environment(variable); value && !value->empty())
      return *value;
  }
  const std::optional<std::string> path = environment("PATH");
  return path && onSearchPath(*path, "editor") ? "editor" : "vi";
}

std::optional<std::string> PosixTextEditor::edit(const std::string& text, const std::string& suffix,
                                                 std::ostream& err) {
  std::optional<std::string> edited;
  int ending = 0;
  {
    const PrivateFile file(suffix);
    if (file.name().empty()) {
      err << "kasso: "
          << formatted(_("cannot make a temporary file: %s"), {std::strerror(file.error())})
          << "\n";
      return std::nullopt;
    }
    std::optional<std::string> charset;
    if (!(std::ofstream(file.name(), std::ios::binary) << forTheTerminal(text, charset))) {
      err << "kasso: " << escaped(file.name()) << ": " << _("cannot write the temporary file")
          << "\n";
      return std::nullopt;
    }
    const std::string command = chosenEditor(environment_);
    const int status = runEditor(command, file.name());
    ending = signalled;
    if (status < 0) {
      err << "kasso: " << formatted(_("cannot start the editor: %s"), {std::strerror(errno)})
          << "\n";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      err << "kasso: "
          << formatted(_("the editor '%s' failed; nothing was changed"), {escaped(command)})
          << "\n";
    } else if (edited = readBack(file.name()); !edited) {
      err << "kasso: " << _("the editor left no file to read back; nothing was changed") << "\n";
    } else {
      edited = fromTheTerminal(std::move(*edited), charset);
    }
  }
  if (ending != 0) {
    std::signal(ending, SIG_DFL);
    std::raise(ending);
  }
  return edited;
}

std::optional<std::string> PosixTextEditor::ask(const std::string& question) {
  out_ << question << std::flush;
  std::string answer;
  if (!std::getline(in_, answer)) return std::nullopt;
  return answer;
}

}  // namespace kasso
