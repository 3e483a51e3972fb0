/*
 * Writes labels and progress dots to the error stream, with one column counter, shared by direct
 * and queued dots, deciding where a line wraps.
 */
#include "vecgrade/status.h"

#include <ostream>

#include "passlib/pass_framework.h"

namespace vecgrade {

void status_line::flush() {
    if (dots_.empty()) return;
    passlib::err() << dots_;
    dots_.clear();
}

void status_line::label(const std::string& text) {
    flush();
    passlib::err() << text;
    column_ = static_cast<int>(text.size());
}

void status_line::dot() {
    flush();
    passlib::err() << '.';
    // The wrap follows the 61st character, and the label's length counts toward it.
    if (++column_ > 60) {
        passlib::err() << '\n';
        column_ = 0;
    }
}

void status_line::queue_dot() {
    dots_.push_back('.');
    if (++column_ > 60) {
        dots_.push_back('\n');
        column_ = 0;
        if (dots_.size() >= queued_bytes) flush();
    }
}

void status_line::end() {
    flush();
    if (column_ != 0) passlib::err() << '\n';
    column_ = 0;
}

}  // namespace vecgrade
