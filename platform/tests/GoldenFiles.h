// Golden byte strings kept as text: two hex digits a byte, "#" to the end of a line a comment,
// so that each field of a stored format can be named beside its bytes.
#pragma once

#include <string>

namespace plat::test {

// The bytes of the golden file at `path`; a file that cannot be read fails the test and gives "".
std::string ReadHex(const std::string& path);

}  // namespace plat::test
