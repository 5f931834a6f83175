// File: programs/qmdict/utf8_arguments.h
// The command line as the program's text is: UTF-8. On Windows the C library hands main()
// its arguments in the ANSI code page, where a file name outside it becomes '?'; there they
// are read again as Windows keeps them (UTF-16) and made UTF-8. Elsewhere they stay.
#pragma once

namespace qm {

// `argv` itself, or the same arguments in UTF-8 (living as long as the process).
char** utf8Arguments(int argc, char** argv);

}  // namespace qm
