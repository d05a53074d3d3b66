// Whole-file reading and safe (temporary file + rename) writing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file; false with the program's message when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
// Writes bytes to a temporary file beside the target and renames it over the target,
// so a failure leaves any old file intact; false with the reason.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string* error);

// The program's texts for file errors.
inline constexpr const char* kUnexpectedFormat = "Unexpected file format.";
inline constexpr const char* kFailedToOpen = "Failed to open document.";
// "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."
std::string CannotFindFileMessage(const std::string& path);
