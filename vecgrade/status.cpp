#include "vecgrade/status.h"

#include <ostream>

#include "passlib/pass_framework.h"

namespace vecgrade {

void status_line::label(const std::string& text) {
    passlib::err() << text;
    column_ = static_cast<int>(text.size());
}

void status_line::dot() {
    passlib::err() << '.';
    if (++column_ > 60) {
        passlib::err() << '\n';
        column_ = 0;
    }
}

void status_line::end() {
    if (column_ != 0) passlib::err() << '\n';
    column_ = 0;
}

}  // namespace vecgrade
