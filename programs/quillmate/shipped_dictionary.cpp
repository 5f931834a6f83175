#include "programs/quillmate/shipped_dictionary.h"

#include "os/file_system.h"

#include <cstdio>

namespace qm {

namespace {

bool copyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::string partial = to + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[8192];
  bool ok = true;
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    if (std::fwrite(buffer, 1, n, out) != n) ok = false;
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  if (ok) ok = std::rename(partial.c_str(), to.c_str()) == 0;
  if (!ok) std::remove(partial.c_str());
  return ok;
}

}  // namespace

bool installShippedDictionary(const std::string& directory, const std::string& programFile) {
  std::string target = directory + "windowsh.qmd";
  if (os::isRegularFile(target.c_str())) return true;
  size_t slash = programFile.rfind(os::kPathSeparator);
  if (slash == std::string::npos) return false;
  std::string programDir = programFile.substr(0, slash + 1);
  const std::string candidates[] = {programDir + "windowsh.qmd",
                                    programDir + "../share/quillmate/windowsh.qmd"};
  for (const std::string& source : candidates)
    if (os::isRegularFile(source.c_str()) && copyFile(source, target)) return true;
  return false;
}

}  // namespace qm
