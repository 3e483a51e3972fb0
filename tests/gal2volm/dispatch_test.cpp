// volm tells a GAL-assembler source by its first line, not its extension.
#include "chain_run.h"

#include <gtest/gtest.h>

namespace {

// Two lines of ten names give the twenty pins in order, so A and B are pins 1 and 2 and Y is pin
// 19.
const std::string gal_design = "GAL16V8 ; a comment\nSIG\nA B NC NC NC NC NC NC NC GND\nNC NC NC NC NC NC NC NC Y VCC\nY = A * B\n";

struct dispatch_case {
    const char* file;
    std::string text;
    int code;
    std::string message;  // a part of volm's messages
    bool jed;             // a JEDEC file is written
};

TEST(Dispatch, TheFirstLineTellsAGalSourceWhateverItsExtension) {
    // The first four cases hold the same text under different extensions and must all translate;
    // the last two have a .pld name but must fail on what their first line says.
    const dispatch_case cases[] = {
        {"and.pld", gal_design, 0, "GAL2VOLM", true},
        {"and.gal", gal_design, 0, "GAL2VOLM", true},
        {"and.pal", gal_design, 0, "names the part GAL16V8 on its first line, as a GAL-assembler source does; GAL2VOLM translates it", true},
        {"and.txt", gal_design, 0, "GAL2VOLM translates it", true},
        {"other.pld", "Name     Decoder ;\nDevice   g16v8 ;\n", 1,
         "other.pld' is not a GAL-assembler source: its first line names no GAL (GAL16V8, GAL20V8, GAL22V10) but "
         "reads 'Name     Decoder ;'; volm takes .pld and .gal files in the GAL-assembler language only", false},
        {"ra10.pld", "GAL20RA10\nSIG\n", 1, "the GAL20RA10 is not in the device library", false},
    };
    for (const dispatch_case& c : cases) {
        fs::path dir = fs::current_path() / "dispatch_in";
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the source is complete on
        // disk before volm reads it.
        std::ofstream(dir / c.file, std::ios::binary) << c.text;
        // The folder takes the whole file name, since four cases share the stem "and" and would
        // each write and.jed.
        chain_result r = run_volm(dir / c.file, std::string("dispatch_") + c.file);
        EXPECT_EQ(r.code, c.code) << c.file << "\n" << r.messages;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.file << "\n" << r.messages;
        std::string stem = fs::path(c.file).stem().string();
        // Checked both ways: a refused source must leave no JEDEC file behind.
        EXPECT_EQ(fs::exists(r.folder / (stem + ".jed")), c.jed) << c.file << "\n" << r.messages;
    }
}

}  // namespace
