// qmsim [--keep DIR] SCRIPT...
// Runs each scenario script against the whole program on the simulated desktop, each in a
// fresh program directory (a new temporary one, or DIR with --keep, which is kept), prints
// every failed expectation and then "N passed, M failed"; exits 0 only when none failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "os/file_system.h"
#include "qmsim/commands.h"
#include "qmsim/program_files.h"
#include "qmsim/script_parser.h"
#include "qmsim/script_runner.h"

namespace fs = std::filesystem;

namespace {

// Marks a directory that qmsim made, so that a later run with the same --keep DIR may empty
// it; a directory without it that holds files is never touched.
constexpr const char* kMarker = ".qmsim-program-directory";

void usage(std::FILE* out = stderr) {
  std::fprintf(out, "usage: qmsim [--keep DIR] [--show] SCRIPT...\n");
}

void help() {
  usage(stdout);
  std::fputs(
      "\nRuns the whole program on the simulated desktop, once for each scenario SCRIPT, and\n"
      "checks the expectations written in it. Each script runs in a fresh program directory\n"
      "(a new temporary one, removed afterwards), which is also the current directory.\n"
      "\n"
      "  --keep DIR  use DIR as the program directory and keep it afterwards\n"
      "  --show      print each line of the script as it runs (a readable tour)\n"
      "  --help      print this text\n"
      "\n"
      "Every failed expectation is printed as SCRIPT:LINE: expected ... but got ..., then\n"
      "'N passed, M failed'. Exit status: 0 when no expectation failed, 1 otherwise, 2 on a\n"
      "usage error. The tour for newcomers: qmsim --show examples/*.qms\n"
      "\n"
      "Script lines (one a line, # starts a comment; STRING in double quotes, with\n"
      "\\\" \\\\ \\n \\r \\t \\xHH, and \\p for the program directory):\n",
      stdout);
  qmsim::writeCommandHelp(stdout);
}

// The directory as the system's current directory will read back: no links, no "..", no
// trailing separator; the program compares paths it builds from both.
std::string canonical(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::path real = fs::canonical(dir, ec);
  if (ec) {
    error = "cannot use " + dir.string();
    return "";
  }
  return real.string();
}

// Prepares a fresh, empty program directory: `keep` (made when missing, emptied when qmsim
// made it before) or a new temporary directory. Returns its absolute path, or "" with `error`.
std::string freshDirectory(const std::string& keep, std::string& error) {
  std::error_code ec;
  if (keep.empty()) {
    // The program's paths hold at most 80 characters: keep the directory short.
    fs::path root = fs::temp_directory_path(ec);
    if (ec || root.string().size() > 40) root = "/tmp";
    std::string pattern = (root / "qmsim-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (ec || !os::makeFreshDirectory(buffer.data())) {
      error = "cannot make a temporary directory";
      return "";
    }
    return canonical(buffer.data(), error);
  }
  fs::path dir = fs::absolute(keep, ec);
  if (ec) {
    error = "cannot use " + keep;
    return "";
  }
  if (fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec)) {
      error = keep + " is not a directory";
      return "";
    }
    bool empty = fs::is_empty(dir, ec);
    if (!empty) {
      if (!fs::exists(dir / kMarker, ec)) {
        error = keep + " holds files that qmsim did not make; give an empty or new directory";
        return "";
      }
      for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    }
  } else {
    fs::create_directories(dir, ec);
    if (ec) {
      error = "cannot make " + keep;
      return "";
    }
  }
  return canonical(dir, error);
}

}  // namespace

int main(int argc, char** argv) {
  std::string keep;
  bool show = false;
  std::vector<std::string> scripts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) {
      if (i + 1 >= argc) {
        usage();
        return 2;
      }
      keep = argv[++i];
    } else if (std::strcmp(argv[i], "--show") == 0) {
      show = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      help();
      return 0;
    } else {
      scripts.push_back(argv[i]);
    }
  }
  if (scripts.empty()) {
    usage();
    return 2;
  }

  std::error_code ec;
  const fs::path startDirectory = fs::current_path(ec);
  qmsim::Tally tally;
  for (size_t n = 0; n < scripts.size(); ++n) {
    const std::string& path = scripts[n];
    qmsim::Script script;
    script.path = path;
    std::string content;
    if (!qmsim::readProgramFile(path, content)) {
      std::printf("%s: cannot read the script\n", path.c_str());
      ++tally.failed;
      continue;
    }
    // Several scripts with --keep each get a directory of their own inside DIR.
    std::string keepHere = keep;
    if (!keep.empty() && scripts.size() > 1) {
      keepHere = (fs::path(keep) / (std::to_string(n + 1) + "-" + fs::path(path).stem().string()))
                     .string();
    }
    std::string error;
    std::string dir = freshDirectory(keepHere, error);
    if (dir.empty()) {
      std::printf("%s: %s\n", path.c_str(), error.c_str());
      ++tally.failed;
      continue;
    }
    script.programDirectory = dir + "/";
    if (!qmsim::parseScript(content, script)) {
      for (const std::string& line : script.errors) std::printf("%s\n", line.c_str());
      tally.failed += static_cast<int>(script.errors.size());
      if (keep.empty()) fs::remove_all(dir, ec);
      continue;
    }
    if (!keep.empty()) qmsim::writeProgramFile((fs::path(dir) / kMarker).string(), "", error);
    fs::current_path(dir, ec);
    if (ec) {
      std::printf("%s: cannot enter %s\n", path.c_str(), dir.c_str());
      ++tally.failed;
      continue;
    }
    if (show) {
      std::printf("== %s\n", path.c_str());
      size_t start = 0;
      while (start <= content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        script.sourceLines.push_back(line);
        start = end + 1;
      }
    }
    std::fflush(stdout);
    qmsim::runScript(script, dir, tally, stdout);
    std::fflush(stdout);
    fs::current_path(startDirectory, ec);
    if (keep.empty()) fs::remove_all(dir, ec);
  }
  std::printf("%d passed, %d failed\n", tally.passed, tally.failed);
  return tally.failed == 0 ? 0 : 1;
}
