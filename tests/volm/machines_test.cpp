// Truth tables and state machines through the whole chain: each design's
// vectors come from a direct model of its table or machine written here,
// and VECGRADE checks them on the fuse map ARRAYGEN made (volm exits 2 on
// a vector that fails).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {

namespace fs = std::filesystem;

#if defined(VOLM_HAS_RECAST) && defined(VOLM_HAS_REDUCE) && defined(VOLM_HAS_ARRAYGEN) && defined(VOLM_HAS_VECGRADE)

// A design of a P16R4 or P16L8 with the inputs I1..In on pins 2.. and a
// model: from the present state and the inputs, the next state (ignored by
// a combinational design) and the outputs seen after the clock. I1 high
// brings a clocked design to its state 0 (its reset), as the first vector
// does.
struct model_case {
    const char* name;
    const char* part;
    int inputs;
    const char* outputs;  // the vector heading's outputs
    int output_count;
    const char* body;     // declarations of the outputs and the table or machine
    bool clocked;
    // state, inputs (I1 first) -> next state; outputs from the next state and the inputs
    std::function<int(int, const std::vector<int>&)> next;
    std::function<std::vector<int>(int, const std::vector<int>&)> out;
};

std::string input_list(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? ", I" : "I") + std::to_string(i);
    return s;
}

const model_case cases[] = {
    {"table_majority_and_parity", "P16L8", 3, "[MAJ, PAR]", 2,
     "MAJ, PAR pin 19, 18;\n"
     "truth_table ([I1, I2, I3] -> [MAJ, PAR])\n"
     "  [0, 0, 0] -> [0, 0]; [0, 0, 1] -> [0, 1]; [0, 1, 0] -> [0, 1]; [0, 1, 1] -> [1, 0];\n"
     "  [1, 0, 0] -> [0, 1]; [1, 0, 1] -> [1, 0]; [1, 1, 0] -> [1, 0]; [1, 1, 1] -> [1, 1];\n",
     false, nullptr,
     [](int, const std::vector<int>& i) {
         int sum = i[0] + i[1] + i[2];
         return std::vector<int>{sum >= 2, sum % 2};
     }},
    {"table_dont_cares_and_unlisted_inputs", "P16L8", 4, "[Y1, Y0]", 2,
     "Y1, Y0 pin 19, 18;\ny = [Y1, Y0];\n"
     "truth_table ([I1, I2, I3, I4] -> y)\n"
     "  [1, .X., .X., 0] -> 0b10;\n  [1, 1, .X., .X.] -> [1, .X.];\n  [0, .X., 1, 1] -> 1;\n  [0, 0, 0, 0] -> 3;\n",
     false, nullptr,
     [](int, const std::vector<int>& i) {
         int y1 = (i[0] && !i[3]) || (i[0] && i[1]) || (!i[0] && !i[1] && !i[2] && !i[3]);
         int y0 = (!i[0] && i[2] && i[3]) || (!i[0] && !i[1] && !i[2] && !i[3]);
         return std::vector<int>{y1, y0};
     }},
    {"registered_table_gray_counter", "P16R4", 1, "[Q1, Q0]", 2,
     "Q1, Q0 pin 14, 15;\nq = [Q1, Q0];\n"
     "truth_table ([I1, q] :> q)         \"I1 clears\n  [0, 0] -> 1; [0, 1] -> 3; [0, 3] -> 2; [0, 2] -> 0; [1, .X.] -> 0;\n",
     true,
     [](int s, const std::vector<int>& i) {
         static const int gray_next[4] = {1, 3, 0, 2};
         return i[0] ? 0 : gray_next[s];
     },
     [](int s, const std::vector<int>&) { return std::vector<int>{(s >> 1) & 1, s & 1}; }},
    {"machine_binary_moore_and_mealy", "P16R4", 3, "[S1, S0, RUN, DONE]", 4,
     "S1, S0 pin 14, 15;\nRUN, DONE pin 19, 18;\n"
     "state_machine [S1, S0]\n  reset IDLE when I1;\n"
     "state IDLE;\n  if I2 then BUSY with RUN = 1;\n"
     "state BUSY;\n  RUN = 1;\n  if I3 then FIN else if !I2 then IDLE;\n"
     "state FIN;\n  DONE = !I2;\n  goto IDLE;\n",
     true,
     [](int s, const std::vector<int>& i) {
         if (i[0]) return 0;
         if (s == 0) return i[1] ? 1 : 0;
         if (s == 1) return i[2] ? 2 : !i[1] ? 0 : 1;
         return 0;
     },
     [](int s, const std::vector<int>& i) {
         int run = (s == 0 && i[1]) || s == 1;
         int done = s == 2 && !i[1];
         return std::vector<int>{(s >> 1) & 1, s & 1, run, done};
     }},
    {"machine_one_hot_with_case", "P16R4", 3, "[H2, H1, H0, HIT]", 4,
     "H2, H1, H0 pin 14, 15, 16;\nHIT pin 19;\n"
     "state_machine [H2..H0] with one_hot\n  reset A when I1;\n  recovery A;\n"
     "state A;\n  case [I2, I3]\n    0b10 -> B;\n    [.X., 1] -> C with HIT = 1;\n  endcase;\n"
     "state B;\n  HIT = I3;\n  if I2 & I3 then A;\n  goto C;\n"
     "state C;\n  case I2\n    1 -> A;\n    else -> C with HIT = I3;\n  endcase;\n",
     true,
     [](int s, const std::vector<int>& i) {
         if (i[0]) return 1;
         if (s == 1) return i[2] ? 4 : i[1] ? 2 : 1;
         if (s == 2) return i[1] && i[2] ? 1 : 4;
         return i[1] ? 1 : 4;
     },
     [](int s, const std::vector<int>& i) {
         int hit = (s == 1 && i[2]) || (s == 2 && i[2]) || (s == 4 && !i[1] && i[2]);
         return std::vector<int>{(s >> 2) & 1, (s >> 1) & 1, s & 1, hit};
     }},
    {"machine_given_values_and_registered_output", "P16R4", 2, "[T1, T0, SEEN]", 3,
     "T1, T0 pin 14, 15;\nSEEN pin 16;\n"
     "state_machine [T1, T0]\n  reset ZERO when I1;\n"
     "state ZERO = 2;\n  SEEN := 0;\n  if I2 then ONE;\n"
     "state ONE = 1;\n  SEEN := I2;\n  goto ZERO;\n",
     true,
     // the model's state: the register value and SEEN in bit 2
     [](int s, const std::vector<int>& i) {
         int code = s & 3;
         int seen = code == 1 && i[1];
         int next = i[0] ? 2 : code == 2 ? (i[1] ? 1 : 2) : 2;
         return next | (seen << 2);
     },
     [](int s, const std::vector<int>&) { return std::vector<int>{(s >> 1) & 1, s & 1, (s >> 2) & 1}; }},
};

std::string bits(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t k = 0; k < v.size(); ++k) s += (k ? ", " : "") + std::to_string(v[k]);
    return s + "]";
}

// The design with vectors from the model: a clocked design starts with a
// reset (I1 high) and then takes random inputs.
std::string design(const model_case& c, std::mt19937& rng, bool spoil) {
    std::string text = "module m;\nU1 device '" + std::string(c.part) + "';\n";
    text += std::string(c.clocked ? "CLK, " : "") + input_list(c.inputs) + " pin " + (c.clocked ? "1, " : "");
    for (int i = 0; i < c.inputs; ++i) text += (i ? ", " : "") + std::to_string(i + 2);
    text += ";\n";
    if (c.clocked) text += "OE pin 11;\n";
    text += c.body;
    text += "test_vectors ([" + std::string(c.clocked ? "CLK, OE, " : "") + input_list(c.inputs) + "] -> " +
            c.outputs + ")\n";
    int state = 0;
    int count = c.clocked ? 40 : 1 << c.inputs;
    for (int v = 0; v < count; ++v) {
        std::vector<int> in(static_cast<std::size_t>(c.inputs));
        for (int i = 0; i < c.inputs; ++i) in[static_cast<std::size_t>(i)] = c.clocked ? static_cast<int>(rng() % 2) : (v >> (c.inputs - 1 - i)) & 1;
        if (c.clocked && v == 0) in[0] = 1;
        if (c.clocked && in[0] && v > 0 && rng() % 3) in[0] = 0;  // resets now and then, not half the time
        if (c.clocked) state = c.next(state, in);
        std::vector<int> out = c.out(state, in);
        if (spoil && v == count - 1) out.back() ^= 1;
        std::string left = c.clocked ? "[.C., 0, " + bits(in).substr(1) : bits(in);
        text += "  " + left + " -> " + bits(out) + ";\n";
    }
    return text + "end m;\n";
}

int run_volm(const std::string& name, const std::string& text, std::string& log) {
    fs::path dir = fs::current_path() / ("tmp_machine_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "m.vlm") << text; }
    std::string command = std::string("cd '") + dir.string() + "' && env -u VOLMDEV '" + VOLM_PROGRAM_DIR +
                          "/volm' m.vlm -o out >volm.log 2>&1 </dev/null";
    int status = std::system(command.c_str());
    std::ifstream in(dir / "volm.log");
    log.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class machines : public ::testing::TestWithParam<model_case> {};

TEST_P(machines, the_chain_programs_what_the_model_says) {
    const model_case& c = GetParam();
    std::mt19937 rng(2024);
    std::string text = design(c, rng, false);
    std::string log;
    EXPECT_EQ(run_volm(c.name, text, log), 0) << text << log;
    // The same vectors with the last output bit flipped must fail: the
    // comparison above is really made.
    std::mt19937 again(2024);
    std::string spoilt = design(c, again, true);
    EXPECT_EQ(run_volm(std::string(c.name) + "_spoilt", spoilt, log), 2) << spoilt << log;
    EXPECT_NE(log.find("fails"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(cases, machines, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
