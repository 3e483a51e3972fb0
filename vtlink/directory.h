// Change directory (Alt F5) and the DOS-like directory listing (Alt F6).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vtlink {

// Takes "X:" (any drive letter: there is one file system, so the letter
// only goes away), then the directory; "\" counts as "/".  False when the
// directory cannot be entered.
bool change_directory(const std::string& answer);

struct listing {
  std::string heading;             // " Directory of /path"
  std::vector<std::string> lines;  // one per matching entry
  std::string total;               // "   n File(s)   m bytes free"
};
constexpr int listing_page = 19;

// The pattern as the user typed it: a drive or a directory gets "*.*"
// added, an empty answer is "*.*"; "*.*" matches every name, "X.*" also X
// without a dot, case does not matter.  Nothing when nothing matches.
std::optional<listing> list_directory(const std::string& answer);

// The DOS match of one name against a pattern.
bool dos_match(const std::string& pattern, const std::string& name);

}  // namespace vtlink
