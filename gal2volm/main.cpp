// GAL2VOLM: translates a GAL-assembler source (.pld, .gal) into a VOLM
// source (.vlm) for PARSE. The output is written only when the whole source
// translated: a source with faults leaves no output file behind.
#include "gal2volm/vlm_translation.h"
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "translate/translator_main.h"

int main(int argc, char** argv) {
    const translate::translator program{
        {"gal2volm", passlib::release_text("GAL2VOLM", "1.00"), pal2volm::usage_text, "",
         "Translates a GAL-assembler source (.pld, .gal: the part GAL16V8, GAL20V8 or GAL22V10\n"
         "on its first line) into a VOLM source (.vlm) for PARSE. Without -I it reads standard\n"
         "input, without -O it writes standard output; it asks for nothing.\n",
         {"gal2volm.md", "volm-language.md"}},
        ".pld",
        true,
        [](std::istream& in, const std::string& input_name, std::string& vlm) {
            return gal2volm::translate_source(in, input_name, pal2volm::module_name_of(input_name), vlm);
        }};
    return translate::translator_main(argc, argv, program);
}
