/*
 * Prints a failure as one console line, adds the reason on a second if there is one, closes files
 * and leaves through PcExit.
 */
#include "base/runtime_error.h"

#include <cstdio>

#include "base/files.h"
#include "platform/platform.h"

[[noreturn]] void RunTimeError(int code, std::string_view operation, std::string_view file) {
  RunTimeErrorExplained(code, operation, file, {});
}

[[noreturn]] void RunTimeErrorExplained(int code, std::string_view operation, std::string_view file,
                                        std::string_view why) {
  char line[320];
  // Views need not end in a NUL, hence the explicit lengths; %03d turns code 2 into "002".
  int n = std::snprintf(line, sizeof line, "Runtime error %03d at %.*s %.*s.", code,
                        static_cast<int>(operation.size()), operation.data(),
                        static_cast<int>(file.size() > 255 ? 255 : file.size()), file.data());
  PcConsoleLine(std::string_view(line, n > 0 ? static_cast<size_t>(n) : 0));
  if (!why.empty()) PcConsoleLine(why);
  // As the end of the process would; the display and everything else stay as they are.
  CloseFilesLeftOpen();
  PcExit(code);
}
