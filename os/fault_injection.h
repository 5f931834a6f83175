// File: os/fault_injection.h
// File operations that fail on command, for the tests that show that no failure leaves a
// file neither old nor new. The operations of a replacement (os/replacement_file.h) are
// counted: making the fresh file, each write of its bytes, its sync, giving it the old
// file's attributes, closing it, the rename and the directory's sync. Program-wide; nothing
// fails until a test asks.
#pragma once

namespace os {

// From now on the `nth` counted operation fails (1 is the next one), and with `persistent`
// every one after it as well; 0 fails none. Starts the count again.
void injectFileFault(int nth, bool persistent);

// The operations counted since the last injectFileFault.
int countedFileOperations();

}  // namespace os
