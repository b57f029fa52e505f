#pragma once
// File access in the current directory, names matched without regard to letter case.
// Every file the program opens goes through here.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct FileName {
  char Chars[256];  // NUL-terminated
};

// The name as it stands on disk when an entry matches without regard to case, else
// the name as given. Returns false when no entry matched.
bool ResolveFileName(std::string_view name, FileName& onDisk);

// Opens for reading; stops with the run-time error of (operation, name) on failure.
int OpenForReading(std::string_view name, std::string_view operation);

// Reads up to size bytes; returns how many were read (fewer only at the end of file).
// A read error stops the program with the run-time error of (operation, name).
size_t ReadBytes(int fd, uint8_t* buffer, size_t size, std::string_view operation,
                 std::string_view name);

void CloseFile(int fd, std::string_view operation, std::string_view name);
