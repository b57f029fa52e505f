#pragma once
// File access in the current directory, names matched without regard to letter case.
// Every file the program opens goes through here.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/host_files.h"

// The name as it stands on disk when an entry matches without regard to case, else
// the name as given. Returns false when no entry matched.
bool ResolveFileName(std::string_view name, FileName& onDisk);

// Opens a regular file for reading; stops with the run-time error of (operation, name)
// on failure, and with error 5 for a directory, a FIFO, a device or anything else.
HostFile OpenForReading(std::string_view name, std::string_view operation);

// Reads up to size bytes; returns how many were read (fewer only at the end of file).
// A read error stops the program with the run-time error of (operation, name).
size_t ReadBytes(HostFile file, uint8_t* buffer, size_t size, std::string_view operation,
                 std::string_view name);

void CloseFile(HostFile file, std::string_view operation, std::string_view name);

// Closes every file OpenForReading opened that is still open: a run-time error leaves
// its reader's file open, and a host that keeps running (the headless machine under a
// test) must not run out of descriptors.
void CloseFilesLeftOpen();
