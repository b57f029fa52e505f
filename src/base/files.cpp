#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/runtime_error.h"

namespace {

void CopyName(std::string_view name, FileName& out) {
  size_t n = name.size() < sizeof out.Chars - 1 ? name.size() : sizeof out.Chars - 1;
  std::memcpy(out.Chars, name.data(), n);
  out.Chars[n] = 0;
}

// A name whose directory part does not exist is a missing path, not a missing file.
bool MissingDirectory(const FileName& name) {
  const char* slash = std::strrchr(name.Chars, '/');
  if (slash == nullptr || slash == name.Chars) return false;
  FileName directory;
  CopyName(std::string_view(name.Chars, static_cast<size_t>(slash - name.Chars)), directory);
  struct stat st;
  return stat(directory.Chars, &st) != 0 && errno == ENOENT;
}

}  // namespace

bool ResolveFileName(std::string_view name, FileName& onDisk) {
  CopyName(name, onDisk);
  // Names with a directory part are used as they are; the program only uses plain names.
  if (name.find('/') != std::string_view::npos || name.empty()) return false;
  if (access(onDisk.Chars, F_OK) == 0) return true;
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, onDisk.Chars) == 0) {
      CopyName(entry->d_name, onDisk);
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

int OpenForReading(std::string_view name, std::string_view operation) {
  FileName onDisk;
  ResolveFileName(name, onDisk);
  int fd = open(onDisk.Chars, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int code = FileErrorCode(errno);
    if (code == ErrorFileNotFound && MissingDirectory(onDisk)) code = ErrorPathNotFound;
    RunTimeError(code, operation, name);
  }
  return fd;
}

size_t ReadBytes(int fd, uint8_t* buffer, size_t size, std::string_view operation,
                 std::string_view name) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno == EISDIR ? ErrorAccessDenied : FileErrorCode(errno);
      RunTimeError(code, operation, name);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void CloseFile(int fd, std::string_view operation, std::string_view name) {
  if (close(fd) != 0 && errno != EINTR) RunTimeError(FileErrorCode(errno), operation, name);
}
