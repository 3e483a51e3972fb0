// Files moving over the line: the sender reads a file byte by byte, the
// receiver writes what arrives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vtlink {

// How a file is named: as the user typed it (any path), or from a
// programmer's request (a plain name in the current directory, no symbolic
// link followed, only a regular file).
enum class name_source { user, request };

// Opens a file for a transfer; nullptr when it cannot be opened.
std::FILE* open_for_transfer(const std::string& name, bool write, name_source source);

class file_sender {
 public:
  ~file_sender() { close(); }
  // Text mode skips NUL, ETX, LF and SUB and ends with the EOF terminator.
  bool open(const std::string& name, name_source source, bool text_mode, std::uint8_t terminator);
  bool is_open() const { return file_ != nullptr; }
  enum class step { byte, done, failed };
  // The next byte to send; done (file closed) at the end, failed on a read
  // error (file closed).
  step next(std::uint8_t& out);
  void close();
  const std::string& name() const { return name_; }

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  bool text_ = false;
  bool terminator_sent_ = false;
  std::uint8_t terminator_ = 0x1A;
};

class file_receiver {
 public:
  ~file_receiver() { close(); }
  bool open(const std::string& name, name_source source);
  bool is_open() const { return file_ != nullptr; }
  // False on a write error (the file stays open: close it).
  bool put(std::uint8_t ch);
  // False when the last of the data could not be written.
  bool close();
  const std::string& name() const { return name_; }

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
};

}  // namespace vtlink
