/*
 * Carries out directory commands typed in DOS style on a POSIX file system. An answer is first
 * rewritten as a host path, then either entered or split into a directory and a pattern. For a
 * listing, the matching names are collected with their status, sorted, and only then formatted,
 * because the total line needs their count.
 */
#include "directory.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fnmatch.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "messages.h"

namespace vtlink {
namespace {

// Backslashes become slashes and a leading drive goes away: "C:\TMP" gives "/TMP", and "C:" alone
// gives an empty string, which both callers handle themselves.
std::string host_path(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
    s.erase(0, 2);
  return s;
}

bool is_directory(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool change_directory(const std::string& answer) {
  std::string p = host_path(answer);
  if (p.empty()) return true;  // a drive alone: nothing to change here
  return chdir(p.c_str()) == 0;
}

bool dos_match(const std::string& pattern, const std::string& name) {
  if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  // With ".*" cut off, "README.*" is tried as "README" and so finds the name without a dot; "*.*"
  // becomes "*".
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
    std::string base = pattern.substr(0, pattern.size() - 2);
    return fnmatch(base.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
  }
  return false;
}

std::optional<listing> list_directory(const std::string& answer) {
  std::string p = host_path(answer);
  if (p.empty()) p = "*.*";
  else if (p.back() == '/') p += "*.*";
  else if (is_directory(p)) p += "/*.*";
  std::size_t slash = p.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  std::string pattern = slash == std::string::npos ? p : p.substr(slash + 1);

  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  struct entry {
    std::string name;
    struct stat st;
  };
  std::vector<entry> entries;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !dos_match(pattern, name)) continue;
    entry en{name, {}};
    // A link whose target is gone fails stat, so lstat describes the link itself and it is still
    // listed.
    if (stat((dir + "/" + name).c_str(), &en.st) != 0 && lstat((dir + "/" + name).c_str(), &en.st) != 0)
      continue;
    entries.push_back(en);
  }
  closedir(d);
  if (entries.empty()) return std::nullopt;
  // readdir promises no order. The comparison is by byte value, so upper-case ASCII names come
  // before lower-case ones.
  std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.name < b.name; });

  listing l;
  char real[PATH_MAX];
  l.heading = std::string(text(msg::directory_of)) + (realpath(dir.c_str(), real) ? real : dir);
  for (const entry& e : entries) {
    char size[24], when[40];
    if (S_ISDIR(e.st.st_mode)) std::snprintf(size, sizeof size, "%10s", std::string(text(msg::dir_marker)).c_str());
    else std::snprintf(size, sizeof size, "%10lld", static_cast<long long>(e.st.st_size));
    struct tm t;
    time_t m = e.st.st_mtime;
    localtime_r(&m, &t);
    // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 124 prints as 24.
    std::snprintf(when, sizeof when, "%02d-%02d-%02d  %2d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100, t.tm_hour,
                  t.tm_min);
    char line[512];
    std::snprintf(line, sizeof line, "%-24s %s  %s", e.name.c_str(), size, when);
    l.lines.push_back(line);
  }
  struct statvfs fs;
  unsigned long long free_bytes = 0;
  // Widened before multiplying, so that the byte count is computed in the wide type; if statvfs
  // fails, 0 is shown.
  if (statvfs(dir.c_str(), &fs) == 0) free_bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  char total[96];
  std::snprintf(total, sizeof total, "%9zu%s%14llu%s", entries.size(), std::string(text(msg::files_count)).c_str(),
                free_bytes, std::string(text(msg::bytes_free)).c_str());
  l.total = total;
  return l;
}

}  // namespace vtlink
