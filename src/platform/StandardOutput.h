#pragma once
// Output that could not be written must not pass for success: a full disk, a closed descriptor or
// a reader gone lose what a program printed, and its exit status has to say so.
#include <string_view>

namespace tarnwick {

// Flushes std::cout and stdout and answers whether everything written to standard output so far
// reached it. When not, says so on standard error as "program: cannot write the output: reason".
bool standardOutputWritten(std::string_view program);

}  // namespace tarnwick
