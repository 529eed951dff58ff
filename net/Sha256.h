#pragma once
// SHA-256 of a byte string as 64 lower-case hexadecimal digits. Any thread.

#include <string>

std::string Sha256Hex(const std::string& bytes);
