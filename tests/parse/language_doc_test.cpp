// Every example of docs/volm-language.md compiles, and RECAST accepts what
// PARSE writes for it.
#include <gtest/gtest.h>

#include <sstream>

#include "parse/tm1_scan.h"
#include "test_support.h"

namespace {

struct example {
    int line;
    std::string text;
};

std::vector<example> doc_examples() {
    std::istringstream doc(parse_test::read_file(parse_test::source_dir() + "/docs/volm-language.md"));
    std::vector<example> list;
    std::string line;
    int number = 0;
    bool inside = false;
    while (std::getline(doc, line)) {
        ++number;
        // The whole line must match, so a fence with trailing blanks or another language tag does
        // not open an example.
        if (!inside && line == "```vlm") {
            inside = true;
            list.push_back({number, ""});
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            list.back().text += line + "\n";
        }
    }
    return list;
}

TEST(language_doc, every_example_compiles_and_recast_accepts_it) {
    std::vector<example> examples = doc_examples();
    // An empty or short list would let the loop below pass without testing much, so the count is
    // checked first.
    ASSERT_GE(examples.size(), 10u);
    std::string dir = parse_test::temp_dir("doc_examples");
    for (const example& e : examples) {
        std::string report;
        parse::compile_result r = parse_test::compile_with_fixtures(e.text, &report);
        ASSERT_TRUE(r.errors.empty()) << "example at line " << e.line << " of the document\n" << report;
        std::istringstream in(r.tm1);
        EXPECT_NO_THROW(parse::scan_tm1(in));
#ifdef VOLM_RECAST_PROGRAM
        // Every example writes the same name, so the file holds the text of the current one when
        // RECAST runs.
        parse_test::write_file(dir + "/e.tm1", r.tm1);
        std::string err;
        EXPECT_EQ(parse_test::run_program(VOLM_RECAST_PROGRAM, {"-Ie.tm1", "-Oe.tm2"}, dir, &err), 0)
            << "example at line " << e.line << "\n" << err;
#endif
    }
}

}  // namespace
