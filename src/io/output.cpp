#include "io/output.h"

#include <cstdarg>
#include <string>


void Print(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(length));
        io::WriteBytes(stream, text);
    }
    va_end(again);
}

void PutText(FILE* stream, const char* text) { io::WriteBytes(stream, text); }

void PutUtf8(FILE* stream, const std::string& text) { io::WriteUtf8(stream, text); }
