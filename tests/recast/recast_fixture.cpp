/*
 * Runs RECAST on a .tm1 text in memory and picks its output apart. For the length of a run the
 * output and error streams that passlib shares are pointed at local buffers, so runs must not
 * overlap. Equations are wrapped into a one-module file, run, and the B record is cut from the
 * result; a failed run yields its error text instead.
 */
#include "recast_fixture.h"

#include "passlib/pass_framework.h"
#include "recast/driver.h"

#include <iostream>
#include <sstream>

namespace recast_test {

result run_tm1(const std::string& tm1) {
    std::istringstream in(tm1);
    std::ostringstream out, err;
    passlib::set_style(passlib::full_style("TH"));
    passlib::state().files.output = &out;
    passlib::set_err(&err);
    result r;
    r.code = passlib::run_pass([&] {
        recast::recast_stream(in);
        return 0;
    });
    // Both streams are redirected before out and err go out of scope.
    passlib::set_err(nullptr);
    passlib::state().files.output = &std::cout;
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::string one_module(const std::string& records, int signals) {
    // The count is hexadecimal and includes the module name: 9 signals give "MSa".
    std::string s = "P1;\nV200;\nMS" + passlib::format_text("%x", signals + 1) + ";\n5m;\n";
    for (int i = 1; i <= signals; ++i) s += passlib::format_text("1 0 P0 0 s%d;\n", i);
    return s + "$\n" + records + "$\n";
}

std::string b_record(const std::string& tm2, const std::string& reference) {
    // The line breaks on both sides keep P1 from matching the record of P12.
    std::string head = "\nB" + reference + "\n";
    auto start = tm2.find(head);
    if (start == std::string::npos) return "<none>";
    start += head.size();
    auto end = tm2.find("$\n", start);
    return tm2.substr(start, end - start);
}

std::string rewritten(const std::string& equations) {
    result r = run_tm1(one_module("AP1\n" + equations + "\n$\n"));
    if (r.code != 0) return r.err;
    return b_record(r.out);
}

}  // namespace recast_test
