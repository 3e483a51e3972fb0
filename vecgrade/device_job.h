// Everything VECGRADE holds for one device while it is handled: the loaded
// description, the fuse array, the two vector lists, the test model and the
// fault table. Built afresh per device and released after it.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "passlib/device_file.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/options.h"
#include "vecgrade/out_reader.h"
#include "vecgrade/status.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

// What lives for the whole run.
struct run_state {
    std::ostream* report = nullptr;       // the list file, standard output or none
    std::ostream* console_out = nullptr;  // standard output
    status_line status;
    bool dependent_warned = false;        // the JEDEC V-field warning, once per run
};

struct fuse_bytes : passlib::counted {
    std::vector<uint8_t> bytes;
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
};

class device_job {
public:
    device_job(const settings& s, run_state& state) : s_(s), state_(state) {}

    // The fuse array (all blown) and empty vector lists for the loaded device.
    void allocate();
    // Steps from building the model to the coverage line. `name` is the
    // device name the "not supported" message shows; `output` the JEDEC
    // run's output file (null for .out input, which names its own files).
    void process(const std::string& name, const std::string& coverage_text, std::ostream* output);

    std::unique_ptr<passlib::device_description> device;
    fuse_bytes fuses;
    vector_list user, generated;
    test_model model;
    fault_table faults;
    std::string design_text;
    std::string design_name;
    const out_module* module = nullptr;
    int device_symbol = -1;
    int iterations = 0;

private:
    std::string output_file_name() const;
    void write_output(std::ostream* output);

    const settings& s_;
    run_state& state_;
};

}  // namespace vecgrade
