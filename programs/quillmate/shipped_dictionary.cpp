#include "programs/quillmate/shipped_dictionary.h"

#include "os/file_system.h"
#include "os/open_file.h"
#include "os/replacement_file.h"

#include <cstdio>
#include <vector>

namespace qm {

namespace {

// A shipped dictionary is small; a source larger than this is no dictionary of ours.
constexpr size_t kLargestShipped = 1 << 20;

bool copyFile(const std::string& from, const std::string& to) {
  FILE* in = os::openFile(from.c_str(), os::OpenMode::kReadRegular);
  if (!in) return false;
  std::vector<char> bytes(kLargestShipped + 1);
  size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
  bool ok = !std::ferror(in) && n <= kLargestShipped;
  std::fclose(in);
  // Whole or not at all, and never through a link to a file that is not ours.
  return ok && os::replaceFileContent(to.c_str(), bytes.data(), n, nullptr);
}

}  // namespace

bool installShippedDictionary(const std::string& directory, const std::string& programFile) {
  std::string target = directory + "windowsh.qmd";
  if (os::isRegularFile(target.c_str())) return true;
  size_t slash = programFile.find_last_of(os::kPathSeparators);
  if (slash == std::string::npos) return false;
  std::string programDir = programFile.substr(0, slash + 1);
  const std::string candidates[] = {programDir + "windowsh.qmd",
                                    programDir + "../share/quillmate/windowsh.qmd"};
  for (const std::string& source : candidates)
    if (os::isRegularFile(source.c_str()) && copyFile(source, target)) return true;
  return false;
}

}  // namespace qm
