#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vocatra {

// Splits a value at commas into at most `maxItems` items of at most 127 characters each.
// Spaces belong to the items; an item enclosed in double quotes may hold commas and loses its
// quotes; an empty text gives no item. Items beyond `maxItems` are dropped.
std::vector<std::u16string> SplitCommaList(std::u16string_view text, std::size_t maxItems);

}  // namespace vocatra
