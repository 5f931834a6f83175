#include "bench/bench_word_list.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/prefix_matcher.h"

namespace bench {

bool readFile(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::string> fullList(const std::string& wordsFile) {
  std::vector<std::string> all;
  size_t start = 0;
  while (start < wordsFile.size()) {
    size_t end = wordsFile.find('\n', start);
    if (end == std::string::npos) end = wordsFile.size();
    std::string w = wordsFile.substr(start, end - start);
    start = end + 1;
    if (w.empty() || w.size() > 59) continue;
    bool wordChars = true;
    for (char c : w) wordChars = wordChars && !qm::isWordBreak(static_cast<unsigned char>(c));
    if (wordChars) all.push_back(w);
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  size_t total = 0;
  for (const std::string& w : all) total += w.size() + 1;
  const double stride = std::max(1.0, static_cast<double>(total) / kListBytes);
  std::vector<std::string> list;
  size_t used = 0;
  for (double i = 0; static_cast<size_t>(i) < all.size(); i += stride) {
    const std::string& w = all[static_cast<size_t>(i)];
    if (used + w.size() + 1 > kListBytes) break;
    if (!list.empty() && list.back() == w) continue;
    list.push_back(w);
    used += w.size() + 1;
  }
  return list;
}

}  // namespace bench
