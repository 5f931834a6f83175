#include "os/replacement_parts.h"

#include "os/fault_injection.h"

#include <cstring>

namespace os {

namespace {

struct FaultPlan {
  int nth = 0;
  bool persistent = false;
  int counted = 0;
};
FaultPlan faults;

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b, size_t n, bool ignoreCase) {
  if (!ignoreCase) return std::strncmp(a, b, n) == 0;
  for (size_t i = 0; i < n; ++i)
    if (lowered(a[i]) != lowered(b[i])) return false;
  return true;
}

}  // namespace

void injectFileFault(int nth, bool persistent) { faults = FaultPlan{nth, persistent, 0}; }

int countedFileOperations() { return faults.counted; }

namespace detail {

bool fileOperationFails() {
  ++faults.counted;
  return faults.nth > 0 &&
         (faults.counted == faults.nth || (faults.persistent && faults.counted > faults.nth));
}

bool isFreshNameOf(const char* entry, const char* name, bool ignoreCase) {
  size_t n = std::strlen(name);
  if (std::strlen(entry) != n + 8 || entry[0] != '.' || !sameName(entry + 1, name, n, ignoreCase) ||
      entry[n + 1] != '.')
    return false;
  for (const char* c = entry + n + 2; *c; ++c) {
    bool letterOrDigit = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                         (*c >= '0' && *c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

}  // namespace detail

}  // namespace os
