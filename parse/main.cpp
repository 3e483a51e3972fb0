#include "parse/parse_pass.h"
#include "passlib/pass_framework.h"

int main(int argc, char** argv) {
    return passlib::run_pass([&] { return parse::run_parse(argc, argv); });
}
