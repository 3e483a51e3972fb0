/*
 * Opens the files of a transfer and moves their data one byte at a time. Sender and receiver both
 * get their file from open_for_transfer(), which takes a user's name as it is but checks one from
 * a request, and own it until close(). The sender closes itself at the end or on a read error; the
 * receiver waits for its caller to close it.
 */
#include "transfer.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "korvane.h"

namespace vtlink {
namespace {

// The one entry of the current directory that matches the name without
// regard to case (DOS names are case-blind), or the name itself.
std::string dos_name(const std::string& name) {
  struct stat st;
  // lstat() makes a symbolic link count as a match too; the open with O_NOFOLLOW then refuses it.
  if (lstat(name.c_str(), &st) == 0) return name;
  DIR* d = opendir(".");
  if (!d) return name;
  std::string found;
  int matches = 0;
  while (struct dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      ++matches;
    }
  }
  closedir(d);
  // If "a.hex" and "A.hex" both exist, a request for "A.HEX" is ambiguous and keeps its own
  // spelling: reading then fails and writing creates a new file.
  return matches == 1 ? found : name;
}

}  // namespace

std::FILE* open_for_transfer(const std::string& name, bool write, name_source source) {
  if (name.empty()) return nullptr;
  if (source == name_source::user) return std::fopen(name.c_str(), write ? "wb" : "rb");
  if (!plain_file_name(name)) return nullptr;
  std::string real = dos_name(name);
  // O_NONBLOCK keeps the open from hanging on a FIFO. There is no O_TRUNC, because the file is
  // emptied only after it is known to be a regular one.
  int flags = (write ? O_WRONLY | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = ::open(real.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (write && ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, write ? "wb" : "rb");
  if (!f) ::close(fd);
  return f;
}

bool file_sender::open(const std::string& name, name_source source, bool text_mode, std::uint8_t terminator) {
  close();
  file_ = open_for_transfer(name, false, source);
  if (!file_) return false;
  name_ = name;
  text_ = text_mode;
  terminator_ = terminator;
  terminator_sent_ = false;
  return true;
}

file_sender::step file_sender::next(std::uint8_t& out) {
  if (!file_) return step::done;
  for (;;) {
    int c = std::fgetc(file_);
    if (c == EOF) {
      // Must be asked before close(), which gives up the stream. In text mode the first end of
      // file yields the terminator, and the next call closes the file.
      bool failed = std::ferror(file_);
      if (!failed && text_ && !terminator_sent_) {
        terminator_sent_ = true;
        out = terminator_;
        return step::byte;
      }
      close();
      return failed ? step::failed : step::done;
    }
    // With LF skipped, a line end of CR LF goes out as CR alone.
    if (text_ && (c == 0x00 || c == 0x03 || c == 0x0A || c == 0x1A)) continue;
    out = static_cast<std::uint8_t>(c);
    return step::byte;
  }
}

void file_sender::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool file_receiver::open(const std::string& name, name_source source) {
  close();
  file_ = open_for_transfer(name, true, source);
  if (!file_) return false;
  name_ = name;
  return true;
}

// True means only that the byte was buffered; a full disk may not show until close().
bool file_receiver::put(std::uint8_t ch) { return file_ && std::fputc(ch, file_) != EOF; }

bool file_receiver::close() {
  if (!file_) return true;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  // fclose() stands first, so the file is closed even when the flush has failed.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace vtlink
