// SHA-256 digest of a text (its bytes as given, UTF-8 for the game's texts), as 64 lowercase
// hexadecimal digits, first byte first. OpenSSL EVP underneath; no key or salt is mixed in.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string Sha256Hex(std::string_view text);

}  // namespace engine
