#pragma once

#include <cstddef>

// The page's controls as the program sees them, written in JavaScript
// (controls.js). Texts cross as UTF-16 code units in the module's memory.
extern "C" {
// The length of the text in Editread, in code units.
std::size_t EditreadLength();
// Copies Editread's text, EditreadLength() units, to units.
void ReadEditread(char16_t* units);
void SetMemoOut(const char16_t* units, std::size_t length);
// The same for text of ASCII characters only, one byte each.
void SetMemoOutAscii(const char* bytes, std::size_t length);
// Opens the modal box with the message; it closes by itself when the user
// says so, after this has returned.
void OpenMessageBox(const char16_t* units, std::size_t length);
}
