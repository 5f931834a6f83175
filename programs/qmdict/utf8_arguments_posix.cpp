// POSIX systems hand main() the bytes of the command line as they are.
#include "programs/qmdict/utf8_arguments.h"

namespace qm {

char** utf8Arguments(int, char** argv) { return argv; }

}  // namespace qm
