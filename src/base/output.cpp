/*
 * Writes formatted or plain text to a stream and flushes it at once, so no line waits in a buffer.
 */
#include "base/output.h"

#include <cstdarg>

void Print(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    std::fflush(stream);
}

void PutText(FILE* stream, const char* text) {
    std::fputs(text, stream);
    std::fflush(stream);
}
