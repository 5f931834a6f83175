// File: platform/ibus/ibus_program_host.h
// The IBus backend's program host (platform/program_host.h): the X11 host, whose desktop it
// opens for our own windows alone, and the input method's engine thread, started and ended
// with it. A desktop without IBus still opens: the notice says why no keys come, and the
// program says that it cannot observe keys.
#pragma once

#include "platform/x11/x11_program_host.h"

namespace platform::ibus {

class IbusProgramHost : public x11::X11ProgramHost {
 public:
  bool open(char* why, int whySize) override;
  void close() override;
  // As on X11, and it says so: the desktop started this one, and nobody else would know why
  // the input source does nothing.
  bool activateRunningInstance(const std::string& dataDirectory) override;
  // A signal, the end of the session, and also the end of IBus (the daemon that started this
  // program went, and the next one starts its own): each closes the program as Exit does.
  void watchQuitRequests(void (*onQuitRequest)(const char* cause)) override;
};

}  // namespace platform::ibus
