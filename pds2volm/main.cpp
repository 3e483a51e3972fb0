// PDS2VOLM: translates a PALASM 4 design (.pds) into a VOLM source (.vlm)
// for PARSE. The output is written only when the whole source translated:
// a source with faults leaves no output file behind.
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "pds2volm/vlm_translation.h"
#include "translate/translator_main.h"

int main(int argc, char** argv) {
    const translate::translator program{
        {"pds2volm", passlib::release_text("PDS2VOLM", "1.00"), pal2volm::usage_text, "",
         "Translates a PALASM 4 design (.pds) into a VOLM source (.vlm) for PARSE. Without -I\n"
         "it reads standard input, without -O it writes standard output; it asks for nothing.\n",
         {"pds2volm.md", "volm-language.md"}},
        ".pds",
        true,
        [](std::istream& in, const std::string& input_name, std::string& vlm) {
            return pds2volm::translate_source(in, input_name, pal2volm::module_name_of(input_name), vlm);
        }};
    return translate::translator_main(argc, argv, program);
}
