/*
 * Feeds designs to REDUCE inside the test process and takes its answers apart again. The builders
 * wrap equations into a whole .tm2 text, run passes it through temporary files, and the extractors
 * cut the first C block or its sums out of the result. Random expression trees can be evaluated,
 * written as text or turned into nodes, three views of one expression. Calls of run must not
 * overlap, because it changes the environment, the error stream and the passlib state of the whole
 * process.
 */
#include "reduce_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "passlib/pass_framework.h"
#include "reduce/reduce_run.h"

namespace reduce_test {

namespace fs = std::filesystem;

run_result run(const std::string& tm2, const std::vector<std::string>& args) {
    // Numbers the runs within the process; the process id in the directory name keeps parallel
    // test processes apart.
    static int serial = 0;
    fs::path dir = fs::temp_directory_path() / ("reduce_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string stem = (dir / std::to_string(serial++)).string();
    std::string in_name = stem + ".tm2", out_name = stem + ".tm3";
    {
        // The inner scope closes the stream, so the text is in the file before REDUCE opens it.
        std::ofstream in(in_name, std::ios::binary);
        in << tm2;
    }
    setenv("VOLMDEV", REDUCE_TEST_DEVICES, 1);
    std::vector<std::string> argv_text = {"reduce", "-I" + in_name, "-O" + out_name};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    // The pointers lead into argv_text, which must not change from here until the run is over.
    for (const auto& a : argv_text) argv.push_back(a.c_str());
    std::ostringstream messages;
    passlib::set_err(&messages);
    run_result result;
    result.exit_code = reduce::run_reduce(static_cast<int>(argv.size()), argv.data());
    passlib::set_err(nullptr);
    passlib::reset_state();  // closes the files
    result.messages = messages.str();
    // Read after reset_state, so that buffered output has reached the file. If no file was made,
    // tm3 stays empty.
    std::ifstream out(out_name, std::ios::binary);
    std::ostringstream text;
    text << out.rdbuf();
    result.tm3 = text.str();
    fs::remove(in_name);
    fs::remove(out_name);
    return result;
}

std::string standard_module(const std::string& body, const std::map<int, int>& flags) {
    auto flag = [&](int index) {
        auto it = flags.find(index);
        return passlib::format_text("%x", it == flags.end() ? 0 : it->second);
    };
    const char* names[] = {"a", "b", "c", "d", "o6", "o7", "o8", "o9", "o10", "o11", "o12", "o13", "e", "f"};
    const int pins[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text = "MS10;\n3RTEST U1;\n";
    // Index 0 is the device, so entry i is symbol i + 1. The pins skip 5, which puts symbol 5 on
    // pin 6. A symbol not in flags gets attribute 0.
    for (int i = 0; i < 14; ++i) text += passlib::format_text("1%xP0 ", pins[i]) + flag(i + 1) + " " + names[i] + ";\n";
    text += "5demo;\n$\n";
    text += body;
    text += "$\n";
    return text;
}

std::string standard_design(const std::string& equations, const std::map<int, int>& flags) {
    return "P3;\nV200;\n" + standard_module("BP0\n" + equations + "$\n", flags);
}

std::string first_c_block(const std::string& tm3) {
    std::size_t start = tm3.find("$\nC");
    if (start == std::string::npos) return "";
    // Steps over the matched "$" and newline to the C. A block with no closing $ runs to the end
    // of the text.
    start += 2;
    std::size_t end = tm3.find('$', start);
    return end == std::string::npos ? tm3.substr(start) : tm3.substr(start, end - start + 1);
}

std::string first_sums(const std::string& tm3) {
    std::string block = first_c_block(tm3);
    std::size_t start = block.find("#\n");
    if (start == std::string::npos) return "";
    // Leaves off "#" and its newline in front and the closing $ behind: a block of 25 characters
    // with # at 13 gives 9 characters from position 15.
    return block.substr(start + 2, block.size() - start - 3);
}

}  // namespace reduce_test

namespace reduce_test {

bool gen_expr::eval(const std::vector<int>& signals, unsigned values) const {
    bool v = false;
    if (op == 0) {
        if (signal < 0) {
            v = number != 0;
        } else {
            // A symbol that is not in signals reads as false.
            for (std::size_t i = 0; i < signals.size(); ++i)
                if (signals[i] == signal) v = (values >> i) & 1u;
        }
    } else {
        bool x = a->eval(signals, values), y = b->eval(signals, values);
        switch (op) {
        case reduce::code_and: v = x && y; break;
        case reduce::code_or: v = x || y; break;
        case reduce::code_xor: v = x != y; break;
        default: v = x == y; break;
        }
    }
    return negated ? !v : v;
}

std::string gen_expr::text() const {
    std::string t;
    if (op == 0) {
        t = signal < 0 ? passlib::format_text("N%x", number) : passlib::format_text("P%x", signal);
    } else if (op == reduce::code_and) {
        t = a->text() + "&" + b->text();
        // A product is written without brackets of its own, so a NOT has to add them; the other
        // operators bring theirs.
        if (negated) return "!(" + t + ")";
    } else {
        std::string mark = op == reduce::code_or ? "|" : passlib::format_text("Q%x", op);
        t = "(" + a->text() + mark + "\n  " + b->text() + ")";
    }
    return negated ? "!" + t : t;
}

reduce::node_ptr gen_expr::node() const {
    reduce::node_ptr n;
    if (op == 0) n = signal < 0 ? reduce::make_number(number) : reduce::make_signal(signal);
    else n = reduce::make_operator(static_cast<uint16_t>(op), a->node(), b->node());
    if (negated) n->polarity = reduce::complemented;
    return n;
}

std::unique_ptr<gen_expr> random_expr(std::mt19937& random, const std::vector<int>& signals, int depth, bool numbers) {
    auto e = std::make_unique<gen_expr>();
    e->negated = random() % 3 == 0;
    // Depth 1 forces a leaf, which bounds the recursion; above that one node in four is a leaf
    // anyway. signals must not be empty, as its size is a divisor.
    if (depth <= 1 || random() % 4 == 0) {
        if (numbers && random() % 12 == 0) {
            e->number = static_cast<int>(random() % 2);
        } else {
            e->signal = signals[random() % signals.size()];
        }
        return e;
    }
    static const int ops[] = {reduce::code_and, reduce::code_and, reduce::code_or, reduce::code_or,
                              reduce::code_xor, reduce::code_xnor};
    e->op = ops[random() % 6];
    // Separate statements fix the order in which the two sides draw from the generator, so a seed
    // determines the tree.
    e->a = random_expr(random, signals, depth - 1, numbers);
    e->b = random_expr(random, signals, depth - 1, numbers);
    return e;
}

}  // namespace reduce_test
