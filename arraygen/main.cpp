#include "arraygen/driver.h"
#include "passlib/pass_framework.h"

int main(int argc, char** argv) {
    return passlib::run_pass([&] { return arraygen::run(argc, argv); });
}
