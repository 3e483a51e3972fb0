// Generation: the background table, the edge cases, and the property that
// matters to a user: every generated vector passes when it is fed back as
// a user vector, and the faults it claims are the faults grading finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "design_maker.h"
#include "vecgrade/background.h"
#include "vecgrade/fault_table.h"
#include "vecgrade/generation.h"
#include "vecgrade/grading.h"
#include "vecgrade/test_model.h"
#include "vecgrade_test_support.h"

namespace {

using vgtest::contains;

TEST(Background, TableIsAPermutationAndEncodesItsValues) {
    std::set<int> seen(vecgrade::background_values, vecgrade::background_values + vecgrade::background_entries);
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    EXPECT_EQ(vecgrade::background_word(0), 0x5995);
    for (int e = 0; e < 256; ++e) {
        uint16_t w = vecgrade::background_word(e);
        for (int g = 0; g < 8; ++g) {
            unsigned group = (w >> (2 * g)) & 3u;
            ASSERT_TRUE(group == 1 || group == 2);  // exactly one line of each pair
            EXPECT_EQ(group == 2, ((vecgrade::background_values[e] >> g) & 1) != 0);
        }
    }
}

std::string coverage_line(const std::string& err) {
    std::size_t at = err.find("% coverage");
    if (at == std::string::npos) return "";
    std::size_t begin = err.rfind('\n', at);
    return err.substr(begin + 1, err.find('\n', at) - begin - 1);
}

std::vector<std::string> v_fields(const std::string& jedec) {
    std::vector<std::string> v;
    std::regex field("V[0-9]{4} [^*]*\\*");
    for (auto it = std::sregex_iterator(jedec.begin(), jedec.end(), field); it != std::sregex_iterator(); ++it)
        v.push_back(it->str());
    return v;
}

struct round_trip {
    std::string first_err, second_err, report, jedec;
};

// Generates vectors for a fuse map, writes them as a JEDEC file, and grades
// that file again.
round_trip generate_and_regrade(const vgtest::temp_dir& dir, const std::string& part, const std::vector<uint8_t>& fuses,
                                int pins, const std::string& flags, const std::vector<std::string>& user = {}) {
    round_trip r;
    std::string in = dir.write("in.jed", vgtest::jedec_text(fuses, pins, user));
    vgtest::run_result first =
        vgtest::run({"-I" + in, "-N" + part, "-U" + flags, "-O" + dir.file("out.jed"), "-L" + dir.file("r.rpt")});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    r.first_err = first.err;
    r.report = vgtest::read_file(dir.file("r.rpt"));
    r.jedec = vgtest::read_file(dir.file("out.jed"));
    vgtest::run_result second = vgtest::run({"-I" + dir.file("out.jed"), "-N" + part, "-Uc"});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    r.second_err = second.err;
    return r;
}

struct part_case {
    const char* name;
    bool fixture;  // in the synthetic device folder, else the library
};

class GeneratedVectors : public ::testing::TestWithParam<part_case> {};

TEST_P(GeneratedVectors, PassWhenGradedAgainAndExposeWhatTheyClaim) {
    const part_case& pc = GetParam();
    std::unique_ptr<passlib::device_description> device =
        pc.fixture ? vgtest::fixture_device(std::string(pc.name) == "P16L8" ? "p16l8.dev" : "p16r4.dev")
                   : vgtest::library_device(pc.name);
    if (!device) GTEST_SKIP() << pc.name << " is not in the library";
    vgtest::device_path devices(pc.fixture ? vgtest::fixture_devices() : vgtest::library_dir());
    vgtest::temp_dir dir;
    std::mt19937 rng(21);
    const char* flags[] = {"cg", "cgo", "cgs", "cgp", "cg3"};
    long generated = 0;
    for (int n = 0; n < 5; ++n) {
        vgtest::design d;
        std::string why;
        ASSERT_TRUE(vgtest::make_design(*device, rng, d, why)) << why;
        round_trip r = generate_and_regrade(dir, pc.name, d.fuses, device->pin_count, flags[n]);
        SCOPED_TRACE(std::string(pc.name) + " design " + std::to_string(n) + " -U" + flags[n]);
        EXPECT_FALSE(contains(r.second_err, "fails")) << r.second_err;
        EXPECT_FALSE(contains(r.first_err, "CS101"));
        // Grading the written vectors finds exactly the faults the run
        // credited to them.
        EXPECT_EQ(coverage_line(r.first_err), coverage_line(r.second_err));
        // Every fault generation counted as detected is detected by the
        // vectors written: the last statistics line claims no more than the
        // summary finds.
        long claimed = -1;
        std::regex statistics_line(" +[0-9]+ +([0-9]+) +[0-9]+ +[0-9]+\\.[0-9]%\n");
        for (auto it = std::sregex_iterator(r.report.begin(), r.report.end(), statistics_line);
             it != std::sregex_iterator(); ++it)
            claimed = std::stol((*it)[1].str());
        std::size_t at = r.report.find("Detected faults:");
        ASSERT_NE(at, std::string::npos) << r.report;
        if (claimed >= 0) {
            EXPECT_LE(claimed, std::atol(r.report.c_str() + at + 16)) << r.report;
        }
        generated += static_cast<long>(v_fields(r.jedec).size());
    }
    EXPECT_GT(generated, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, GeneratedVectors,
                         ::testing::Values(part_case{"P16L8", true}, part_case{"P16R4", true}, part_case{"P16R8", false},
                                           part_case{"P16RP6", false}, part_case{"P20X8", false},
                                           part_case{"P22V10", false}, part_case{"P20L10", false},
                                           part_case{"GAL22V10", false}, part_case{"GAL16V8_S", false},
                                           part_case{"GAL16V8_C", false}, part_case{"GAL16V8_R", false},
                                           part_case{"GAL16V8_R6", false}, part_case{"GAL16V8_R4", false},
                                           part_case{"GAL20V8_S", false}, part_case{"GAL20V8_C", false},
                                           part_case{"GAL20V8_R", false}, part_case{"GAL20V8_R6", false},
                                           part_case{"GAL20V8_R4", false}),
                         [](const ::testing::TestParamInfo<part_case>& i) {
                             return std::string(i.param.name) + (i.param.fixture ? "_synthetic" : "");
                         });


TEST(Sorting, LargestCountFirstEqualBlocksReversed) {
    // Entries a2 b1 c2 d3 e1: after the 1s move to the front, a and c are
    // adjacent and move as one block.
    EXPECT_EQ(vecgrade::sort_order({2, 1, 2, 3, 1}), (std::vector<int>{3, 0, 2, 4, 1}));
    EXPECT_EQ(vecgrade::sort_order({1, 1, 2, 2}), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(vecgrade::sort_order({5, 3, 5}), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(vecgrade::sort_order({}), std::vector<int>{});
}

// P16L8 fixture: pin 19 = /(pin 2 & pin 3), always enabled.
std::vector<uint8_t> nand_fuses() {
    std::vector<uint8_t> f(2048, 1);
    for (int c = 0; c < 64; ++c) f[static_cast<std::size_t>(c)] = 0;
    f[32] = f[36] = 1;
    return f;
}

struct generated_run {
    vgtest::run_result r;
    std::string report, jedec;
};

generated_run run_nand(const vgtest::temp_dir& dir, const std::string& flags, const std::vector<std::string>& user,
                       const std::string& debug = "") {
    vgtest::device_path devices(vgtest::fixture_devices());
    std::string in = dir.write("n.jed", vgtest::jedec_text(nand_fuses(), 20, user));
    std::vector<std::string> args{"-I" + in, "-NP16L8", "-U" + flags, "-O" + dir.file("o.jed"), "-L" + dir.file("o.rpt")};
    if (!debug.empty()) args.push_back("--" + debug);
    generated_run g;
    g.r = vgtest::run(args);
    g.report = vgtest::read_file(dir.file("o.rpt"));
    g.jedec = vgtest::read_file(dir.file("o.jed"));
    return g;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Generation, NothingLeftToDetect) {
    vgtest::temp_dir dir;
    generated_run g = run_nand(dir, "cg", {"X11XXXXXXNXXXXXXXXLN", "X01XXXXXXNXXXXXXXXHN", "X10XXXXXXNXXXXXXXXHN"});
    EXPECT_EQ(g.r.exit_code, 0);
    EXPECT_FALSE(contains(g.report, "Generation Statistics"));
    EXPECT_FALSE(contains(g.r.err, "generation"));
    EXPECT_TRUE(contains(g.report, "Generated vectors:    0\n"));
    EXPECT_TRUE(contains(g.report, "Coverage of known faults = 100.0% with 0 iterations\n"));
    EXPECT_EQ(v_fields(g.jedec).size(), 3u);
}

TEST(Generation, OneIterationWithDigitOne) {
    vgtest::temp_dir dir;
    generated_run g = run_nand(dir, "cg1", {});
    EXPECT_TRUE(contains(g.report, "___________________Generation Statistics_________________\n"
                                   " _Iteration_    _Detected_   _Undetected_   _Coverage_\n"
                                   "       1              4            0          100.0%\n"
                                   "______________________Detected Faults"))
        << g.report;
    EXPECT_TRUE(contains(g.report, "with 1 iterations\n"));
}

TEST(Generation, OnlyStuckAtOneLeftGivesOneTableTwoPattern) {
    vgtest::temp_dir dir;
    generated_run g = run_nand(dir, "cg", {"X11XXXXXXNXXXXXXXXLN", "X01XXXXXXNXXXXXXXXHN"}, "u");
    EXPECT_EQ(count_of(g.r.err, "pattern "), 1) << g.r.err;
    EXPECT_TRUE(contains(g.r.err, "pattern 1, vector 3\n10--01--------------------------\n")) << g.r.err;
    EXPECT_TRUE(contains(g.report, "Vector 3 \n S-A-1 fuse:     36 \n")) << g.report;
}

TEST(Generation, WithoutMinimisingEachPatternIsAVector) {
    auto device = vgtest::fixture_device("p16l8.dev");
    vgtest::device_path devices(vgtest::fixture_devices());
    vgtest::temp_dir dir;
    std::mt19937 rng(5);
    for (int n = 0; n < 4; ++n) {
        vgtest::design d;
        std::string why;
        ASSERT_TRUE(vgtest::make_design(*device, rng, d, why));
        std::string in = dir.write("d.jed", vgtest::jedec_text(d.fuses, 20, {}));
        vgtest::run_result r = vgtest::run({"-I" + in, "-NP16L8", "-Ucgo", "-O" + dir.file("o.jed"), "--u"});
        EXPECT_EQ(static_cast<int>(v_fields(vgtest::read_file(dir.file("o.jed"))).size()), count_of(r.err, "pattern "));
        vgtest::run_result merged = vgtest::run({"-I" + in, "-NP16L8", "-Ucg", "-O" + dir.file("m.jed"), "--u"});
        EXPECT_LE(v_fields(vgtest::read_file(dir.file("m.jed"))).size(), v_fields(vgtest::read_file(dir.file("o.jed"))).size());
    }
}

TEST(Generation, SameInputSameVectors) {
    auto device = vgtest::library_device("P16R4");
    if (!device) GTEST_SKIP() << "no P16R4 in the library";
    vgtest::device_path devices(vgtest::library_dir());
    vgtest::temp_dir dir;
    std::mt19937 rng(8);
    vgtest::design d;
    std::string why;
    ASSERT_TRUE(vgtest::make_design(*device, rng, d, why));
    std::string in = dir.write("d.jed", vgtest::jedec_text(d.fuses, 20, {}));
    std::vector<std::string> fields[2];
    for (int k = 0; k < 2; ++k) {
        vgtest::run_result r = vgtest::run({"-I" + in, "-NP16R4", "-Ucgsp", "-O" + dir.file("o" + std::to_string(k) + ".jed")});
        ASSERT_EQ(r.exit_code, 0);
        fields[k] = v_fields(vgtest::read_file(dir.file("o" + std::to_string(k) + ".jed")));
    }
    EXPECT_FALSE(fields[0].empty());
    EXPECT_EQ(fields[0], fields[1]);
}

TEST(Generation, GenericAndIncludeOutputsCarryTheSameVectors) {
    vgtest::temp_dir dir;
    vgtest::device_path devices(vgtest::fixture_devices());
    std::string in = dir.write("n.jed", vgtest::jedec_text(nand_fuses(), 20, {"X11XXXXXXNXXXXXXXXLN"}));
    vgtest::run_result r = vgtest::run({"-I" + in, "-NP16L8", "-Ucgv", "-O" + dir.file("o.vec")});
    EXPECT_EQ(r.exit_code, 0);
    std::string vec = vgtest::read_file(dir.file("o.vec"));
    EXPECT_EQ(vec.substr(0, 5), "* 20\n");
    // The seed vector (the L read from the V field applies 0) then the two
    // generated for the stuck-at-1 faults.
    EXPECT_EQ(count_of(vec, "\n0"), 3) << vec;
    EXPECT_TRUE(contains(vec, "0001 X11XXXXXXNXXXXXXXX0N XXXXXXXXXNXXXXXXXXLN\n")) << vec;
}

}  // namespace

namespace {

// P22V10: two registered outputs. A = /X & Y, enabled by a term reading
// B's feedback; B = W (or /W) with W free in A's pattern. A is observed
// after the clock, so its enable sees the value B loads in the same clock:
// generation has to make B's sum give the value A's enable needs, whatever
// the background puts on W. One iteration only, so luck with the
// background cannot stand in for that.
TEST(Generation, EnableReadingAnotherRegisterIsMadeTrueThroughItsSum) {
    auto device = vgtest::library_device("P22V10");
    if (!device) GTEST_SKIP() << "no P22V10 in the library";
    const passlib::device_description& dev = *device;
    const int columns = dev.arrays.front().row_length;
    std::vector<int> inputs, outputs;
    for (int i = 0; i < dev.pin_count; ++i) {
        const passlib::pin_description& p = dev.pins[static_cast<std::size_t>(i)];
        if (p.pin_kind == passlib::pin_kind::input && p.has_input) inputs.push_back(i);
        if (p.pin_kind == passlib::pin_kind::bidirectional && p.has_output) outputs.push_back(i);
    }
    ASSERT_GE(inputs.size(), 3u);
    ASSERT_GE(outputs.size(), 2u);
    const int x = inputs[0], y = inputs[1], w = inputs[2], a = outputs[0], b = outputs[1];
    auto pin = [&](int i) -> const passlib::pin_description& { return dev.pins[static_cast<std::size_t>(i)]; };
    auto col = [&](int i, bool positive) {
        return positive ? pin(i).input_path.true_column : pin(i).input_path.complement_column;
    };
    for (bool w_positive : {true, false}) {
        SCOPED_TRACE(w_positive ? "B = W" : "B = /W");
        std::vector<uint8_t> fuses(static_cast<std::size_t>(dev.fuse_count), 1);
        auto product = [&](long first, std::vector<int> literals) {
            for (int c = 0; c < columns; ++c) fuses[static_cast<std::size_t>(first + c)] = 0;
            for (int c : literals) fuses[static_cast<std::size_t>(first + c)] = 1;
        };
        for (int o : {a, b}) {
            const passlib::output_path& out = pin(o).output_path;
            ASSERT_EQ(out.storage.storage_kind, passlib::storage_kind::fuse_register);
            fuses[static_cast<std::size_t>(out.storage.select_fuse)] = out.storage.select_sense == 0;
            if (out.inversion.kind == passlib::inversion_kind::fuse)
                fuses[static_cast<std::size_t>(out.inversion.fuse)] = out.inversion.sense != 0;
        }
        const passlib::output_path& pa = pin(a).output_path;
        const passlib::output_path& pb = pin(b).output_path;
        product(pa.terms.fuse, {col(x, false), col(y, true)});
        product(pa.enable.term.fuse, {col(b, true)});
        product(pb.terms.fuse, {col(w, w_positive)});
        product(pb.enable.term.fuse, {});

        vecgrade::test_model model;
        ASSERT_TRUE(model.build(dev, fuses.data()));
        vecgrade::fault_table faults;
        faults.create(model);
        vecgrade::settings s;
        s.actions = vecgrade::act_coverage | vecgrade::act_generate;
        s.iterations = 1;
        vecgrade::vector_list user(dev.pin_count), generated(dev.pin_count);
        vecgrade::status_line status;
        std::ostringstream sink;
        passlib::set_err(&sink);
        vecgrade::generate(model, faults, s, user, generated, status, {});
        passlib::set_err(nullptr);
        // A's term: both stuck-at-0 faults, and the stuck-at-1 fault of the
        // Y pair (the term LOW through Y alone), are exposed.
        const long first = pa.terms.fuse;
        EXPECT_GT(faults.sa0[static_cast<std::size_t>(first + col(x, false))], 0);
        EXPECT_GT(faults.sa0[static_cast<std::size_t>(first + col(y, true))], 0);
        EXPECT_GT(faults.sa1[static_cast<std::size_t>(first + col(y, true))], 0);
    }
}

}  // namespace

namespace {

// Vectors generated for a design from none of the user's (coverage and
// generation, as VECGRADE -Ucg runs them), its messages out of sight.
void generate_quietly(vecgrade::test_model& model, vecgrade::fault_table& faults, vecgrade::vector_list& generated) {
    using namespace vecgrade;
    settings s;
    s.actions = act_coverage | act_generate;
    vector_list user(generated.pins());
    status_line status;
    std::ostringstream sink;
    passlib::set_err(&sink);
    generate(model, faults, s, user, generated, status, {});
    passlib::set_err(nullptr);
}

// Generation against random vectors on 22V10-class designs: every fault
// still undetected after generation is put into the fuse map and the faulty
// part is run through random vectors beside the good one; none of them may
// expose it. The vectors are those a file can carry: an i/o pin that drives
// is applied the level it shows (a reader applies H and L) and keeps no
// expectation it cannot be written with.
TEST(Generation, DetectsEveryFaultRandomVectorsExposeOn22V10Designs) {
    using namespace vecgrade;
    for (const char* part : {"P22V10", "GAL22V10"}) {
        auto device = vgtest::library_device(part);
        if (!device) GTEST_SKIP() << part << " is not in the library";
        std::mt19937 rng(77);
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(std::string(part) + " design " + std::to_string(n));
            vgtest::design d;
            std::string why;
            ASSERT_TRUE(vgtest::make_design(*device, rng, d, why)) << why;
            test_model model;
            ASSERT_TRUE(model.build(*device, d.fuses.data()));
            fault_table faults;
            faults.create(model);
            vector_list generated(device->pin_count);
            generate_quietly(model, faults, generated);
            ASSERT_GT(generated.count(), 0);

            test_model good, probe;
            ASSERT_TRUE(good.build(*device, d.fuses.data()));
            good.power_up();
            vector_list vectors(device->pin_count);
            std::mt19937 vrng(5 + n);
            for (int k = 0; k < 2000; ++k) {
                std::vector<uint8_t> a = vgtest::random_vector(d, vrng, false);
                uint8_t* row = vectors.append(k + 1);
                for (int p = 0; p < device->pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
                probe = good;
                probe.simulate(row);
                for (int p = 0; p < device->pin_count; ++p)
                    if ((probe.pin(p).type & t_io) && probe.pin(p).pin_value != level_z)
                        row[p] = pack(probe.pin(p).pin_value ? c_1 : c_0, c_x);
                good.compute_expected(row, 0, false);
                for (int p = 0; p < device->pin_count; ++p) {
                    if (!(good.pin(p).type & t_io)) continue;
                    uint8_t e = expected(row[p]), ap = applied(row[p]);
                    if (e == c_z || (e == c_h && ap != c_1) || (e == c_l && ap != c_0)) row[p] = pack(ap, c_x);
                }
            }
            const int columns = model.columns();
            long exposed = 0, left = 0;
            for (int f = 0; f < faults.slots(); ++f)
                for (int kind = 0; kind < 2; ++kind) {
                    int32_t mark = (kind == 0 ? faults.sa0 : faults.sa1)[static_cast<std::size_t>(f)];
                    if (mark < 0) continue;
                    bool built = false;
                    const bool seen =
                        vgtest::vectors_expose(*device, vgtest::with_fault(d.fuses, f, kind == 1, columns), vectors, built);
                    ASSERT_TRUE(built);
                    exposed += seen;
                    left += mark == 0;
                    EXPECT_FALSE(seen && mark == 0) << "fault at fuse " << f << (kind ? " stuck at 1" : " stuck at 0")
                                                    << " is exposed by random vectors and left undetected";
                }
            // The designs are big enough for the comparison to mean something.
            EXPECT_GT(exposed, 50);
            EXPECT_GT(left, 0);
        }
    }
}

}  // namespace

namespace {

// Every fault generation leaves on 22V10 designs carries a reason backed by
// evidence: those proved redundant no random vector exposes, injected; those
// random vectors do expose (driving i/o pins at random, against the part
// where it drives) were seen only that way by generation. The designs are
// the coverage bench's, where two such faults are known.
TEST(Generation, EveryFaultLeftOn22V10DesignsHasItsReason) {
    using namespace vecgrade;
    auto device = vgtest::library_device("P22V10");
    if (!device) GTEST_SKIP() << "no P22V10 in the library";
    std::mt19937 rng(2024);
    long contention = 0, redundant = 0, exposed_left = 0;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE("design " + std::to_string(n));
        vgtest::design d;
        std::string why;
        ASSERT_TRUE(vgtest::make_design(*device, rng, d, why)) << why;
        test_model model;
        ASSERT_TRUE(model.build(*device, d.fuses.data()));
        fault_table faults;
        faults.create(model);
        vector_list generated(device->pin_count);
        generate_quietly(model, faults, generated);

        test_model good;
        ASSERT_TRUE(good.build(*device, d.fuses.data()));
        good.power_up();
        vector_list vectors(device->pin_count);
        std::mt19937 vrng(99);
        for (int k = 0; k < 3000; ++k) {
            std::vector<uint8_t> a = vgtest::random_vector(d, vrng, false);
            uint8_t* row = vectors.append(k + 1);
            for (int p = 0; p < device->pin_count; ++p) row[p] = pack(a[static_cast<std::size_t>(p)], c_x);
            good.compute_expected(row, 0, false);
        }
        const int columns = model.columns();
        for (int f = 0; f < faults.slots(); ++f)
            for (int kind = 0; kind < 2; ++kind) {
                const std::size_t k = static_cast<std::size_t>(f);
                if ((kind == 0 ? faults.sa0 : faults.sa1)[k] != 0) continue;
                const uint8_t reason = (kind == 0 ? faults.why0 : faults.why1)[k];
                EXPECT_NE(reason, reason_none) << "fuse " << f;
                bool built = false;
                const bool seen =
                    vgtest::vectors_expose(*device, vgtest::with_fault(d.fuses, f, kind == 1, columns), vectors, built);
                ASSERT_TRUE(built);
                redundant += reason == reason_redundant;
                contention += reason == reason_contention;
                exposed_left += seen;
                EXPECT_FALSE(seen && reason == reason_redundant) << "fuse " << f << " proved redundant is exposed";
                EXPECT_FALSE(seen && reason != reason_contention)
                    << "fuse " << f << (kind ? " stuck at 1" : " stuck at 0") << " is exposed by random vectors, reason "
                    << int(reason);
            }
    }
    EXPECT_GT(redundant, 100);
    EXPECT_GT(contention, 0);
    RecordProperty("exposed_left", static_cast<int>(exposed_left));
}

}  // namespace
