#include "passlib/pass_framework.h"
#include "recast/driver.h"

int main(int argc, char** argv) {
    return passlib::run_pass([&] { return recast::run_recast(argc, argv); });
}
