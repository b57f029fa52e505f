#pragma once
// Every file failure of the program ends here: the console line
// "Runtime error NNN at <operation> <file>." and NNN as the exit code.
#include <string_view>

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorReadPastEnd = 100;
constexpr int ErrorDiskFull = 101;
constexpr int ErrorInvalidNumber = 106;

[[noreturn]] void RunTimeError(int code, std::string_view operation, std::string_view file);
// The same, with a line after it that says what the number alone would not.
[[noreturn]] void RunTimeErrorExplained(int code, std::string_view operation, std::string_view file,
                                        std::string_view why);
