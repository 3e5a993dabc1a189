// Helpers shared by the unit tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A stream to hand to code that prints, and what was printed to it.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    FILE* file() const { return file_; }
    std::string Text() const;

private:
    FILE* file_;
};

// Writes bytes to a new file in the test temporary folder and gives its path.
std::string WriteTestFile(const std::string& name, const std::string& bytes);

// argv from a list of words, with "Velmora" in front.
class Arguments {
public:
    Arguments(std::initializer_list<const char*> words);
    int count() const { return int(pointers_.size()); }
    const char* const* vector() const { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};
