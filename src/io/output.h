// io: what the run says and hears, on top of the platform. Here, lines for standard output
// and standard error. Each is handed to the system as soon as it is written, also when the
// stream is a file or a pipe: a log or a front-end that reads Velmora's output sees each step as
// it happens, and a forced end loses nothing already said. Once the platform's output writer
// runs, that thread does the writing (see platform::StartOutputWriter).
#pragma once

#include <cstdio>
#include <string>

void Print(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PutText(FILE* stream, const char* text);
// UTF-8 text that a console shows as Unicode (on Windows; the bytes themselves elsewhere, and
// to a file or a pipe).
void PutUtf8(FILE* stream, const std::string& text);
