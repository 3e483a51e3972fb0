// The driver's own checks: counted memory at the end of the run, and the
// progress display.
#include "passlib/pass_framework.h"
#include "recast/driver.h"
#include "recast/rewrite.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <vector>

namespace {

// Input that leaves one counted allocation behind while it is read, as a
// pass that forgot to release something would.
class leaking_input : public std::streambuf {
public:
    explicit leaking_input(std::string text) : text_(std::move(text)) { setg(text_.data(), text_.data(), text_.data()); }
    // The leaked objects go with the buffer, and with them the count.

protected:
    int_type underflow() override {
        if (gptr() == text_.data() + text_.size()) return traits_type::eof();
        if (leaked_.empty()) leaked_.push_back(std::make_unique<passlib::counted>());
        setg(text_.data(), gptr(), text_.data() + text_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    std::vector<std::unique_ptr<passlib::counted>> leaked_;
};

}  // namespace

TEST(Driver, CountedMemoryLeftOverIsInternalError201) {
    leaking_input buffer("P1;V200;MS1;5m;$$");
    std::istream in(&buffer);
    std::ostringstream out, err;
    passlib::state().files.output = &out;
    passlib::set_err(&err);
    int code = passlib::run_pass([&] {
        recast::recast_stream(in);
        return 0;
    });
    passlib::set_err(nullptr);
    passlib::state().files.output = &std::cout;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "module m\nnewcnt = 1\n\nInternal error: TH201\n");
}

TEST(Driver, ProgressDotEvery501stStepAndALineBreakAfter80) {
    std::ostringstream err;
    passlib::set_err(&err);
    recast::progress_display p;
    for (int i = 0; i < 500; ++i) p.tick();
    EXPECT_EQ(err.str(), "");
    p.tick();
    EXPECT_EQ(err.str(), ".");
    for (int i = 0; i < 501 * 79; ++i) p.tick();
    EXPECT_EQ(err.str(), std::string(80, '.') + "\n");
    p.end_module();  // no dots on the line: nothing
    for (int i = 0; i < 501; ++i) p.tick();
    p.end_module();
    passlib::set_err(nullptr);
    EXPECT_EQ(err.str(), std::string(80, '.') + "\n.\n");
}
