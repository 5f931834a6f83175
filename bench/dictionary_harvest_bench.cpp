// Harvesting throughput on a large real text: /usr/share/common-licenses/* and
// /usr/share/dict/words, concatenated and repeated to about 50 MB. In the same run the
// classic pipeline `LC_ALL=C tr -cs 'A-Za-z0-9_' '\n' | sort -u` reads the same file, and so
// does `cat` into /dev/null, the cost of reading it at all. Prints the speeds in MB/s and the
// ratios, each on a line of its own. Usage: dictionary_harvest_bench [MEGABYTES]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dictionary/word_harvest.h"
#include "engine/dictionary_buffer.h"
#include "engine/show_message.h"

namespace {

int16_t countMessage(const char*, const char*) { return qm::kAnswerYes; }

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  qm::setMessageHandler(countMessage);  // the buffer-full messages of a big text

  std::string unit;
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses")) {
    if (entry.is_regular_file()) sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  sources.push_back("/usr/share/dict/words");
  for (const auto& source : sources) unit += readAll(source);
  if (unit.empty()) {
    std::fprintf(stderr, "no source text found\n");
    return 1;
  }
  std::string path = (std::filesystem::temp_directory_path() / "qm-harvest-bench.txt").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    size_t written = 0;
    while (written < megabytes * 1000000) {
      out.write(unit.data(), static_cast<std::streamsize>(unit.size()));
      written += unit.size();
    }
  }
  double size = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::printf("text: %.1f MB (%zu source files repeated) at %s\n", size, sources.size(),
              path.c_str());

  std::vector<char> output(qm::kTextCapacity);
  uint16_t length = 0;
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    int16_t result = qm::harvestWords(path.c_str(), output.data(), &length, 2);
    double s = seconds(start);
    if (result != 0) {
      std::fprintf(stderr, "harvestWords gave %d\n", result);
      return 1;
    }
    if (s < best) best = s;
  }
  double ours = size / best;

  // The best of `runs` runs of a shell command, in seconds; negative when it failed.
  auto bestOf = [](const std::string& command, int runs) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
      auto start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) return -1.0;
      best = std::min(best, seconds(start));
    }
    return best;
  };
  double bestPipeline = bestOf("LC_ALL=C tr -cs 'A-Za-z0-9_' '\\n' < '" + path +
                               "' | LC_ALL=C sort -u > /dev/null", 2);
  double bestCat = bestOf("cat '" + path + "' > /dev/null", 5);
  if (bestPipeline < 0 || bestCat < 0) {
    std::fprintf(stderr, "the pipeline or cat failed\n");
    return 1;
  }
  double pipeline = size / bestPipeline;

  std::printf("harvestWords (minimum 2):   %8.1f MB/s  (%.3f s, %u bytes of words kept)\n", ours,
              best, static_cast<unsigned>(length));
  std::printf("tr | sort -u:               %8.1f MB/s  (%.3f s)\n", pipeline, bestPipeline);
  std::printf("cat > /dev/null:             %8.1f MB/s  (%.3f s)\n", size / bestCat, bestCat);
  std::printf("ratio harvestWords / pipeline: %.2f\n", ours / pipeline);
  std::printf("ratio harvestWords time / cat time: %.2f\n", best / bestCat);
  unlink(path.c_str());
  return 0;
}
