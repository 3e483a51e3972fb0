// A fuzzed device description (.dev) read with each reader form of the
// passes, then devlib's consistency checks on the model the passes load.
#include "devices/device_check.h"
#include "fuzz_support.h"
#include "passlib/device_file.h"

#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace volm_fuzz;
    const std::string text(bytes(data, size));
    for (passlib::device_form form :
         {passlib::device_form::full, passlib::device_form::vecgrade, passlib::device_form::reduce}) {
        checked_run("device loader", text, [&] {
            std::istringstream in(text);
            std::unique_ptr<passlib::device_description> device = passlib::read_device(in, form);
            if (form == passlib::device_form::full) devices::check_model(*device);
            return 0;
        });
    }
    return 0;
}
