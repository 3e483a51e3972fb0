#include "vecgrade/device_job.h"

#include <ostream>

#include "passlib/pass_framework.h"
#include "vecgrade/debug_print.h"
#include "vecgrade/grading.h"
#include "vecgrade/messages.h"

namespace vecgrade {

using passlib::err;

void device_job::allocate() {
    fuses.bytes.assign(static_cast<std::size_t>(std::max<int32_t>(device->fuse_count, 0)), 0);
    user.reset(device->pin_count);
    generated.reset(device->pin_count);
}

void device_job::process(const std::string& name, const std::string& coverage_text, std::ostream* /*output*/) {
    if (!model.build(*device, fuses.data())) stop(format(text(msg::not_supported), name.c_str()));
    model.set_levels(s_.dont_care, s_.hi_z);
    if (s_.debugging('X')) model.set_trace(&err());
    if (s_.debugging('N')) write_fuse_map(err(), *device, fuses.data());
    if (s_.debugging('O')) write_vectors(err(), "Input", user, model);

    faults.create(model);
    if (s_.debugging('Q')) write_fault_table(err(), "Original", faults, model);

    grading_trace trace;
    if (s_.debugging('T')) trace.terms = &err();
    if (s_.debugging('V')) trace.failures = &err();
    grade(model, user, faults, s_.has(act_coverage), state_.status, trace);
    if (s_.debugging('R')) write_fault_table(err(), "Covered", faults, model);

    fault_counts c = faults.counts();
    long q = c.tenths();
    err() << format(text(msg::coverage_line), q / 10, q % 10, coverage_text.c_str());
}

}  // namespace vecgrade
