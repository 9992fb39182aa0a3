#pragma once
// Text that files store in the 8-bit Windows code page (Windows-1252), as
// UTF-8, the only text encoding the program hands on.
#include <string>
#include <string_view>

namespace sonavue {

// Every byte becomes its Windows-1252 character; the five bytes that code
// page leaves undefined become the control characters of the same number.
std::string codePageToUtf8(std::string_view bytes);

}  // namespace sonavue
