// Emscripten's runtime starts with the file mode mask 0777: every file a program makes
// would get mode 000, and the next write of the score file would stop with error 005.
// Every program built for the browser or for node starts with the usual mask instead.
#include <sys/stat.h>

namespace {
[[maybe_unused]] const int UsualMask = (umask(022), 0);
}
