# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), tests run
# through wine. tools/windows-deps.sh fills the prefix with SDL2, libpng, GoogleTest
# and the header-only libraries; pass it as STEINKETTE_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(STEINKETTE_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${STEINKETTE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STEINKETTE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${STEINKETTE_MINGW}-windres)

if(NOT STEINKETTE_WINDOWS_PREFIX AND DEFINED ENV{STEINKETTE_WINDOWS_PREFIX})
  set(STEINKETTE_WINDOWS_PREFIX $ENV{STEINKETTE_WINDOWS_PREFIX})
endif()
# try_compile projects see this file again; hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STEINKETTE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${STEINKETTE_MINGW} ${STEINKETTE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries before import libraries: one self-contained exe.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)

# One exe that needs only the system's DLLs: no libstdc++, libgcc or winpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(STEINKETTE_WINE NAMES wine wine64)
if(STEINKETTE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STEINKETTE_WINE})
endif()
