#pragma once
// libplist walks a property list by recursion, with no bound on the nesting, and copies an object
// once for every reference to it. A small hostile file can so overflow the stack inside the library
// (a million nested arrays) or make it build an exponential tree (arrays that each refer twice to
// the next). These checks measure a list first, without recursion, so that such a file is refused
// before libplist sees it.
#include <cstdint>
#include <string_view>

namespace tarnwick::plist {

// True when no path from the root of this XML property list passes through more than `maxLevels`
// elements and it holds at most `maxNodes` elements. Comments, CDATA sections and declarations
// are skipped.
bool xmlTreeWithin(std::string_view xml, int maxLevels, uint64_t maxNodes);

// How many values a property list of `bytes` bytes may hold. Each value costs the reader about
// 150 bytes of memory, in libplist's tree and in ours, however few bytes it took in the file
// (`<true/>` is seven). Real lists spend far more than 16 bytes on a value, so a floor of a
// million values leaves every real one whole, while a flood of tiny values is refused before it
// costs more than about ten times its own size.
uint64_t nodeBudget(uint64_t bytes);

// True when the binary property list ("bplist00") is well enough formed to walk, holds no cycle,
// no path from its top object passes through more than `maxLevels` objects, and the tree it
// stands for, with every reference counted as a node of its own, has at most `maxNodes` nodes.
// Each object is measured once, however often it is referred to.
bool binaryTreeWithin(std::string_view bytes, int maxLevels, uint64_t maxNodes);

}  // namespace tarnwick::plist
