/*
 * Opening resolves the name's letter case, opens the file through the host and notes the handle in
 * a small table; closing takes it out again. Host error codes end in RunTimeError with the
 * caller's operation and name, except in the final clean-up, which ignores them.
 */
#include "base/files.h"

#include <cstring>

#include "base/runtime_error.h"

namespace {

// The files open for reading; the program never has more than two at once.
constexpr int MaxOpenFiles = 8;
HostFile OpenFiles[MaxOpenFiles];
bool FileIsOpen[MaxOpenFiles];

void Remember(HostFile file) {
  for (int i = 0; i < MaxOpenFiles; ++i)
    if (!FileIsOpen[i]) {
      OpenFiles[i] = file;
      FileIsOpen[i] = true;
      return;
    }
}

// Only slots in use are compared, because a freed slot keeps its old handle value.
void Forget(HostFile file) {
  for (int i = 0; i < MaxOpenFiles; ++i)
    if (FileIsOpen[i] && OpenFiles[i].Handle == file.Handle) {
      FileIsOpen[i] = false;
      return;
    }
}

void CopyName(std::string_view name, FileName& out) {
  // Longer names are cut to 4095 bytes, leaving room for the NUL.
  size_t n = name.size() < sizeof out.Chars - 1 ? name.size() : sizeof out.Chars - 1;
  std::memcpy(out.Chars, name.data(), n);
  out.Chars[n] = 0;
}

}  // namespace

bool ResolveFileName(std::string_view name, FileName& onDisk) {
  CopyName(name, onDisk);
  // Names with a directory part are used as they are; the program only uses plain names.
  if (name.find('/') != std::string_view::npos || name.empty()) return false;
  // The search reads from a copy, since onDisk is also its output.
  FileName given = onDisk;
  return HostFindEntry(given.Chars, onDisk);
}

HostFile OpenForReading(std::string_view name, std::string_view operation) {
  FileName onDisk;
  // The result can be ignored: without a match onDisk still holds the given name, and the open
  // below reports the error.
  ResolveFileName(name, onDisk);
  HostFile file{};
  if (int code = HostOpenRegularFile(onDisk.Chars, file)) RunTimeError(code, operation, name);
  Remember(file);
  return file;
}

size_t ReadBytes(HostFile file, uint8_t* buffer, size_t size, std::string_view operation,
                 std::string_view name) {
  size_t got = 0;
  if (int code = HostReadFile(file, buffer, size, got)) RunTimeError(code, operation, name);
  return got;
}

void CloseFile(HostFile file, std::string_view operation, std::string_view name) {
  // Forgotten before the close, so that a failing close does not leave the handle for
  // CloseFilesLeftOpen to close again.
  Forget(file);
  if (int code = HostCloseFile(file)) RunTimeError(code, operation, name);
}

void CloseFilesLeftOpen() {
  for (int i = 0; i < MaxOpenFiles; ++i)
    if (FileIsOpen[i]) {
      FileIsOpen[i] = false;
      (void)HostCloseFile(OpenFiles[i]);
    }
}
